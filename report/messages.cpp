/*
 * Builds the error box's texts: a title from the program's path, a message from the exception.
 */
#include "report/messages.h"

#include "errors/errors.h"

namespace diz {

std::string ApplicationTitle(std::string_view program_path) {
  const std::size_t slash = program_path.find_last_of("/\\");
  std::string_view name =
      slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
  // Without a dot find returns npos, and substr then keeps the whole name.
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i) {
    const auto c = static_cast<unsigned char>(title[i]);
    if (c >= 'A' && c <= 'Z')
      title[i] = static_cast<char>(c - 'A' + 'a');
    else if (c >= 0xC0 && c <= 0xDF)
      title[i] = static_cast<char>(c + 0x20);  // Cyrillic А..Я
  }
  return title;
}

std::string MessageBoxText(std::string_view message) {
  std::string text(message);
  // Cyrillic bytes are negative where char is signed; without the cast they would compare below
  // "." and get no full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string ErrorMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Error*>(&e)) return own->message();
  return e.what();
}

}  // namespace diz
