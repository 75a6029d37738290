#pragma once

#include <pthread.h>

#include <string>

namespace pocketeye {

// Names the calling thread as top, ps and debuggers show it; the system keeps 15 characters.
inline void nameThisThread(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace pocketeye
