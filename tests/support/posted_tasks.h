#pragma once

#include <gtest/gtest.h>

#include <future>

#include "protocol/session_controller.h"

namespace pocketeye::testing {

// Waits until the controller's thread has run every task posted to it before: they run in
// turn, so one posted now runs after them. Header only, for tests that link the protocol
// library.
inline void waitForPostedTasks(CSessionController& controller) {
  std::promise<void> done;
  ASSERT_TRUE(controller.post([&done] { done.set_value(); }));
  done.get_future().wait();
}

}  // namespace pocketeye::testing
