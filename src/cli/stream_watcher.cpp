#include "cli/stream_watcher.h"

namespace pocketeye {

void CStreamWatcher::start(bool keepAudio, bool keepLastPicture) {
  std::lock_guard lock(mutex_);
  started_ = std::chrono::steady_clock::now();
  keepAudio_ = keepAudio;
  keepLastPicture_ = keepLastPicture;
}

void CStreamWatcher::onPicture(const PictureWriter& write, int32_t width, int32_t height) {
  std::lock_guard lock(mutex_);
  if (!figures_.firstPictureMs) {
    figures_.firstPictureMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - started_)
                                  .count();
  }
  ++figures_.pictures;
  figures_.width = width;
  figures_.height = height;
  if (keepLastPicture_ && width > 0 && height > 0) {
    const auto rowBytes = static_cast<std::size_t>(width) * 2;
    const std::size_t stride =
        (rowBytes + kPictureRowAlignment - 1) / kPictureRowAlignment * kPictureRowAlignment;
    rows_.resize(stride * static_cast<std::size_t>(height));
    if (!write(rows_, stride, {width, height})) return;
    Picture picture{width, height,
                    std::vector<uint8_t>(rowBytes * static_cast<std::size_t>(height))};
    copyRowsIntoPacked(rows_, stride, width, height, picture.rgb565);
    lastPicture_ = std::move(picture);
  }
}

void CStreamWatcher::onAudio(const uint8_t* samples, std::size_t byteCount) {
  std::lock_guard lock(mutex_);
  figures_.audioBytes += byteCount;
  if (keepAudio_) audio_.insert(audio_.end(), samples, samples + byteCount);
}

CStreamWatcher::Figures CStreamWatcher::figures() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

std::vector<uint8_t> CStreamWatcher::audio() const {
  std::lock_guard lock(mutex_);
  return audio_;
}

std::optional<CStreamWatcher::Picture> CStreamWatcher::lastPicture() const {
  std::lock_guard lock(mutex_);
  return lastPicture_;
}

}  // namespace pocketeye
