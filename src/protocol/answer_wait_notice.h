#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/mutex.h"

namespace pocketeye {

// Tells that a recorder keeps a request waiting for its answer. While a notice lives, every
// answer that the thread which made it waits for longer than the delay is told once, with the
// recorder's address and the request ("127.0.0.1:5150", "USERLOGIN"), from the notice's own
// thread while the wait goes on. A command line prints it, so that a silent recorder is not
// taken for a program that hangs. Requests mark their waits with AnswerWait; on a thread
// without a notice the marks tell nobody.
class CAnswerWaitNotice {
 public:
  using Tell = std::function<void(const std::string& recorder, const std::string& method)>;

  // While it lives, the calling thread waits for the answer to the method from the recorder.
  class AnswerWait {
   public:
    AnswerWait(const std::string& host, uint16_t port, std::string_view method);
    ~AnswerWait();
    AnswerWait(const AnswerWait&) = delete;
    AnswerWait& operator=(const AnswerWait&) = delete;

   private:
    CAnswerWaitNotice* notice_;
  };

  CAnswerWaitNotice(std::chrono::milliseconds delay, Tell tell);
  ~CAnswerWaitNotice();
  CAnswerWaitNotice(const CAnswerWaitNotice&) = delete;
  CAnswerWaitNotice& operator=(const CAnswerWaitNotice&) = delete;

 private:
  struct Wait {
    uint64_t number = 0;
    std::string recorder;
    std::string method;
    std::chrono::steady_clock::time_point due;
  };

  void begin(const std::string& recorder, std::string_view method);
  void end();
  void run();
  // The wait that lasted past its due time; nothing once the notice ends.
  std::optional<Wait> nextOverdueWait();

  const std::chrono::milliseconds delay_;
  const Tell tell_;
  CAnswerWaitNotice* const previous_;  // the calling thread's notice before this one
  Mutex mutex_;
  std::condition_variable changed_;
  std::optional<Wait> wait_ GUARDED_BY(mutex_);  // the one going on and not yet told
  uint64_t waits_ GUARDED_BY(mutex_) = 0;
  bool ending_ GUARDED_BY(mutex_) = false;
  std::thread thread_;  // started last: it uses the fields above
};

}  // namespace pocketeye
