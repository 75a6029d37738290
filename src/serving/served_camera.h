#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/mutex.h"
#include "media/camera_feed.h"
#include "media/carried_codec.h"
#include "media/coded_frame_sink.h"
#include "media/picture_size.h"

typedef struct _GstElement GstElement;

namespace pocketeye {

// One camera of the recorder as an RTSP stream: the RTSP server's media of the camera (a bin of
// pushed sources and RTP payloaders, shared by every client of the camera) is fed with the
// camera's stream as it came, on the feed's receiver thread. The recorder's stream is opened when
// the first client asks for the camera and closed kLingerMs after the last one left; a stream that
// breaks is opened again (the camera feed), and the clients get its pictures again, from a key
// picture on.
//
// makeMediaElement runs on the RTSP server's client threads, mediaGone and closeWhenIdle on its
// main loop, the frames on the feed's receiver thread.
class CServedCamera : public CodedFrameSink {
 public:
  static constexpr auto kLinger = std::chrono::seconds(5);
  // How long a client's request waits for the stream to open and show what it carries.
  static constexpr auto kOpenWait = std::chrono::seconds(10);
  // How long after the first key picture an audio block may still come to give the media an
  // audio stream.
  static constexpr uint32_t kAudioWaitMs = 1000;

  CServedCamera(CCameraFeed::TargetSource target, uint32_t reopenPeriodMs);
  // Closes the stream.
  ~CServedCamera() override;
  CServedCamera(const CServedCamera&) = delete;
  CServedCamera& operator=(const CServedCamera&) = delete;

  // Opens the stream when it is closed and waits until it shows its codec and whether it has
  // audio; then a new bin with the payloaders "pay0" (pictures) and "pay1" (audio) fed from the
  // stream. Nothing when the stream did not open in time or its codec cannot be carried.
  GstElement* makeMediaElement();
  // The RTSP server dropped the media made of this bin: its clients have all left.
  void mediaGone(GstElement* bin);
  // Closes the recorder's stream once no client has been there for kLinger.
  void closeWhenIdle(std::chrono::steady_clock::time_point now);

  // CodedFrameSink.
  void onStreamDescription(const StreamDescription& description) override;
  void onCodedFrame(const CodedFrame& frame) override;

 private:
  // What the media carries, fixed when the stream first showed it.
  struct Layout {
    CarriedCodec codec = CarriedCodec::kH264;
    bool audio = false;
    PictureSize size;  // of the first key picture; RTP's JPEG payloader needs it up front
  };
  // One media's sources.
  struct Outlet {
    GstElement* bin = nullptr;
    GstElement* pictures = nullptr;
    GstElement* audio = nullptr;
    bool awaitingKey = true;
  };

  std::optional<Layout> waitForLayout();
  void decideLayout(uint32_t now) REQUIRES(mutex_);
  void noteFirstKey(const CodedFrame& frame) REQUIRES(mutex_);
  // The sources the frame goes to, into targets_, each with a reference of its own.
  void chooseTargets(const CodedFrame& frame, bool key) REQUIRES(mutex_);
  void deliver(const CodedFrame& frame, bool key, CarriedCodec codec);
  void awaitKeyAgain(GstElement* pictures);
  static GstElement* makeBin(const Layout& layout, Outlet& outlet);
  static void releaseSources(const Outlet& outlet);
  void stopStream();

  mutable Mutex mutex_;
  // The layout became known, or a waiting client left while the camera closes.
  std::condition_variable layoutKnown_;
  bool streaming_ GUARDED_BY(mutex_) = false;
  bool closing_ GUARDED_BY(mutex_) = false;  // the camera is going: no client waits any more
  int waitingClients_ GUARDED_BY(mutex_) = 0;
  std::vector<Outlet> outlets_ GUARDED_BY(mutex_);
  std::chrono::steady_clock::time_point idleSince_ GUARDED_BY(mutex_);
  std::optional<CarriedCodec> streamCodec_ GUARDED_BY(mutex_);
  std::optional<uint32_t> firstKeyAt_ GUARDED_BY(mutex_);
  PictureSize firstKeySize_ GUARDED_BY(mutex_);
  bool audioSeen_ GUARDED_BY(mutex_) = false;
  std::optional<Layout> layout_ GUARDED_BY(mutex_);
  // The receiver's thread only: where the frame in hand goes, kept to spare an allocation a
  // frame.
  std::vector<GstElement*> targets_;

  // Last, so that it goes first: nothing reaches the sink once it is gone.
  CCameraFeed feed_;
};

}  // namespace pocketeye
