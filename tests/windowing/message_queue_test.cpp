/*
 * Checks a message queue that takes posts from any thread and hands them to window handlers on the
 * thread that pumps it. The tests follow a post from PostMessage through pumpMessage or run to a
 * window that records what it gets, and look at the order of arrival, stale handles, quitting,
 * waking and the limit on waiting posts. Several of them pin down lifetimes: what happens to posts
 * and handles once a window or its whole queue is gone.
 */
#include "windowing/message_queue.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace pocketeye {
namespace {

constexpr uint32_t kTestMessage = 0x8001;
constexpr uint32_t kWaitMs = 10000;  // only a broken queue waits this long

struct Received {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  bool operator==(const Received&) const = default;
};

// Records every message; runs an optional action for each.
class RecordingWindow : public MessageHandler {
 public:
  intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    received.push_back({message, wParam, lParam});
    // The action runs inside the dispatch, after the message is recorded. Its argument refers into
    // received, so it stays valid just as long as the action causes no further message to be
    // recorded in this window.
    if (action) action(received.back());
    return 0;
  }

  std::vector<Received> received;
  std::function<void(const Received&)> action;
};

TEST(MessageQueueTest, PostsFromSeveralThreadsArriveInOrderPerPoster) {
  constexpr int kPosters = 4;
  constexpr int kPostsEach = 1000;
  CMessageQueue queue;
  RecordingWindow window;
  const WindowHandle handle = queue.createWindow(window);

  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster) {
    posters.emplace_back([handle, poster] {
      for (intptr_t sequence = 0; sequence < kPostsEach; ++sequence) {
        // wParam names the posting thread and lParam counts its posts, which is what the order
        // check below relies on. Nearly all 4000 posts may wait at once, so the queue's limit must
        // not be lower.
        EXPECT_TRUE(PostMessage(handle, kTestMessage, static_cast<uintptr_t>(poster), sequence));
      }
    });
  }
  while (window.received.size() < kPosters * kPostsEach) {
    ASSERT_EQ(queue.pumpMessage(kWaitMs), CMessageQueue::PumpResult::kDispatched);
  }
  for (auto& poster : posters)
    poster.join();

  // Counts start at 0 for each poster. Posts of different threads may mix freely; those of one
  // thread must come without a gap or a swap.
  std::map<uintptr_t, intptr_t> nextOfPoster;
  for (const Received& message : window.received) {
    EXPECT_EQ(message.lParam, nextOfPoster[message.wParam]++) << "poster " << message.wParam;
  }
  for (const auto& [poster, next] : nextOfPoster)
    EXPECT_EQ(next, kPostsEach) << "poster " << poster;
  EXPECT_EQ(queue.pumpMessage(0), CMessageQueue::PumpResult::kTimedOut);
}

TEST(MessageQueueTest, DestroyedWindowRefusesPostsAndLosesWhatWasQueued) {
  CMessageQueue queue;
  RecordingWindow gone;
  RecordingWindow kept;
  const WindowHandle goneHandle = queue.createWindow(gone);
  const WindowHandle keptHandle = queue.createWindow(kept);

  EXPECT_TRUE(PostMessage(goneHandle, kTestMessage, 1, 1));
  EXPECT_TRUE(PostMessage(keptHandle, kTestMessage, 2, 2));
  // Destroyed while its post is still queued.
  EXPECT_TRUE(queue.destroyWindow(goneHandle));
  EXPECT_FALSE(queue.destroyWindow(goneHandle));
  EXPECT_FALSE(PostMessage(goneHandle, kTestMessage, 3, 3));
  EXPECT_FALSE(PostMessage(WindowHandle{}, kTestMessage, 4, 4)) << "no window";

  // Two pumps report a dispatch though one message is delivered: the post to the destroyed window
  // still takes its turn and reaches no handler.
  EXPECT_EQ(queue.pumpMessage(kWaitMs), CMessageQueue::PumpResult::kDispatched);
  EXPECT_EQ(queue.pumpMessage(kWaitMs), CMessageQueue::PumpResult::kDispatched);
  EXPECT_EQ(queue.pumpMessage(0), CMessageQueue::PumpResult::kTimedOut);
  EXPECT_TRUE(gone.received.empty());
  EXPECT_EQ(kept.received, (std::vector<Received>{{kTestMessage, 2, 2}}));
}

TEST(MessageQueueTest, HandlesAreNeverGivenOutAgain) {
  CMessageQueue queue;
  RecordingWindow first;
  RecordingWindow second;
  const WindowHandle old = queue.createWindow(first);
  queue.destroyWindow(old);
  const WindowHandle fresh = queue.createWindow(second);
  // If the number were used again, a post meant for the old window would reach the new one.
  EXPECT_NE(old, fresh);
  EXPECT_FALSE(PostMessage(old, kTestMessage, 0, 0));
  EXPECT_EQ(queue.pumpMessage(0), CMessageQueue::PumpResult::kTimedOut);
  EXPECT_TRUE(second.received.empty());
}

TEST(MessageQueueTest, WindowsBelongToTheirQueueAndEndWithIt) {
  RecordingWindow window;
  WindowHandle handle;
  {
    CMessageQueue owner;
    CMessageQueue other;
    handle = owner.createWindow(window);
    // A queue destroys its own windows and no others, and the window stays usable after the
    // refusal.
    EXPECT_FALSE(other.destroyWindow(handle));
    ASSERT_TRUE(PostMessage(handle, kTestMessage, 1, 1));
    // The post waits in the owner's queue, so the other one finds nothing to do.
    EXPECT_EQ(other.pumpMessage(0), CMessageQueue::PumpResult::kTimedOut);
    EXPECT_EQ(owner.pumpMessage(kWaitMs), CMessageQueue::PumpResult::kDispatched);
    EXPECT_EQ(window.received.size(), 1u);
  }
  // The queue is gone by now, so a post must find out from the handle alone that there is no one
  // to take it.
  EXPECT_FALSE(PostMessage(handle, kTestMessage, 2, 2));
}

TEST(MessageQueueTest, QuitComesOnceNoPostIsWaitingAndTheQueueRunsAgain) {
  CMessageQueue queue;
  RecordingWindow window;
  const WindowHandle handle = queue.createWindow(window);

  PostMessage(handle, kTestMessage, 1, 0);
  queue.postQuit(7);
  PostMessage(handle, kTestMessage, 2, 0);
  // The quit was posted between the two messages, yet run dispatches both before it returns the
  // exit code 7.
  EXPECT_EQ(queue.run(), 7);
  EXPECT_EQ(window.received.size(), 2u) << "the quit waits for every post";

  std::thread quitter([&queue] { queue.postQuit(8); });
  EXPECT_EQ(queue.run(), 8) << "a quit from another thread wakes a waiting pump";
  quitter.join();
  // run has used up the quit; a later pump finds an empty queue, not a second quit.
  EXPECT_EQ(queue.pumpMessage(0), CMessageQueue::PumpResult::kTimedOut);
}

TEST(MessageQueueTest, OwnerMayDestroyTheQueueOnceItSawAQuitFromAnotherThread) {
  // As a program ends when another thread asks it to quit. Each round frees the queue as early as
  // it may, so the sanitizers see any touch of it, its wake hook included, after that.
  for (int round = 0; round < 200; ++round) {
    auto queue = std::make_unique<CMessageQueue>();
    // Declared inside the round but outside the queue, so the hook's reference outlives every call
    // the quitting thread makes.
    std::atomic<int> wakes{0};
    queue->setWakeHook([&wakes] { ++wakes; });
    std::thread quitter([shared = queue.get()] { shared->postQuit(1); });
    EXPECT_EQ(queue->run(), 1);
    // Comes before the join on purpose: once run has returned, postQuit must be done with the
    // queue even if its thread has not ended yet.
    queue.reset();
    quitter.join();
    EXPECT_EQ(wakes, 1);
  }
}

TEST(MessageQueueTest, WaitingPumpWakesForAPostFromAnotherThread) {
  CMessageQueue queue;
  RecordingWindow window;
  const WindowHandle handle = queue.createWindow(window);
  EXPECT_EQ(queue.pumpMessage(0), CMessageQueue::PumpResult::kTimedOut);
  // The post may come before the pump starts to wait or during the wait; both ways have to end in
  // a dispatch, as the wait has no time limit.
  std::thread poster([handle] { PostMessage(handle, kTestMessage, 5, 6); });
  EXPECT_EQ(queue.pumpMessage(CMessageQueue::kInfinite), CMessageQueue::PumpResult::kDispatched);
  poster.join();
  EXPECT_EQ(window.received, (std::vector<Received>{{kTestMessage, 5, 6}}));
}

long voluntarySwitchesOfThisThread() {
  // Counts how often this thread gave up the processor to wait. RUSAGE_THREAD keeps the switches
  // of other threads out of the count.
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

TEST(MessageQueueTest, ALookWithoutWaitingDoesNotPutTheThreadToSleep) {
  // The window system looks at its queue on every step of its loop; a timed wait of no time
  // would sleep and wake the thread every time.
  CMessageQueue queue;
  constexpr int kLooks = 1000;
  const long before = voluntarySwitchesOfThisThread();
  for (int look = 0; look < kLooks; ++look)
    ASSERT_EQ(queue.pumpMessage(0), CMessageQueue::PumpResult::kTimedOut);
  // Fewer than 100 switches in 1000 looks leaves room for a few unrelated waits, while a sleep at
  // each look would give about 1000.
  EXPECT_LT(voluntarySwitchesOfThisThread() - before, kLooks / 10);
}

TEST(MessageQueueTest, HandlerMayPostAndDestroyWindowsWhileDispatched) {
  CMessageQueue queue;
  RecordingWindow window;
  RecordingWindow victim;
  const WindowHandle handle = queue.createWindow(window);
  const WindowHandle victimHandle = queue.createWindow(victim);
  window.action = [&](const Received& message) {
    // The second message must not post again, or the queue would never run empty and the quit
    // would never come.
    if (message.wParam != 1) return;
    // The victim's post is already queued at this point and must be dropped when its turn comes.
    // Both calls here reach into the queue from within a dispatch, so it must not hold a lock
    // against its own thread while a handler runs.
    queue.destroyWindow(victimHandle);
    EXPECT_TRUE(PostMessage(handle, kTestMessage, 2, 0));
  };

  PostMessage(handle, kTestMessage, 1, 0);
  PostMessage(victimHandle, kTestMessage, 9, 0);
  queue.postQuit(0);
  queue.run();
  EXPECT_EQ(window.received, (std::vector<Received>{{kTestMessage, 1, 0}, {kTestMessage, 2, 0}}));
  EXPECT_TRUE(victim.received.empty());
}

TEST(MessageQueueTest, FullQueueRefusesPostsUntilOneIsDispatched) {
  CMessageQueue queue;
  RecordingWindow window;
  const WindowHandle handle = queue.createWindow(window);
  for (std::size_t i = 0; i < CMessageQueue::kMaxPostedMessages; ++i) {
    ASSERT_TRUE(PostMessage(handle, kTestMessage, 0, 0)) << i;
  }
  // At the limit a post is refused at once rather than waiting for room; one dispatch then makes
  // room for one more.
  EXPECT_FALSE(PostMessage(handle, kTestMessage, 0, 0));
  EXPECT_EQ(queue.pumpMessage(0), CMessageQueue::PumpResult::kDispatched);
  EXPECT_TRUE(PostMessage(handle, kTestMessage, 0, 0));
}

}  // namespace
}  // namespace pocketeye
