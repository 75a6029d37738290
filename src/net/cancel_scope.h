#pragma once

namespace pocketeye {

// While it lives, every wait of a CTcpSocket on the thread that made it (connecting, waiting
// for data) also ends when the handle becomes readable, and the operation fails as stopped
// (a failure with ECANCELED, "stopped"). A command line hands it the
// descriptor that Ctrl+C makes readable, so that a recorder that does not answer cannot hold
// the program. Other threads are not touched. Scopes nest; the innermost one counts.
class CCancelScope {
 public:
  explicit CCancelScope(int handle);
  ~CCancelScope();
  CCancelScope(const CCancelScope&) = delete;
  CCancelScope& operator=(const CCancelScope&) = delete;

  // The handle of this thread's innermost scope; -1 outside every scope.
  static int currentHandle();

 private:
  int previous_;
};

}  // namespace pocketeye
