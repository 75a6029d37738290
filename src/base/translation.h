#pragma once

#include <filesystem>
#include <sstream>
#include <string>

namespace pocketeye {

// The program's texts in the user's language, through gettext and the text domain "pocketeye":
// the language follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG as everywhere, and a language
// without a catalogue keeps the texts English. Only the messages take the user's locale;
// numbers, times and what a recorder is sent stay as the program has always written them.
class CTranslation {
 public:
  static constexpr const char* kDomain = "pocketeye";

  // The catalogues: locale/ beside the program in the build tree, else the installation's
  // share/locale, found from the program's own folder.
  static std::filesystem::path programCatalogues();

  // Once, before any other thread runs.
  static void start(const std::filesystem::path& catalogues = programCatalogues());
};

// The text in the user's language; the English one when there is no translation. English texts
// are marked with these for the extraction of the catalogue template.
const char* tr(const char* english);
inline std::string tr(const std::string& english) {
  return tr(english.c_str());
}

// Marks a text that is translated later, where it is shown (tr on the kept English text).
constexpr const char* untranslated(const char* english) {
  return english;
}

// The translated text with {0}, {1}, ... replaced by the arguments, which a translation may put
// in another order.
template <typename... Arguments>
std::string trf(const char* english, const Arguments&... arguments);

namespace translation_detail {

template <typename Argument>
std::string textOf(const Argument& argument) {
  std::ostringstream text;
  text << argument;
  return text.str();
}

std::string substitute(const std::string& pattern, const std::string* texts, std::size_t count);

}  // namespace translation_detail

template <typename... Arguments>
std::string trf(const char* english, const Arguments&... arguments) {
  const std::string texts[] = {translation_detail::textOf(arguments)..., std::string()};
  return translation_detail::substitute(tr(english), texts, sizeof...(Arguments));
}

}  // namespace pocketeye
