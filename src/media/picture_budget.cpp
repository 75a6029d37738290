#include "media/picture_budget.h"

#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

// The pictures a decoder holds at once: the one it decodes into, those it refers to, and the
// one held for writing.
constexpr std::size_t kDecoderPictures = 4;
constexpr std::size_t kDecoderBytesPerTwoPixels = 3;  // 4:2:0
// A channel's surface, the one waiting behind it, and those written ahead of their time.
constexpr std::size_t kSurfaces = 4;
constexpr std::size_t kSurfaceBytesPerPixel = 2;

std::size_t pixelsOf(PictureSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

}  // namespace

CPictureBudget::Share::~Share() {
  budget_.change(bytes_, 0);
}

bool CPictureBudget::Share::resize(PictureSize size) {
  const std::size_t bytes = bytesFor(size);
  if (!budget_.change(bytes_, bytes)) return false;
  bytes_ = bytes;
  size_ = size;
  return true;
}

CPictureBudget::CPictureBudget(std::size_t bytes) : bytes_(bytes) {}

std::size_t CPictureBudget::bytesFor(PictureSize size) {
  return kDecoderPictures * pixelsOf(size) * kDecoderBytesPerTwoPixels / 2 +
         kSurfaces * pixelsOf(shownPictureSize(size)) * kSurfaceBytesPerPixel;
}

void CPictureBudget::setBytes(std::size_t bytes) {
  MutexLock lock(mutex_);
  bytes_ = bytes;
}

std::size_t CPictureBudget::bytes() const {
  MutexLock lock(mutex_);
  return bytes_;
}

std::size_t CPictureBudget::taken() const {
  MutexLock lock(mutex_);
  return taken_;
}

// Shrinking always fits; growing only into what is left.
bool CPictureBudget::change(std::size_t from, std::size_t to) {
  MutexLock lock(mutex_);
  const std::size_t others = taken_ - from;
  if (to > from && to > bytes_ - std::min(others, bytes_)) return false;
  taken_ = others + to;
  return true;
}

}  // namespace pocketeye
