// The window's edge between Qt's Unicode and the program's Windows-1251 bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/cp1251.h"

namespace diz {

inline QString ToQt(std::string_view cp1251) {
  return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

// A character that Windows-1251 cannot hold becomes "?".
inline std::string FromQt(const QString& text) {
  return Utf8ToCp1251(text.toStdString());
}

}  // namespace diz
