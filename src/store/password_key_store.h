#pragma once

#include <optional>
#include <string>

namespace pocketeye {

class Settings;

// Where the installation's password key is found and kept. The environment variable and the
// settings file come first, as the user set them; else the desktop's keyring. A key the user
// gives goes to the keyring, or, where there is none or it does not take it, into the settings
// file (readable by the user only); it is known to this object from then on either way.
class CPasswordKeyStore {
 public:
  struct Found {
    std::optional<std::string> key;
    // Why the keyring could not give one (it stayed locked or failed); none when it simply
    // holds none, or there is no keyring.
    std::optional<std::string> notice;
  };
  struct Kept {
    bool kept = false;  // in the keyring or the settings file
    // What the user is to be told: where the key went instead of the keyring, or why it could
    // not be kept at all.
    std::optional<std::string> notice;
  };

  explicit CPasswordKeyStore(const Settings& settings) : settings_(settings) {}

  Found find() const;
  Kept keep(const std::string& key);

 private:
  const Settings& settings_;
  std::optional<std::string> given_;  // the key kept (or not) in this run
};

}  // namespace pocketeye
