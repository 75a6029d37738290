#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>

#include "windowing/message_queue.h"

namespace pocketeye {

class CTextSession;

// The text session's kick notices for a command that runs until it is stopped: the recorder
// kicked the session, removed the account, or the text channel was lost.
class CSessionNotices : public MessageHandler {
 public:
  CSessionNotices() = default;
  // Stops the notices before the queue goes, when nobody did.
  ~CSessionNotices() override;
  CSessionNotices(const CSessionNotices&) = delete;
  CSessionNotices& operator=(const CSessionNotices&) = delete;

  // The session posts its notices here from now on; none without a text session.
  void watch(CTextSession* textSession);
  // Waits up to the time for a notice.
  void pump(uint32_t timeoutMs);
  // The code of the first notice.
  std::optional<int32_t> kicked() const { return kicked_; }
  // Whether the notice tells of a lost text channel rather than of the recorder's own doing.
  static bool isLostChannel(int32_t code);
  // Stops watching, keeping the notice: call it before the text session goes (a logout).
  void unwatch();
  // Stops watching, and forgets the notice.
  void forget();
  // The notice as events prints it, on out, and its text on err.
  void report(std::ostream& out, std::ostream& err) const;

  intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  CMessageQueue queue_;
  CTextSession* textSession_ = nullptr;
  std::optional<int32_t> kicked_;
};

}  // namespace pocketeye
