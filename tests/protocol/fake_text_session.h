#pragma once

#include <unistd.h>

#include <memory>
#include <string>

#include "call_log.h"
#include "protocol/text_session_link.h"

namespace pocketeye::testing {

// A text session that only writes down what the session controller asks of it.
class FakeTextSession : public TextSessionLink {
 public:
  explicit FakeTextSession(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  ~FakeTextSession() override { closeConnection(); }

  void startAfresh() override {
    closeConnection();
    log_->add("afresh");
  }

  ThreadState textThreadState() override {
    return handle_ >= 0 ? ThreadState::kRunning : ThreadState::kNeverRun;
  }
  void resetTextSession() override {
    closeConnection();
    log_->add("reset");
  }
  void takeOverConnection(int handle) override {
    handle_ = handle;
    log_->add("takeOver");
  }
  void setServerSlot(int32_t slot) override { log_->add("slot " + std::to_string(slot)); }
  bool textLogout() override {
    log_->add("textLogout");
    return true;
  }

 private:
  void closeConnection() {
    if (handle_ >= 0) ::close(handle_);
    handle_ = -1;
  }

  std::shared_ptr<CallLog> log_;
  int handle_ = -1;
};

}  // namespace pocketeye::testing
