#include "base/system_error_text.h"

#include <locale.h>

#include <cctype>
#include <cstring>

namespace pocketeye {
namespace {

// The text as the C locale has it, the one whose capital starts a sentence alone.
std::string untranslatedText(int error) {
  static const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t{});
  return english != locale_t{} ? strerror_l(error, english) : std::string();
}

}  // namespace

std::string systemErrorText(int error) {
  std::string text = std::strerror(error);
  // Only an English capital that starts a word of the sentence is lowered ("Connection
  // refused"); an abbreviation such as "RFS" stays, and so does a translation's capital, which
  // may be a noun's (German "Verbindungsaufbau abgelehnt").
  if (text == untranslatedText(error) && text.size() > 1 &&
      std::isupper(static_cast<unsigned char>(text[0])) &&
      std::islower(static_cast<unsigned char>(text[1]))) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

}  // namespace pocketeye
