#pragma once

namespace pocketeye {

// What the login needs of the text session: it takes over the login connection when the
// recorder offers a pushed-text channel.
class TextSessionHandOver {
 public:
  enum class ThreadState { kNeverRun, kRunning, kEnded };

  virtual ~TextSessionHandOver() = default;
  virtual ThreadState textThreadState() = 0;
  // Clears what an ended session left, so that it can run again.
  virtual void resetTextSession() = 0;
  // Adopts the connection's handle and starts the session's thread.
  virtual void takeOverConnection(int handle) = 0;
};

}  // namespace pocketeye
