/*
 * Checks that posted tasks run one after another on a thread of their own, and that a stop lets
 * the current task finish but drops the queued ones. Promises and futures fix the order of events
 * between the threads.
 */
#include "base/task_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace pocketeye {
namespace {

TEST(TaskThreadTest, RunsThePostedTasksInTurnOnItsOwnThread) {
  CTaskThread tasks("tasks");
  std::vector<int> order;
  std::thread::id ranOn;
  for (int task = 0; task < 3; ++task) {
    ASSERT_TRUE(tasks.post([&, task] {
      ranOn = std::this_thread::get_id();
      order.push_back(task);
    }));
  }
  // Posted last, this task runs after the other three, so its result also makes ranOn safe to read
  // here.
  std::promise<std::vector<int>> seen;
  ASSERT_TRUE(tasks.post([&] { seen.set_value(order); }));
  EXPECT_EQ(seen.get_future().get(), (std::vector<int>{0, 1, 2}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(TaskThreadTest, StopFinishesTheTaskUnderWayDropsTheWaitingAndRefusesMore) {
  CTaskThread tasks("tasks");
  std::promise<void> started;
  std::promise<void> release;
  bool finished = false;
  bool waitingRan = false;
  ASSERT_TRUE(tasks.post([&] {
    started.set_value();
    release.get_future().wait();
    finished = true;
  }));
  ASSERT_TRUE(tasks.post([&] { waitingRan = true; }));
  // Without this wait the stop could come first and drop the blocking task too.
  started.get_future().wait();
  std::thread stopper([&] { tasks.stop(); });
  // The stop waits for the task under way; once it has dropped the waiting task, let it end.
  while (tasks.post([] {}))
    std::this_thread::yield();
  release.set_value();
  stopper.join();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(waitingRan);
  EXPECT_FALSE(tasks.post([] {}));
}

}  // namespace
}  // namespace pocketeye
