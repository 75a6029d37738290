#include "serving/pushed_source.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pocketeye {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

struct Arrival {
  guint64 number = 0;
  std::thread::id thread;
};

// Pushed sources, each into a fakesink, in one pipeline. A sink's pad can hold what reaches it,
// as the RTSP server holds a starting media's streams until its client plays.
class Pipeline {
 public:
  explicit Pipeline(int streams) : pipeline_(gst_pipeline_new(nullptr)) {
    GstCaps* caps = gst_caps_new_empty_simple("application/x-test");
    streams_.resize(static_cast<std::size_t>(streams));
    for (std::size_t index = 0; index < streams_.size(); ++index) {
      Stream& stream = streams_[index];
      stream.owner = this;
      stream.source = newPushedSource(("source" + std::to_string(index)).c_str(), caps);
      GstElement* sink = gst_element_factory_make("fakesink", nullptr);
      // Not waiting for a first buffer to reach PLAYING: the sources take none before.
      g_object_set(sink, "signal-handoffs", TRUE, "async", FALSE, nullptr);
      g_signal_connect(sink, "handoff", G_CALLBACK(onHandoff), &stream);
      gst_bin_add_many(GST_BIN(pipeline_), stream.source, sink, nullptr);
      EXPECT_TRUE(gst_element_link(stream.source, sink));
      stream.sinkPad = gst_element_get_static_pad(sink, "sink");
    }
    gst_caps_unref(caps);
  }
  ~Pipeline() {
    releaseHolds();
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    for (Stream& stream : streams_)
      gst_object_unref(stream.sinkPad);
    gst_object_unref(pipeline_);
  }

  void play() {
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    GstState state = GST_STATE_NULL;
    gst_element_get_state(pipeline_, &state, nullptr, GST_SECOND * 5);
    ASSERT_EQ(state, GST_STATE_PLAYING);
  }

  GstElement* source(std::size_t index) { return streams_[index].source; }

  bool push(std::size_t index, guint64 number) {
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 16, nullptr);
    GST_BUFFER_OFFSET(buffer) = number;
    return pushToSource(streams_[index].source, buffer);
  }

  void hold(std::size_t index) {
    streams_[index].hold = gst_pad_add_probe(
        streams_[index].sinkPad,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER), onHeld,
        &streams_[index], nullptr);
  }
  void releaseHolds() {
    for (Stream& stream : streams_) {
      if (stream.hold != 0) gst_pad_remove_probe(stream.sinkPad, stream.hold);
      stream.hold = 0;
    }
  }

  bool waitUntilHeld(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return held_ == count; });
  }
  bool waitForArrivals(std::size_t index, std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience,
                             [&] { return streams_[index].arrivals.size() >= count; });
  }
  std::vector<Arrival> arrivals(std::size_t index) {
    std::lock_guard lock(mutex_);
    return streams_[index].arrivals;
  }

 private:
  struct Stream {
    Pipeline* owner = nullptr;
    GstElement* source = nullptr;
    GstPad* sinkPad = nullptr;
    gulong hold = 0;
    std::vector<Arrival> arrivals;  // under the pipeline's mutex
  };

  static void onHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
    auto& stream = *static_cast<Stream*>(data);
    std::lock_guard lock(stream.owner->mutex_);
    stream.arrivals.push_back({GST_BUFFER_OFFSET(buffer), std::this_thread::get_id()});
    stream.owner->changed_.notify_all();
  }
  static GstPadProbeReturn onHeld(GstPad*, GstPadProbeInfo*, gpointer data) {
    Pipeline& self = *static_cast<Stream*>(data)->owner;
    std::lock_guard lock(self.mutex_);
    ++self.held_;
    self.changed_.notify_all();
    return GST_PAD_PROBE_OK;
  }

  GstElement* pipeline_;
  std::vector<Stream> streams_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t held_ = 0;
};

class PushedSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

  // Pushes numbered buffers from this thread, from `next` on, until one arrives on this thread
  // (the start-up task has caught up), or patience runs out; the next number.
  static guint64 pushUntilOnThisThread(Pipeline& pipeline, std::size_t index, guint64 next) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      EXPECT_TRUE(pipeline.push(index, next));
      ++next;
      const std::vector<Arrival> arrivals = pipeline.arrivals(index);
      if (!arrivals.empty() && arrivals.back().thread == std::this_thread::get_id()) break;
      std::this_thread::sleep_for(5ms);
    }
    return next;
  }
};

// A media's streams each hold their first buffer until every one of them holds one; pushes from
// one thread to both must not wait for that. Then every buffer arrives, in order, and once the
// start-up caught up, on the thread that pushed it.
TEST_F(PushedSourceTest, StreamsHeldAtTheStartTakeEveryBufferThenTakeThemOnThePushersThread) {
  Pipeline pipeline(2);
  EXPECT_FALSE(pipeline.push(0, 0)) << "a source that is not playing takes nothing";
  pipeline.hold(0);
  pipeline.hold(1);
  pipeline.play();
  std::future<bool> started =
      std::async(std::launch::async, [&] { return pipeline.push(0, 0) && pipeline.push(1, 0); });
  ASSERT_EQ(started.wait_for(kPatience), std::future_status::ready);
  EXPECT_TRUE(started.get());
  ASSERT_TRUE(pipeline.waitUntilHeld(2));
  EXPECT_TRUE(pipeline.push(0, 1));
  pipeline.releaseHolds();

  for (std::size_t index = 0; index < 2; ++index) {
    const guint64 pushed = pushUntilOnThisThread(pipeline, index, index == 0 ? 2 : 1);
    ASSERT_TRUE(pipeline.waitForArrivals(index, pushed));
    const std::vector<Arrival> arrivals = pipeline.arrivals(index);
    ASSERT_EQ(arrivals.size(), pushed);
    EXPECT_NE(arrivals.front().thread, std::this_thread::get_id());
    EXPECT_EQ(arrivals.back().thread, std::this_thread::get_id());
    bool direct = false;
    for (guint64 number = 0; number < pushed; ++number) {
      EXPECT_EQ(arrivals[number].number, number);
      const bool here = arrivals[number].thread == std::this_thread::get_id();
      EXPECT_TRUE(here || !direct) << "buffer " << number << " went back to another thread";
      direct = direct || here;
    }
  }
}

// A push that waits downstream goes once the source is released; later ones go nowhere.
TEST_F(PushedSourceTest, ReleaseLetsAWaitingPushGo) {
  Pipeline pipeline(1);
  pipeline.play();
  pushUntilOnThisThread(pipeline, 0, 0);
  pipeline.hold(0);
  std::future<bool> waiting =
      std::async(std::launch::async, [&] { return pipeline.push(0, 1000); });
  ASSERT_TRUE(pipeline.waitUntilHeld(1));
  releaseSource(pipeline.source(0));
  ASSERT_EQ(waiting.wait_for(kPatience), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  EXPECT_FALSE(pipeline.push(0, 1001));
}

}  // namespace
}  // namespace pocketeye
