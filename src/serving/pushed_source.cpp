#include "serving/pushed_source.h"

#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <deque>

#include "base/mutex.h"
#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

// What the start-up task holds at most while downstream does not take its first buffer (a
// media prepared for a client that does not play): a few seconds of any camera.
constexpr gsize kMaxWaitingBytes = 8 * 1024 * 1024;

// What the pushing threads, the start-up task and the pad's activation share, under a lock that
// ThreadSanitizer and the thread-safety analysis see (GLib's mutex is hidden from both).
struct Shared {
  Mutex mutex;
  std::condition_variable changed;
  // Until downstream took a buffer: what the pad's task pushes, oldest first.
  std::deque<GstBuffer*> waiting GUARDED_BY(mutex);
  gsize waitingBytes GUARDED_BY(mutex) = 0;
  // Downstream took a buffer and nothing waits: pushes go out on the caller's thread.
  bool flowing GUARDED_BY(mutex) = false;
  // The pad is not active, or the source was released.
  bool flushing GUARDED_BY(mutex) = true;
  bool released GUARDED_BY(mutex) = false;
  // Stream start, caps and segment went out. Changed only under the pad's stream lock, a GLib
  // lock too: atomic, so that ThreadSanitizer sees the order.
  std::atomic<bool> started{false};
};

// GObject's way of deriving a class, by hand: an element with one source pad.
struct PushedSource {
  GstElement parent;
  GstPad* pad;
  GstCaps* caps;   // fixed at creation
  Shared* shared;  // from newPushedSource to the instance's finalizing
};

struct PushedSourceClass {
  GstElementClass parent;
};

GstElementClass* parentClass = nullptr;

GstStaticPadTemplate sourceTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

// The element is made on one thread and used on GStreamer's, handed over through GLib's locks,
// which ThreadSanitizer does not see: newPushedSource publishes it whole with a release store of
// its shared part, and every use begins with the matching acquire.
PushedSource& pushedSourceOf(gpointer instance) {
  PushedSource& self = *static_cast<PushedSource*>(instance);
  static_cast<void>(std::atomic_ref(self.shared).load(std::memory_order_acquire));
  return self;
}

gboolean answerCaps(const PushedSource& self, GstQuery* query) {
  GstCaps* filter = nullptr;
  gst_query_parse_caps(query, &filter);
  GstCaps* caps = filter != nullptr
                      ? gst_caps_intersect_full(filter, self.caps, GST_CAPS_INTERSECT_FIRST)
                      : gst_caps_ref(self.caps);
  gst_query_set_caps_result(query, caps);
  gst_caps_unref(caps);
  return TRUE;
}

gboolean answerQuery(GstPad* pad, GstObject* parent, GstQuery* query) {
  switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_LATENCY:
      // Live, and nothing is held back once the media plays: a sink that waited for a
      // buffer's time plus a deadline of its own would hold the pushing thread.
      gst_query_set_latency(query, TRUE, 0, 0);
      return TRUE;
    case GST_QUERY_CAPS:
      return answerCaps(pushedSourceOf(parent), query);
    default:
      return gst_pad_query_default(pad, parent, query);
  }
}

void sendStartEvents(PushedSource& self) {
  gchar* streamId = gst_pad_create_stream_id(self.pad, &self.parent, nullptr);
  GstEvent* start = gst_event_new_stream_start(streamId);
  g_free(streamId);
  gst_event_set_group_id(start, gst_util_group_id_next());
  GstSegment segment;
  gst_segment_init(&segment, GST_FORMAT_TIME);
  // Sticky: kept on the pad and sent again with the next buffer should one not go through.
  gst_pad_push_event(self.pad, start);
  gst_pad_push_event(self.pad, gst_event_new_caps(self.caps));
  gst_pad_push_event(self.pad, gst_event_new_segment(&segment));
  self.shared->started = true;
}

// With the pad's stream lock held.
GstFlowReturn pushDownstream(PushedSource& self, GstBuffer* buffer) {
  if (!self.shared->started) sendStartEvents(self);
  return gst_pad_push(self.pad, buffer);
}

void dropWaiting(Shared& shared) REQUIRES(shared.mutex) {
  for (GstBuffer* buffer : shared.waiting)
    gst_buffer_unref(buffer);
  shared.waiting.clear();
  shared.waitingBytes = 0;
}

// The oldest buffer waiting, once there is one; nothing once the pad flushes.
GstBuffer* nextWaiting(Shared& shared) {
  MutexLock lock(shared.mutex);
  shared.changed.wait(lock.native(), [&shared]() REQUIRES(shared.mutex) {
    return !shared.waiting.empty() || shared.flushing;
  });
  if (shared.flushing) return nullptr;
  GstBuffer* buffer = shared.waiting.front();
  shared.waiting.pop_front();
  shared.waitingBytes -= gst_buffer_get_size(buffer);
  return buffer;
}

// The pad's task, while the media starts: the RTSP server holds each stream's first buffer
// back until its client plays, and only once every stream of the media holds one; a thread
// that pushed more than one stream would wait there for ever. Once downstream took a buffer
// and the task caught up, it pauses, and the callers push.
void startUp(gpointer data) {
  PushedSource& self = pushedSourceOf(data);
  Shared& shared = *self.shared;
  GstBuffer* buffer = nextWaiting(shared);
  if (buffer == nullptr) {
    gst_pad_pause_task(self.pad);
    return;
  }
  const GstFlowReturn flow = pushDownstream(self, buffer);
  bool caughtUp = false;
  {
    MutexLock lock(shared.mutex);
    caughtUp = flow == GST_FLOW_OK && shared.waiting.empty();
    if (caughtUp) shared.flowing = true;
  }
  if (caughtUp || flow == GST_FLOW_FLUSHING) gst_pad_pause_task(self.pad);
}

gboolean activateMode(GstPad* pad, GstObject* parent, GstPadMode mode, gboolean active) {
  if (mode != GST_PAD_MODE_PUSH) return FALSE;
  PushedSource& self = pushedSourceOf(parent);
  {
    MutexLock lock(self.shared->mutex);
    self.shared->flushing = !active || self.shared->released;
    self.shared->flowing = false;
    dropWaiting(*self.shared);
    self.shared->changed.notify_all();
  }
  if (active) return gst_pad_start_task(pad, startUp, &self, nullptr);
  return gst_pad_stop_task(pad);
}

// A live source produces only while playing; then its clock and base time are the pipeline's.
bool stampWhilePlaying(GstElement* element, GstBuffer* buffer) {
  GST_OBJECT_LOCK(element);
  const bool playing = GST_STATE(element) == GST_STATE_PLAYING;
  GstClock* clock =
      playing && element->clock != nullptr ? GST_CLOCK(gst_object_ref(element->clock)) : nullptr;
  const auto base = static_cast<GstClockTime>(element->base_time);
  GST_OBJECT_UNLOCK(element);
  if (clock == nullptr) return false;
  const GstClockTime now = gst_clock_get_time(clock);
  gst_object_unref(clock);
  const GstClockTime runningTime = now > base ? now - base : 0;
  GST_BUFFER_PTS(buffer) = runningTime;
  GST_BUFFER_DTS(buffer) = runningTime;
  return true;
}

// Whether the start-up task has the buffer (taken) now.
bool keepForStartUp(Shared& shared, GstBuffer* buffer) REQUIRES(shared.mutex) {
  const gsize size = gst_buffer_get_size(buffer);
  if (shared.waitingBytes + size > kMaxWaitingBytes) {
    gst_buffer_unref(buffer);
    return false;
  }
  shared.waiting.push_back(buffer);
  shared.waitingBytes += size;
  shared.changed.notify_one();
  return true;
}

GstStateChangeReturn changeState(GstElement* element, GstStateChange transition) {
  const GstStateChangeReturn result = parentClass->change_state(element, transition);
  if (result == GST_STATE_CHANGE_FAILURE) return result;
  switch (transition) {
    case GST_STATE_CHANGE_READY_TO_PAUSED:
    case GST_STATE_CHANGE_PLAYING_TO_PAUSED:
      return GST_STATE_CHANGE_NO_PREROLL;
    case GST_STATE_CHANGE_PAUSED_TO_READY: {
      // The pad, deactivated, dropped its sticky events: a new start sends them again.
      PushedSource& self = pushedSourceOf(element);
      GST_PAD_STREAM_LOCK(self.pad);
      self.shared->started = false;
      GST_PAD_STREAM_UNLOCK(self.pad);
      break;
    }
    default:
      break;
  }
  return result;
}

void finalize(GObject* object) {
  PushedSource& self = pushedSourceOf(object);
  {
    MutexLock lock(self.shared->mutex);
    dropWaiting(*self.shared);
  }
  delete self.shared;
  if (self.caps != nullptr) gst_caps_unref(self.caps);
  G_OBJECT_CLASS(parentClass)->finalize(object);
}

void initClass(gpointer klass, gpointer) {
  parentClass = static_cast<GstElementClass*>(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = finalize;
  auto* elementClass = static_cast<GstElementClass*>(klass);
  elementClass->change_state = changeState;
  gst_element_class_add_static_pad_template(elementClass, &sourceTemplate);
  gst_element_class_set_static_metadata(elementClass, "Pushed source", "Source",
                                        "Sends buffers downstream on the thread that pushes them",
                                        "Pocketeye");
}

void initInstance(GTypeInstance* instance, gpointer klass) {
  PushedSource& self = pushedSourceOf(instance);
  self.pad = gst_pad_new_from_template(
      gst_element_class_get_pad_template(static_cast<GstElementClass*>(klass), "src"), "src");
  gst_pad_set_query_function(self.pad, answerQuery);
  gst_pad_set_activatemode_function(self.pad, activateMode);
  gst_element_add_pad(&self.parent, self.pad);
  GST_OBJECT_FLAG_SET(&self.parent, GST_ELEMENT_FLAG_SOURCE);
}

GType pushedSourceType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(PushedSourceClass);
    info.class_init = initClass;
    info.instance_size = sizeof(PushedSource);
    info.instance_init = initInstance;
    return g_type_register_static(GST_TYPE_ELEMENT, "PocketeyePushedSource", &info, GTypeFlags{});
  }();
  return type;
}

}  // namespace

GstElement* newPushedSource(const char* name, GstCaps* caps) {
  auto* element = static_cast<GstElement*>(g_object_new(pushedSourceType(), "name", name, nullptr));
  PushedSource& self = pushedSourceOf(element);
  self.caps = gst_caps_ref(caps);
  std::atomic_ref(self.shared).store(new Shared(), std::memory_order_release);
  return element;
}

bool pushToSource(GstElement* source, GstBuffer* buffer) {
  PushedSource& self = pushedSourceOf(source);
  buffer = gst_buffer_make_writable(buffer);
  if (!stampWhilePlaying(source, buffer)) {
    gst_buffer_unref(buffer);
    return false;
  }
  {
    MutexLock lock(self.shared->mutex);
    if (self.shared->flushing) {
      gst_buffer_unref(buffer);
      return false;
    }
    if (!self.shared->flowing) return keepForStartUp(*self.shared, buffer);
  }
  // Held while pushing, as a source's streaming thread holds it, so that a deactivation of the
  // pad waits for the push to end.
  GST_PAD_STREAM_LOCK(self.pad);
  const bool pushed = pushDownstream(self, buffer) == GST_FLOW_OK;
  GST_PAD_STREAM_UNLOCK(self.pad);
  return pushed;
}

void releaseSource(GstElement* source) {
  PushedSource& self = pushedSourceOf(source);
  {
    MutexLock lock(self.shared->mutex);
    self.shared->released = true;
    self.shared->flushing = true;
    dropWaiting(*self.shared);
    self.shared->changed.notify_all();
  }
  // Not serialized: it passes a push that waits downstream, and sets every pad it crosses
  // flushing, which lets that push go.
  gst_pad_push_event(self.pad, gst_event_new_flush_start());
}

}  // namespace pocketeye
