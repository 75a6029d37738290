/*
 * Checks a worker thread that receives commands through a mailbox and blocks each sender until it
 * replies or ends. Three small workers stand for the cases: one polls and answers, one ends
 * without reading its mailbox, and one outlives its stop time-out. Events hold the threads at
 * known points, so the tests meet a busy, ended or lingering worker on purpose. The lingering case
 * also shows that the thread leaves the worker object alone once that may have been freed.
 */
#include "base/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "base/event.h"

namespace pocketeye {
namespace {

constexpr int32_t kStop = 6024;

// Polls like the session controller; answers every other command with its value doubled.
class PollingWorker : public CWorkerThread {
 public:
  // Stops the thread here because run() uses this class's members, which are gone by the time the
  // base destructor runs. If no thread is running, the command just fails and there is nothing to
  // stop.
  ~PollingWorker() override {
    sendCommand(kStop);
    stopThread(kStopTimeoutMs);
  }

  Event busy{Event::Reset::kManual};
  // Starts out set, so the worker runs freely unless a test resets it first.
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
        // Peeking leaves the command in the mailbox; waitCommand takes it out and must give the
        // same one.
        EXPECT_EQ(waitCommand(), command);
        // The reply to a stop comes after the loop, which is why its sender gets 0 and not a
        // doubled value.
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
    // Ends without replying once released, so a sender still waiting depends on the base class to
    // let it go.
    go_.wait(Event::kInfinite);
    return 7;
  }

 private:
  Event& go_;
};

// Answers its stop, then lingers until released, past a short stop time-out.
class LingeringWorker : public CWorkerThread {
 public:
  static constexpr uint32_t kShortStopMs = 50;

  struct Signals {
    Event release{Event::Reset::kManual};
    Event gone{Event::Reset::kManual};  // set once the thread has exited
  };

  explicit LingeringWorker(std::shared_ptr<Signals> signals) : signals_(std::move(signals)) {}
  ~LingeringWorker() override { stopThread(kShortStopMs); }

 protected:
  uint32_t run() override {
    // A thread-local object is destroyed when the thread exits, after everything the worker
    // base does once run() returns.
    struct ExitNotice {
      // Shares ownership, so the event still exists when the thread sets it on its way out.
      std::shared_ptr<Signals> signals;
      ~ExitNotice() {
        if (signals) signals->gone.set();
      }
    };
    thread_local ExitNotice notice;
    // Copied before the reply, because the reply lets the other side go on and destroy the worker
    // along with signals_.
    const std::shared_ptr<Signals> signals = signals_;
    notice.signals = signals;
    waitCommand();
    replyCommand(0);
    // From here on the worker may be gone: only the thread's own copy of the signals is used.
    signals->release.wait(Event::kInfinite);
    return 0;
  }

 private:
  const std::shared_ptr<Signals> signals_;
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
  // Must come before the start, so that the first round already finds the worker held.
  worker.release.reset();
  ASSERT_TRUE(worker.start());
  // Once busy is set the worker has passed the point where it could take a command, so the next
  // one has to wait for release.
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
  // The thread has ended but was not stopped, so this covers a command sent to a worker that still
  // has its old thread to clean up.
  while (worker.isRunning())
    std::this_thread::yield();
  EXPECT_EQ(worker.sendCommand(1), CWorkerThread::kFail);
}

TEST(WorkerThreadTest, ThreadThatEndsWithoutAnsweringReleasesTheCaller) {
  Event go(Event::Reset::kManual);
  ShortLivedWorker worker(go);
  ASSERT_TRUE(worker.start());
  // The command may reach the mailbox before or after the thread ends; the caller must get kFail
  // in both cases.
  auto reply = std::async(std::launch::async, [&] { return worker.sendCommand(1); });
  go.set();
  EXPECT_EQ(reply.get(), CWorkerThread::kFail);
}

TEST(WorkerThreadTest, StopThatTimesOutLetsTheThreadGoWithoutTouchingTheWorker) {
  auto signals = std::make_shared<LingeringWorker::Signals>();
  auto worker = std::make_unique<LingeringWorker>(signals);
  ASSERT_TRUE(worker->start());
  EXPECT_EQ(worker->sendCommand(kStop), 0);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker->stopThread(LingeringWorker::kShortStopMs));
  // The stop succeeds although the thread is still held, but only after waiting out the full 50
  // ms.
  EXPECT_GE(std::chrono::steady_clock::now() - before,
            std::chrono::milliseconds(LingeringWorker::kShortStopMs));
  EXPECT_FALSE(worker->isRunning()) << "the handle is taken even though the thread lives on";
  EXPECT_FALSE(worker->stopThread(LingeringWorker::kShortStopMs));
  // The thread records its end only after the worker is freed: the sanitizers see any touch.
  worker.reset();
  // The worker is freed by now while its thread still waits for release, which proves that the
  // thread outlived it.
  EXPECT_FALSE(signals->gone.isSet());
  signals->release.set();
  EXPECT_TRUE(signals->gone.wait(Event::kInfinite));
}

}  // namespace
}  // namespace pocketeye
