#include "serving/served_camera.h"

#include <gst/gst.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/time.h"
#include "media/jpeg_size_probe.h"
#include "serving/jpeg_tables.h"
#include "serving/pushed_source.h"

namespace pocketeye {

namespace {

constexpr const char* kLogTag = "serving";
constexpr auto kFailurePoll = std::chrono::milliseconds(100);

struct PictureFormat {
  std::string caps;
  const char* payloader;
};

PictureFormat pictureFormatOf(CarriedCodec codec, PictureSize size) {
  switch (codec) {
    case CarriedCodec::kH264:
      return {"video/x-h264, stream-format=(string)byte-stream, alignment=(string)au",
              "rtph264pay"};
    case CarriedCodec::kMpeg4:
      return {"video/mpeg, mpegversion=(int)4, systemstream=(boolean)false", "rtpmp4vpay"};
    case CarriedCodec::kJpeg:
      break;
  }
  return {"image/jpeg, width=(int)" + std::to_string(size.width) + ", height=(int)" +
              std::to_string(size.height) + ", framerate=(fraction)0/1",
          "rtpjpegpay"};
}

// The camera's G.726 as it came: 32 kbit/s, the first code in the high nibble, which RTP names
// AAL2-G726-32 (rtpg726pay's default packing).
constexpr const char* kAudioCaps =
    "audio/x-adpcm, layout=(string)g726, bitrate=(int)32000, rate=(int)8000, channels=(int)1";

GstElement* makeSource(const char* name, const char* caps) {
  GstCaps* sourceCaps = gst_caps_from_string(caps);
  GstElement* source = newPushedSource(name, sourceCaps);
  gst_caps_unref(sourceCaps);
  return source;
}

// Source and payloader, added to the bin and linked; the source, or nothing.
GstElement* addBranch(GstElement* bin, const char* sourceName, const char* caps,
                      const char* payloaderFactory, const char* payloaderName, int payloadType) {
  GstElement* payloader = gst_element_factory_make(payloaderFactory, payloaderName);
  if (payloader == nullptr) {
    logWarning(kLogTag, "GStreamer has no ", payloaderFactory, " element");
    return nullptr;
  }
  GstElement* source = makeSource(sourceName, caps);
  g_object_set(payloader, "pt", payloadType, nullptr);
  // Parameter sets and configuration go with every key picture, for clients that join late.
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(payloader), "config-interval") != nullptr) {
    g_object_set(payloader, "config-interval", -1, nullptr);
  }
  gst_bin_add_many(GST_BIN(bin), source, payloader, nullptr);
  if (!gst_element_link(source, payloader)) return nullptr;
  return source;
}

// A Motion JPEG picture goes out under the standard Huffman tables (jpeg_tables.h); one that
// libjpeg cannot read, not at all.
GstBuffer* bufferOf(const CodedFrame& frame, CarriedCodec codec) {
  if (!frame.isPicture() || codec != CarriedCodec::kJpeg) {
    return gst_buffer_new_memdup(frame.data.data(), frame.data.size());
  }
  const std::optional<std::vector<uint8_t>> recoded = withStandardHuffmanTables(frame.data);
  return recoded ? gst_buffer_new_memdup(recoded->data(), recoded->size()) : nullptr;
}

}  // namespace

CServedCamera::CServedCamera(CCameraFeed::TargetSource target, uint32_t reopenPeriodMs)
    : feed_(std::move(target), *this, canCarry, reopenPeriodMs) {}

CServedCamera::~CServedCamera() {
  {
    // A client still waiting for the stream, on a thread of the server, is let go first.
    MutexLock lock(mutex_);
    closing_ = true;
    layoutKnown_.notify_all();
    layoutKnown_.wait(lock.native(), [this]() REQUIRES(mutex_) { return waitingClients_ == 0; });
    // A push waiting downstream (for a client that reads slowly) lets the receiver's thread end.
    for (const Outlet& outlet : outlets_)
      releaseSources(outlet);
  }
  feed_.stopFeed();
  MutexLock lock(mutex_);
  for (Outlet& outlet : outlets_)
    gst_object_unref(outlet.bin);
  outlets_.clear();
}

GstElement* CServedCamera::makeMediaElement() {
  const std::optional<Layout> layout = waitForLayout();
  MutexLock lock(mutex_);
  --waitingClients_;
  if (closing_) {
    layoutKnown_.notify_all();
    return nullptr;
  }
  if (!layout) return nullptr;
  Outlet outlet;
  GstElement* bin = makeBin(*layout, outlet);
  if (bin == nullptr) {
    logWarning(kLogTag, "GStreamer could not make the media of a camera");
    return nullptr;
  }
  outlet.bin = GST_ELEMENT(gst_object_ref(bin));
  outlets_.push_back(outlet);
  return bin;
}

std::optional<CServedCamera::Layout> CServedCamera::waitForLayout() {
  bool start = false;
  {
    MutexLock lock(mutex_);
    ++waitingClients_;
    if (closing_) return std::nullopt;
    start = !streaming_;
    streaming_ = true;
  }
  if (start) feed_.startFeed();
  const auto deadline = std::chrono::steady_clock::now() + kOpenWait;
  MutexLock lock(mutex_);
  while (!layout_ && !closing_ && std::chrono::steady_clock::now() < deadline) {
    layoutKnown_.wait_for(lock.native(), kFailurePoll);
    const CCameraFeed::Figures figures = feed_.figures();
    if (figures.opens == 0 && figures.firstOpenResult != CCameraFeed::kNotTried &&
        figures.firstOpenResult != kResultOk) {
      logWarning(kLogTag, "a client asked for a camera whose stream did not open (",
                 figures.firstOpenResult, "): ", figures.lastFailure);
      return std::nullopt;
    }
  }
  if (closing_) return std::nullopt;
  if (!layout_)
    logWarning(kLogTag, "a client asked for a camera whose stream showed no key picture");
  return layout_;
}

GstElement* CServedCamera::makeBin(const Layout& layout, Outlet& outlet) {
  GstElement* bin = gst_bin_new(nullptr);
  const PictureFormat pictures = pictureFormatOf(layout.codec, layout.size);
  outlet.pictures =
      addBranch(bin, "pictures", pictures.caps.c_str(), pictures.payloader, "pay0", 96);
  if (layout.audio) outlet.audio = addBranch(bin, "audio", kAudioCaps, "rtpg726pay", "pay1", 97);
  if (outlet.pictures == nullptr || (layout.audio && outlet.audio == nullptr)) {
    gst_object_unref(gst_object_ref_sink(bin));
    return nullptr;
  }
  return bin;
}

void CServedCamera::releaseSources(const Outlet& outlet) {
  releaseSource(outlet.pictures);
  if (outlet.audio != nullptr) releaseSource(outlet.audio);
}

void CServedCamera::mediaGone(GstElement* bin) {
  MutexLock lock(mutex_);
  const auto gone =
      std::ranges::find_if(outlets_, [bin](const Outlet& outlet) { return outlet.bin == bin; });
  if (gone == outlets_.end()) return;
  gst_object_unref(gone->bin);
  outlets_.erase(gone);
  if (outlets_.empty()) idleSince_ = std::chrono::steady_clock::now();
}

void CServedCamera::closeWhenIdle(std::chrono::steady_clock::time_point now) {
  {
    MutexLock lock(mutex_);
    if (!streaming_ || waitingClients_ > 0 || !outlets_.empty() || now - idleSince_ < kLinger) {
      return;
    }
  }
  stopStream();
}

void CServedCamera::stopStream() {
  feed_.stopFeed();
  bool again = false;
  {
    MutexLock lock(mutex_);
    logDebug(kLogTag, "the last client left: the camera's stream is closed");
    layout_.reset();
    firstKeyAt_.reset();
    audioSeen_ = false;
    // A client that came meanwhile waits for a stream of its own.
    again = waitingClients_ > 0;
    streaming_ = again;
  }
  if (again) feed_.startFeed();
}

void CServedCamera::onStreamDescription(const StreamDescription& description) {
  MutexLock lock(mutex_);
  streamCodec_ = carriedCodecOf(description.codecTag());
  // A stream opened again starts anew, at a key picture.
  for (Outlet& outlet : outlets_)
    outlet.awaitingKey = true;
}

void CServedCamera::onCodedFrame(const CodedFrame& frame) {
  bool key = false;
  CarriedCodec codec = CarriedCodec::kH264;
  {
    MutexLock lock(mutex_);
    if (!streamCodec_) return;
    key = frame.isKeyPicture() || (frame.isPicture() && *streamCodec_ == CarriedCodec::kJpeg);
    if (frame.isAudio()) audioSeen_ = true;
    if (key && !firstKeyAt_) noteFirstKey(frame);
    if (!layout_) decideLayout(timeGetTime());
    if (!layout_ || !(frame.isPicture() || frame.isAudio())) return;
    codec = layout_->codec;
    chooseTargets(frame, key);
  }
  // Outside the lock: a push may wait for a client that reads slowly (pushed_source.h).
  deliver(frame, key, codec);
}

void CServedCamera::noteFirstKey(const CodedFrame& frame) {
  firstKeyAt_ = timeGetTime();
  if (*streamCodec_ == CarriedCodec::kJpeg) {
    firstKeySize_ = probeJpegPictureSize(frame.data).value_or(PictureSize{});
  }
}

// Once a key picture came: with audio as soon as a block comes, without after kAudioWaitMs.
void CServedCamera::decideLayout(uint32_t now) {
  if (!firstKeyAt_ || (!audioSeen_ && now - *firstKeyAt_ < kAudioWaitMs)) return;
  layout_ = Layout{*streamCodec_, audioSeen_, firstKeySize_};
  layoutKnown_.notify_all();
}

void CServedCamera::chooseTargets(const CodedFrame& frame, bool key) {
  // The media carries the codec it was made for.
  if (frame.isPicture() && *streamCodec_ != layout_->codec) return;
  for (Outlet& outlet : outlets_) {
    GstElement* source = frame.isAudio() ? outlet.audio : outlet.pictures;
    if (source == nullptr) continue;
    // Sound starts with the pictures, so that a client's streams begin together.
    if (outlet.awaitingKey && !key) continue;
    if (frame.isPicture()) outlet.awaitingKey = false;
    targets_.push_back(GST_ELEMENT(gst_object_ref(source)));
  }
}

void CServedCamera::deliver(const CodedFrame& frame, bool key, CarriedCodec codec) {
  if (targets_.empty()) return;
  GstBuffer* buffer = bufferOf(frame, codec);
  for (std::size_t index = 0; index < targets_.size(); ++index) {
    GstElement* source = targets_[index];
    if (buffer != nullptr) {
      // The last push takes this reference, so that the buffer stays writable for its stamp.
      const bool last = index + 1 == targets_.size();
      const bool pushed = pushToSource(source, last ? buffer : gst_buffer_ref(buffer));
      if (!pushed && key && frame.isPicture()) awaitKeyAgain(source);
    }
    gst_object_unref(source);
  }
  targets_.clear();
}

// A key picture that a media did not take yet (it was still starting) leaves it waiting for
// the next one.
void CServedCamera::awaitKeyAgain(GstElement* pictures) {
  MutexLock lock(mutex_);
  for (Outlet& outlet : outlets_) {
    if (outlet.pictures == pictures) outlet.awaitingKey = true;
  }
}

}  // namespace pocketeye
