/*
 * Reads the client's settings, answers questions about them and writes single values back. load
 * reads a file and hands its text to fromText, which fills the key map; the getters go through
 * value, which asks the environment before that map. Text is checked for meaning only when a
 * getter asks, so a wrong uiScale loads without complaint and throws from uiScale. writeValue
 * works on the file as it is on disk at that moment and leaves the map alone. The helpers at the
 * top find the home, configuration, pictures and videos folders.
 */
#include "store/settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "base/ascii_case.h"
#include "base/translation.h"
#include "store/file_content.h"
#include "store/registry_folder.h"

namespace pocketeye {

namespace {

// A carriage return counts as a blank, so a file with CRLF line ends gives the same keys and
// values as one with plain line ends.
std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::filesystem::path defaultConfigFile() {
  return Settings::configFolder() / "pocketeye.conf";
}

// Without HOME the paths built on this one are relative to the working directory.
std::filesystem::path homeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : ".";
}

// $XDG_CONFIG_HOME, or ~/.config.
std::filesystem::path userConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty value is passed over as if the variable were not set.
  if (xdg != nullptr && *xdg == '/') return xdg;
  return homeFolder() / ".config";
}

// A value of user-dirs.dirs: "$HOME/relative" or "/absolute", in double quotes.
std::optional<std::filesystem::path> userDirValue(std::string value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  constexpr std::string_view kHome = "$HOME";
  if (value.starts_with(kHome)) {
    const std::string rest = value.substr(kHome.size());
    if (rest.empty()) return homeFolder();
    // The slash is dropped before joining, since an absolute right-hand side would replace the
    // home folder: "$HOME/Bilder" gives Bilder under home. Text that merely begins alike, such as
    // "$HOMES/x", gives none.
    if (rest.front() == '/') return homeFolder() / rest.substr(1);
    return std::nullopt;
  }
  if (value.empty() || value.front() != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// A folder of user-dirs.dirs by its key (XDG_PICTURES_DIR, ...), as xdg-user-dir reads it.
std::optional<std::filesystem::path> folderFromUserDirs(std::string_view key) {
  constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;
  // Not there, or no file of the desktop's: the other places are asked.
  std::istringstream input(
      FileContent::read(userConfigFolder() / "user-dirs.dirs", kMaxUserDirsBytes).bytes);
  std::string line;
  std::optional<std::filesystem::path> found;
  const std::string assignment = std::string(key) + "=";
  while (std::getline(input, line)) {
    const std::string content = trim(line);
    // The last assignment of the key counts, even when its value is unusable: found then goes back
    // to none and userFolder asks the environment.
    if (content.starts_with(assignment)) found = userDirValue(content.substr(assignment.size()));
  }
  return found;
}

// The user's folder of the kind: user-dirs.dirs, then the environment variable of its key,
// else the home folder's subfolder.
std::filesystem::path userFolder(const char* key, const char* homeSubfolder) {
  if (std::optional<std::filesystem::path> fromFile = folderFromUserDirs(key)) return *fromFile;
  const char* fromEnvironment = std::getenv(key);
  if (fromEnvironment != nullptr && *fromEnvironment == '/') return fromEnvironment;
  return homeFolder() / homeSubfolder;
}

}  // namespace

std::filesystem::path Settings::configFolder() {
  return userConfigFolder() / "pocketeye";
}

Settings Settings::load(const std::optional<std::filesystem::path>& file) {
  const std::filesystem::path path = file.value_or(defaultConfigFile());
  const FileContent content = FileContent::read(path, kMaxFileBytes);
  if (content.wasRead()) return fromText(content.bytes, path);
  // Only the default file may be missing. Its path is still kept as the source, so that writeValue
  // can create it later and whereToSet can name it.
  if (!file && content.status == FileContent::Status::kMissing) return fromText("", path);
  throw SettingsError(
      trf("cannot read the settings file {0}: {1}", path.string(), content.problem()));
}

Settings Settings::fromText(const std::string& text, std::filesystem::path source) {
  Settings settings;
  settings.source_ = std::move(source);
  std::istringstream lines(text);
  std::string line;
  // Skipped lines are counted too, so the number in the error is the line's place in the file,
  // from 1.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string content = trim(line);
    if (content.empty() || content[0] == '#' || content[0] == ';' || content[0] == '[') continue;
    const auto equals = content.find('=');
    if (equals == std::string::npos) {
      throw SettingsError(settings.source_.string() + ":" + std::to_string(number) + ": " +
                          tr("expected \"key = value\""));
    }
    // The first equals sign splits the line, so a value may hold more of them: "a = b=c" gives a
    // the value "b=c". A key given twice keeps its last value.
    settings.fileValues_[trim(content.substr(0, equals))] = trim(content.substr(equals + 1));
  }
  return settings;
}

std::string Settings::environmentName(const std::string& key) {
  std::string name = "POCKETEYE_";
  for (const char c : key) {
    // An underscore goes before each capital unless one is already there: uiScale becomes
    // POCKETEYE_UI_SCALE, and a key starting with a capital gets no second underscore after the
    // prefix.
    if (std::isupper(static_cast<unsigned char>(c)) && name.back() != '_') name.push_back('_');
    name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return name;
}

std::optional<std::string> Settings::value(const std::string& key) const {
  // A variable that is set but empty still wins over the file: onOff then throws, and
  // snapshotFolder falls back to its default.
  if (const char* fromEnvironment = std::getenv(environmentName(key).c_str())) {
    return std::string(fromEnvironment);
  }
  const auto found = fileValues_.find(key);
  if (found == fileValues_.end()) return std::nullopt;
  return found->second;
}

bool Settings::onOff(const std::string& key, bool unset) const {
  const std::optional<std::string> text = value(key);
  if (!text) return unset;
  if (equalIgnoringAsciiCase(*text, "off")) return false;
  if (equalIgnoringAsciiCase(*text, "on")) return true;
  throw SettingsError(trf("{0} is on or off, not \"{1}\": {2}", key, *text, whereToSet(key)));
}

std::optional<int> Settings::parseUiScale(const std::string& text) {
  // Exactly one digit passes, so "2" gives 2, while "0", "4", "02" and "2 " give none. The size is
  // tested first because text may be empty.
  if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kMaxUiScale) return std::nullopt;
  return text[0] - '0';
}

std::optional<int> Settings::uiScale() const {
  const std::optional<std::string> text = value(kUiScale);
  if (!text) return std::nullopt;
  if (const std::optional<int> scale = parseUiScale(*text)) return scale;
  throw SettingsError(
      trf("{0} is 1, 2 or 3, not \"{1}\": {2}", kUiScale, *text, whereToSet(kUiScale)));
}

std::filesystem::path Settings::picturesFolder() {
  return userFolder("XDG_PICTURES_DIR", "Pictures");
}

std::filesystem::path Settings::videosFolder() {
  return userFolder("XDG_VIDEOS_DIR", "Videos");
}

std::filesystem::path Settings::snapshotFolder() const {
  const std::string folder = value(kSnapshotFolder).value_or("");
  if (!folder.empty()) return folder;
  return picturesFolder() / kSnapshotSubfolder;
}

std::filesystem::path Settings::recordingFolder() const {
  const std::string folder = value(kRecordingFolder).value_or("");
  if (!folder.empty()) return folder;
  return videosFolder() / kSnapshotSubfolder;
}

bool Settings::writeValue(const std::string& key, const std::string& value) const {
  // An empty value passes and is read back as empty.
  if (value.find_first_of("\r\n") != std::string::npos || trim(value) != value) return false;
  // What cannot be read whole is not replaced: the key would take every other line with it.
  const FileContent existing = FileContent::read(source_, kMaxFileBytes);
  if (!existing.wasRead() && existing.status != FileContent::Status::kMissing) return false;
  const std::string& text = existing.bytes;
  const std::string line = key + " = " + value;
  std::istringstream lines(text);
  std::string written;
  bool replaced = false;
  for (std::string kept; std::getline(lines, kept);) {
    const std::string content = trim(kept);
    const auto equals = content.find('=');
    const bool same = !replaced && !content.empty() && content[0] != '#' && content[0] != ';' &&
                      equals != std::string::npos && trim(content.substr(0, equals)) == key;
    // The key's line is rewritten whole, "uiScale=2" becoming "uiScale = 3"; the others keep their
    // spacing and comments. A last line without a line end gains one.
    written += (same ? line : kept) + "\n";
    replaced = replaced || same;
  }
  if (!replaced) written += line + "\n";
  // A settings file linked from elsewhere (a dotfiles folder) is written where it really is.
  std::error_code error;
  // The weak form accepts a path whose last parts do not exist yet, as on the first write of a
  // default file.
  const std::filesystem::path file = std::filesystem::weakly_canonical(source_, error);
  if (error) return false;
  auto folder = CRegistryFolder::open(file.parent_path());
  return folder && folder->replaceFile(file.filename().string(), written);
}

std::string Settings::whereToSet(const std::string& key) const {
  return trf("set {0} in {1} or the environment variable {2}", key, source_.string(),
             environmentName(key));
}

}  // namespace pocketeye
