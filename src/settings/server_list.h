#pragma once

#include <cstddef>
#include <vector>

#include "base/failure.h"
#include "settings/server_entry.h"

namespace pocketeye {

// The recorders the user connected to, latest first, and their stored form below
// HKEY_LOCAL_MACHINE\SOFTWARE\ZAVOIP\LiveView\Server of the registry (CRegistry::defaultFile).
// A saved password is stored protected for the user (CDataProtection), never in the clear.
class ServerList {
 public:
  static constexpr std::size_t kMaxEntries = 5;

  // Replaces the list with the stored one; what is missing or malformed gives defaults, an
  // entry at a time and a value at a time.
  const std::vector<ServerEntry>& loadServerList();

  // Replaces the stored list with this one. Says what could not be stored, and is empty when
  // everything was: the registry file (the stored list then stays as it was), or a password
  // that could not be protected (its entry is stored without it, never in the clear).
  Failure saveServerList() const;

  // Updates the entry of the same address, port and user name, or adds one (dropping the
  // oldest of five), then sorts.
  void recordServer(const ServerEntry& entry);

  // Position 0 is the latest.
  const std::vector<ServerEntry>& entries() const { return entries_; }

 private:
  void sort();

  std::vector<ServerEntry> entries_;
};

}  // namespace pocketeye
