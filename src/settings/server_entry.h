#pragma once

#include <cstdint>
#include <string>

#include "base/local_time.h"

namespace pocketeye {

// One recently used recorder, as the login dialog fills its form from it.
struct ServerEntry {
  std::string address;  // host name or dotted IPv4 address, as typed
  int port = 0;
  std::string userName;
  std::string password;  // kept in memory always, stored only with savePassword
  bool savePassword = false;
  // The keyring stayed locked when the list was loaded: the password is kept there, not here,
  // and saving the list leaves it there.
  bool passwordWithheld = false;
  uint32_t lastTick = 0;  // timeGetTime at the last connect attempt
  LocalTime lastTime;     // local time of the last connect attempt
};

}  // namespace pocketeye
