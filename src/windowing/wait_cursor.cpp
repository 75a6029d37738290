#include "windowing/wait_cursor.h"

#include "windowing/window_system.h"

namespace pocketeye {

int& CWaitCursor::depth() {
  static int waiting = 0;  // user-interface thread only
  return waiting;
}

CWaitCursor::CWaitCursor() {
  if (depth()++ == 0) CWindowSystem::current().setWaitCursor(true);
}

CWaitCursor::~CWaitCursor() {
  // The window system may have ended first, at the close of the program.
  if (--depth() == 0 && CWindowSystem::exists()) CWindowSystem::current().setWaitCursor(false);
}

}  // namespace pocketeye
