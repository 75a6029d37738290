#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "settings/server_entry.h"
#include "store/secret_service.h"

namespace pocketeye {

// The recorders the user connected to, latest first, and their stored form below
// HKEY_LOCAL_MACHINE\SOFTWARE\ZAVOIP\LiveView\Server of the registry (CRegistry::defaultFile).
// A saved password goes to the desktop's keyring (CSecretService); where there is none, or it
// stays locked or fails, it is stored protected for the user in the registry (CDataProtection)
// instead, and moves into the keyring at a later save. It is never stored in the clear.
class ServerList {
 public:
  static constexpr std::size_t kMaxEntries = 5;

  // Replaces the list with the stored one; what is missing or malformed gives defaults, an
  // entry at a time and a value at a time.
  const std::vector<ServerEntry>& loadServerList();

  // Replaces the stored list with this one. Says what could not be stored, and is empty when
  // everything was: the registry file (the stored list then stays as it was), or a password
  // that could not be protected (its entry is stored without it, never in the clear). The
  // keyring keeps the passwords of the entries that save theirs, and loses those of the others.
  Failure saveServerList();

  // Updates the entry of the same address, port and user name, or adds one (dropping the
  // oldest of five), then sorts.
  void recordServer(const ServerEntry& entry);

  // Position 0 is the latest.
  const std::vector<ServerEntry>& entries() const { return entries_; }

  // What the user is to be told after the last load or save: that the keyring stayed locked
  // or failed, and what became of the password. None when all went well, and when there is no
  // keyring at all (the passwords then simply stay in the registry).
  const std::optional<std::string>& keyringNotice() const { return keyringNotice_; }

 private:
  void sort();
  void takePasswordsFromKeyring(const std::vector<bool>& needed);
  bool passwordGoesToKeyring(const ServerEntry& entry, KeyringOutcome& keyring);
  void forgetOtherPasswords(const KeyringOutcome& keyring) const;

  std::vector<ServerEntry> entries_;
  std::map<PasswordOwner, std::string> inKeyring_;  // what the keyring held at the load
  std::optional<std::string> keyringNotice_;
};

}  // namespace pocketeye
