// The window's edge between Qt's Unicode and the program's Windows-1251 bytes,
// and between Qt's regional settings and the program's decimal separator.
#pragma once

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

#include "text/cp1251.h"
#include "text/numtext.h"

namespace diz {

inline QString ToQt(std::string_view cp1251) {
  return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

// A character that Windows-1251 cannot hold becomes "?".
inline std::string FromQt(const QString& text) {
  return Utf8ToCp1251(text.toStdString());
}

// The separator of a locale when it is one Windows-1251 character, else ".":
// SeparatorOf(QLocale(QLocale::Russian)) == ','.
inline char SeparatorOf(const QLocale& locale) {
  return DecimalSepOf(locale.decimalPoint().toStdString());
}
}  // namespace diz
