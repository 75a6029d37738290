/*
 * Binds gettext to a catalogue folder found from the running executable, then looks up texts and
 * fills their numbered placeholders. start must come before the first tr that is to be translated;
 * trf passes the translated pattern to substitute.
 */
#include "base/translation.h"

#include <libintl.h>

#include <clocale>
#include <system_error>

namespace pocketeye {

namespace {

std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace

std::filesystem::path CTranslation::programCatalogues() {
  const std::filesystem::path program = programFolder();
  std::error_code error;
  if (std::filesystem::is_directory(program / "locale", error)) return program / "locale";
  return (program / POCKETEYE_INSTALLED_LOCALE_FROM_PROGRAM).lexically_normal();
}

// LC_MESSAGES alone: LC_NUMERIC or LC_CTYPE of the user's locale would change how numbers are
// written and read, and what the code-page conversions do.
void CTranslation::start(const std::filesystem::path& catalogues) {
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, catalogues.c_str());
  // Without this gettext converts to the character set of LC_CTYPE, which start leaves alone.
  bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* tr(const char* english) {
  // gettext answers an empty text with the catalogue's header, so it is not asked.
  if (english == nullptr || *english == '\0') return english;
  return dgettext(CTranslation::kDomain, english);
}

namespace translation_detail {

std::string substitute(const std::string& pattern, const std::string* texts, std::size_t count) {
  std::string out;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const bool placeholder = pattern[at] == '{' && at + 2 < pattern.size() &&
                             pattern[at + 1] >= '0' && pattern[at + 1] <= '9' &&
                             pattern[at + 2] == '}';
    // count stands for no placeholder. With two texts "{1}/{0}" swaps them, while "{2}" stays as
    // written. Inserted texts are not scanned again.
    const auto index = placeholder ? static_cast<std::size_t>(pattern[at + 1] - '0') : count;
    if (index < count) {
      out += texts[index];
      at += 2;
    } else {
      out += pattern[at];
    }
  }
  return out;
}

}  // namespace translation_detail

}  // namespace pocketeye
