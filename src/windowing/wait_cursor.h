#pragma once

namespace pocketeye {

// The hourglass for as long as the object lives, as MFC's CWaitCursor: around work that blocks
// the user-interface thread (the login). For the user-interface thread while a window system
// exists; nested cursors keep the hourglass until the outermost one ends.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  static int& depth();
};

}  // namespace pocketeye
