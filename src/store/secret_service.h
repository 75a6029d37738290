#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace pocketeye {

// Whose a remembered password is: the recorder and the user, as the list of recent recorders
// names them.
struct PasswordOwner {
  std::string address;
  int port = 0;
  std::string user;

  auto operator<=>(const PasswordOwner&) const = default;
};

// What a call to the keyring came to; detail holds the keyring's own words when it did not work.
struct KeyringOutcome {
  enum class Status {
    kDone,
    kNoService,  // no Secret Service answers on the session bus (or there is no session bus)
    kLocked,     // the keyring stayed locked: the user did not unlock it when asked
    kFailed,     // the keyring answered with an error
  };

  Status status = Status::kDone;
  std::string detail;

  bool done() const { return status == Status::kDone; }
};

// The desktop's keyring: the Secret Service on the session bus, through libsecret. It holds
// the remembered passwords of recorders (items with the attributes application = pocketeye,
// address, port and user) and the installation's password key (application = pocketeye,
// setting = passwordKey). A locked keyring is asked to unlock, which lets the desktop ask the
// user; every call waits for the keyring's answer, and for the user's when the user is asked.
// Without a Secret Service every call says so (kNoService), and the log says it once, at the
// info level. Any thread.
class CSecretService {
 public:
  static constexpr const char* kApplication = "pocketeye";

  struct StoredPassword {
    PasswordOwner owner;
    std::optional<std::string> password;  // none when not asked for
  };
  struct Passwords {
    KeyringOutcome outcome;
    std::vector<StoredPassword> passwords;
    // Some of ours stayed locked: whose they are the keyring does not say (see holdsPassword).
    bool someLocked = false;
  };
  struct Key {
    KeyringOutcome outcome;
    std::optional<std::string> key;  // none when the keyring holds none, or stays locked
  };

  // Every password of ours that can be read. Unlocking, the keyring is asked to unlock first and
  // the passwords come with their secrets; those that stay locked are left out (and the outcome
  // is kLocked). Without unlocking the user is never asked, and only the owners of the passwords
  // in unlocked keyrings come.
  static Passwords passwords(bool unlock);
  // Whether the keyring holds a password of the owner, locked or not; never asks the user.
  static bool holdsPassword(const PasswordOwner& owner);
  // Replaces the owner's password in the default keyring.
  static KeyringOutcome storePassword(const PasswordOwner& owner, const std::string& password);
  // Removes the owner's password; one that is not there is no failure.
  static KeyringOutcome clearPassword(const PasswordOwner& owner);

  static Key passwordKey();
  static KeyringOutcome storePasswordKey(const std::string& key);
};

}  // namespace pocketeye
