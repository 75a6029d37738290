#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace pocketeye {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings of the client: an INI file ("key = value" lines; '#' and ';' start comments;
// section headers are allowed and ignored) and POCKETEYE_* environment variables, which win
// over the file.
class Settings {
 public:
  static constexpr const char* kPasswordKey = "passwordKey";
  static constexpr const char* kCodePage = "codePage";
  static constexpr const char* kDecoderLog = "decoderLog";
  static constexpr const char* kStatusPictureFolder = "statusPictureFolder";
  static constexpr const char* kLiveGrid = "liveGrid";
  static constexpr const char* kNotifications = "notifications";
  static constexpr const char* kUiScale = "uiScale";
  static constexpr int kMaxUiScale = 3;
  static constexpr const char* kRelogin = "relogin";
  static constexpr const char* kSnapshotFolder = "snapshotFolder";
  static constexpr const char* kRecordingFolder = "recordingFolder";
  // Under the user's pictures folder for snapshots, under the videos folder for recordings.
  static constexpr const char* kSnapshotSubfolder = "ZAVO";
  static constexpr const char* kDefaultCodePage = "CP1252";
  // A few settings take a few lines: a larger file is none of ours.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  // Reads the given file, or the default file when none is given. A missing default file is an
  // empty one; any other file that cannot be read (not a regular file, larger than
  // kMaxFileBytes, refused), or a malformed line, throws SettingsError and leaves the file as
  // it is.
  static Settings load(const std::optional<std::filesystem::path>& file = std::nullopt);
  static Settings fromText(const std::string& text, std::filesystem::path source = {});

  // $XDG_CONFIG_HOME/pocketeye (or ~/.config/pocketeye).
  static std::filesystem::path configFolder();

  std::optional<std::string> value(const std::string& key) const;
  std::string passwordKey() const { return value(kPasswordKey).value_or(""); }
  std::string codePage() const { return value(kCodePage).value_or(kDefaultCodePage); }
  // The folder the status pictures are looked for in when skin/ beside the program lacks one;
  // empty when not set.
  std::filesystem::path statusPictureFolder() const {
    return value(kStatusPictureFolder).value_or("");
  }

  // Whether the camera list plays its cells live: "on" or "off" in any case, off when not set.
  // Another value throws SettingsError, saying where to set it.
  bool liveGrid() const { return onOff(kLiveGrid, false); }
  // Whether a session whose recorder went away is logged in again by itself once the user has
  // read the notice: on or off, as liveGrid, off when not set.
  bool relogin() const { return onOff(kRelogin, false); }
  // Whether the desktop hears of kicks, events and lost streams: on or off, as liveGrid, on when
  // not set.
  bool notifications() const { return onOff(kNotifications, true); }
  // How many of the display's pixels draw one of the screen's: 1 to kMaxUiScale, none when not
  // set (the display then tells). Another value throws SettingsError, saying where to set it.
  std::optional<int> uiScale() const;
  // The text of a UI scale, "1" to "3"; none for anything else.
  static std::optional<int> parseUiScale(const std::string& text);
  // Where snapshots are saved: the setting, else the user's pictures folder's ZAVO.
  std::filesystem::path snapshotFolder() const;
  // The user's pictures folder as xdg-user-dir PICTURES finds it (user-dirs.dirs, then
  // $XDG_PICTURES_DIR), else ~/Pictures.
  static std::filesystem::path picturesFolder();
  // Where the live view's recordings go: the setting, else the user's videos folder's ZAVO.
  std::filesystem::path recordingFolder() const;
  // The user's videos folder, found as the pictures folder is (XDG_VIDEOS_DIR), else ~/Videos.
  static std::filesystem::path videosFolder();

  // Where a user sets the key: the environment variable and the file this object was read from.
  std::string whereToSet(const std::string& key) const;
  const std::filesystem::path& source() const { return source_; }

  // Writes "key = value" into the file this object was read from, in place of the key's line
  // or after the others, keeping every other line. The file is replaced in one step and left
  // readable by the user only; this object keeps the values it was read with. False when the
  // file cannot be written, or the value cannot stand in it (a line end, or blanks at either
  // end, which reading would drop).
  bool writeValue(const std::string& key, const std::string& value) const;

  // POCKETEYE_PASSWORD_KEY for passwordKey.
  static std::string environmentName(const std::string& key);

 private:
  // "on" or "off" in any case, the given value when not set; another value throws SettingsError.
  bool onOff(const std::string& key, bool unset) const;

  std::map<std::string, std::string> fileValues_;
  std::filesystem::path source_;
};

}  // namespace pocketeye
