/*
 * Checks a queue that any thread may post to and its owner reads: order, timed and endless waits,
 * and closing. A message carries a number and two values, which the tests use to tell who sent it
 * and in what order. Closing hands the unread messages to the closer, refuses later posts and
 * releases an owner blocked in get.
 */
#include "base/thread_message_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace pocketeye {
namespace {

constexpr uint32_t kMessage = 1626;

TEST(ThreadMessageQueueTest, GetsMessagesInPostedOrder) {
  CThreadMessageQueue queue;
  for (intptr_t i = 0; i < 5; ++i) {
    // Each field gets a different value, the last one negative, so swapped fields or a lost sign
    // would show.
    ASSERT_TRUE(queue.post(kMessage + static_cast<uint32_t>(i), static_cast<uintptr_t>(i), -i));
  }
  for (intptr_t i = 0; i < 5; ++i) {
    const std::optional<ThreadMessage> message = queue.get(0);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message, kMessage + static_cast<uint32_t>(i));
    EXPECT_EQ(message->wParam, static_cast<uintptr_t>(i));
    EXPECT_EQ(message->lParam, -i);
  }
  EXPECT_FALSE(queue.get(0).has_value());
}

TEST(ThreadMessageQueueTest, TimedGetOnAnEmptyQueueGetsNothing) {
  CThreadMessageQueue queue;
  EXPECT_FALSE(queue.get(0).has_value());
  EXPECT_FALSE(queue.get(20).has_value());
}

TEST(ThreadMessageQueueTest, BlockedGetWakesForAPostFromAnotherThread) {
  CThreadMessageQueue queue;
  std::optional<ThreadMessage> received;
  std::thread owner([&] { received = queue.get(CThreadMessageQueue::kInfinite); });
  // The post may come before or after the owner starts to wait; the message must arrive either
  // way.
  ASSERT_TRUE(queue.post(kMessage, 0, 42));
  owner.join();
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->lParam, 42);
}

// Each sender's messages arrive in its own order, and none is lost or doubled.
TEST(ThreadMessageQueueTest, KeepsEachSendersOrderAcrossThreads) {
  constexpr std::size_t kSenders = 4;
  constexpr intptr_t kPerSender = 2000;
  CThreadMessageQueue queue;
  std::vector<std::thread> senders;
  for (std::size_t sender = 0; sender < kSenders; ++sender) {
    senders.emplace_back([&queue, sender] {
      for (intptr_t i = 0; i < kPerSender; ++i)
        queue.post(kMessage, sender, i);
    });
  }
  // Holds, for each sender, the lParam expected next. A lost message would show as a number too
  // high, a doubled one as a number too low.
  std::array<intptr_t, kSenders> next{};
  // Takes exactly 4 * 2000 = 8000 messages, so the endless wait has a message to come each time.
  for (std::size_t received = 0; received < kSenders * kPerSender; ++received) {
    const std::optional<ThreadMessage> message = queue.get(CThreadMessageQueue::kInfinite);
    ASSERT_TRUE(message.has_value());
    ASSERT_LT(message->wParam, kSenders);
    ASSERT_EQ(message->lParam, next[message->wParam]) << "sender " << message->wParam;
    ++next[message->wParam];
  }
  for (std::thread& sender : senders)
    sender.join();
  EXPECT_FALSE(queue.get(0).has_value());
}

TEST(ThreadMessageQueueTest, CloseHandsBackWhatIsQueuedAndRefusesLaterPosts) {
  CThreadMessageQueue queue;
  ASSERT_TRUE(queue.post(kMessage, 0, 1));
  ASSERT_TRUE(queue.post(kMessage, 0, 2));
  const std::vector<ThreadMessage> left = queue.close();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].lParam, 1);
  EXPECT_EQ(left[1].lParam, 2);
  EXPECT_TRUE(queue.isClosed());
  EXPECT_FALSE(queue.post(kMessage, 0, 3));
  // A closed queue never blocks its owner.
  EXPECT_FALSE(queue.get(CThreadMessageQueue::kInfinite).has_value());
  EXPECT_TRUE(queue.close().empty());
}

TEST(ThreadMessageQueueTest, CloseWakesAnOwnerBlockedInGet) {
  CThreadMessageQueue queue;
  // Starts out holding a message, so that finding it empty at the end proves get returned without
  // one.
  std::optional<ThreadMessage> received{ThreadMessage{}};
  std::thread owner([&] { received = queue.get(CThreadMessageQueue::kInfinite); });
  queue.close();
  owner.join();
  EXPECT_FALSE(received.has_value());
}

}  // namespace
}  // namespace pocketeye
