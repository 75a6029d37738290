#include "base/system_error_text.h"

#include <cctype>
#include <cstring>

namespace pocketeye {

std::string systemErrorText(int error) {
  std::string text = std::strerror(error);
  // Only a capital that starts a word of the sentence is lowered ("Connection refused"); an
  // abbreviation such as "RFS" stays.
  if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
      std::islower(static_cast<unsigned char>(text[1]))) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

}  // namespace pocketeye
