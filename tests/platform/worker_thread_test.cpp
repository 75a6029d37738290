#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/event.h"

namespace pocketeye {
namespace {

constexpr int32_t kStop = 6024;

// Polls like the session controller; answers every other command with its value doubled.
class PollingWorker : public CWorkerThread {
 public:
  ~PollingWorker() override {
    sendCommand(kStop);
    stopThread(kStopTimeoutMs);
  }

  Event busy{Event::Reset::kManual};
  Event release{Event::Reset::kManual, true};
  std::atomic<int> rounds{0};

 protected:
  uint32_t run() override {
    for (;;) {
      ++rounds;
      if (!release.isSet()) {
        busy.set();
        release.wait(Event::kInfinite);
      }
      int32_t command = 0;
      if (peekCommand(&command)) {
        EXPECT_EQ(waitCommand(), command);
        if (command == kStop) break;
        replyCommand(command * 2);
      }
      waitCommandFor(1);
    }
    replyCommand(0);
    return 0;
  }
};

// Ends on its own, without reading its mailbox.
class ShortLivedWorker : public CWorkerThread {
 public:
  explicit ShortLivedWorker(Event& go) : go_(go) {}
  ~ShortLivedWorker() override { stopThread(kStopTimeoutMs); }

 protected:
  uint32_t run() override {
    go_.wait(Event::kInfinite);
    return 7;
  }

 private:
  Event& go_;
};

TEST(WorkerThreadTest, CommandsGetTheirRepliesAndStopEndsTheThread) {
  PollingWorker worker;
  EXPECT_EQ(worker.sendCommand(5), CWorkerThread::kFail) << "never started";
  ASSERT_TRUE(worker.start());
  EXPECT_FALSE(worker.start()) << "already running";
  EXPECT_EQ(worker.sendCommand(21), 42);
  EXPECT_EQ(worker.sendCommand(kStop), 0);
  EXPECT_TRUE(worker.stopThread(CWorkerThread::kStopTimeoutMs));
  EXPECT_FALSE(worker.stopThread(CWorkerThread::kStopTimeoutMs)) << "second stop has no thread";
  EXPECT_EQ(worker.sendCommand(5), CWorkerThread::kFail);
}

TEST(WorkerThreadTest, RestartsAfterAStopAndStopsAgain) {
  PollingWorker worker;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(worker.start());
    EXPECT_EQ(worker.sendCommand(round + 1), 2 * (round + 1));
    EXPECT_EQ(worker.sendCommand(kStop), 0);
    EXPECT_TRUE(worker.stopThread(CWorkerThread::kStopTimeoutMs));
  }
}

TEST(WorkerThreadTest, CommandPostedWhileBusyIsAnsweredAtTheNextRound) {
  PollingWorker worker;
  worker.release.reset();
  ASSERT_TRUE(worker.start());
  worker.busy.wait(Event::kInfinite);
  auto reply = std::async(std::launch::async, [&] { return worker.sendCommand(4); });
  EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
      << "the caller stays blocked while the worker is busy";
  worker.release.set();
  EXPECT_EQ(reply.get(), 8);
}

TEST(WorkerThreadTest, CommandToAnEndedThreadFailsAtOnce) {
  Event go(Event::Reset::kManual);
  ShortLivedWorker worker(go);
  ASSERT_TRUE(worker.start());
  EXPECT_TRUE(worker.isRunning());
  go.set();
  while (worker.isRunning())
    std::this_thread::yield();
  EXPECT_EQ(worker.sendCommand(1), CWorkerThread::kFail);
}

TEST(WorkerThreadTest, ThreadThatEndsWithoutAnsweringReleasesTheCaller) {
  Event go(Event::Reset::kManual);
  ShortLivedWorker worker(go);
  ASSERT_TRUE(worker.start());
  auto reply = std::async(std::launch::async, [&] { return worker.sendCommand(1); });
  go.set();
  EXPECT_EQ(reply.get(), CWorkerThread::kFail);
}

TEST(WorkerThreadTest, StopThatTimesOutLetsTheThreadGo) {
  // The let-go thread still records its end in its worker, so both live until the process ends.
  static Event go(Event::Reset::kManual);
  static ShortLivedWorker worker(go);
  ASSERT_TRUE(worker.start());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker.stopThread(50));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
  EXPECT_FALSE(worker.isRunning()) << "the handle is taken even though the thread lives on";
  EXPECT_FALSE(worker.stopThread(50));
  go.set();
}

}  // namespace
}  // namespace pocketeye
