#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "protocol/session_controller.h"
#include "windowing/message_queue.h"
#include "windowing/program_messages.h"

namespace pocketeye {

// The answer a screen waits for from a request it posted to the session's thread, so that the
// user-interface thread never waits for the recorder: once the request has its answer,
// UM_REQUEST_ANSWERED is posted to the screen's window, whose handler then takes it. Asking
// again forgets an answer not yet taken. User-interface thread only.
template <typename T>
class CPendingAnswer {
 public:
  // False, and nothing is waited for, when the session's thread takes no more requests.
  template <typename Request>
  bool ask(CSessionController& session, Request request, WindowHandle window) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    const bool posted = session.post([promise, request = std::move(request), window]() mutable {
      promise->set_value(request());
      PostMessage(window, UM_REQUEST_ANSWERED, 0, 0);
    });
    answer_ = posted ? std::move(answer) : std::future<T>();
    return posted;
  }

  bool waiting() const { return answer_.valid(); }
  bool arrived() const {
    return answer_.valid() &&
           answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  // The answer once it has arrived; nothing before, when none was asked for, or when the
  // session's thread dropped the request as it ended.
  std::optional<T> take() {
    if (!arrived()) return std::nullopt;
    try {
      return answer_.get();
    } catch (const std::future_error&) {
      return std::nullopt;
    }
  }

 private:
  std::future<T> answer_;
};

}  // namespace pocketeye
