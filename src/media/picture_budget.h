#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/mutex.h"
#include "media/picture_size.h"

namespace pocketeye {

// The memory that the channels' decoded pictures and surfaces may take together. Each stream
// holds a share, sized for the pictures it decodes; a share that would take more than is left
// is refused, and that stream decodes nothing until a share of its size fits.
//
// Any thread; its lock is a leaf.
class CPictureBudget {
 public:
  // Leaves the client well below 2 GB with sixteen streams that claim the largest pictures.
  static constexpr std::size_t kDefaultBytes = std::size_t{1536} << 20;

  // One stream's part of the budget, given back when it goes.
  class Share {
   public:
    explicit Share(CPictureBudget& budget) : budget_(budget) {}
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // The share becomes what pictures of the size take; false, with the share as it was, when
    // that does not fit beside the others'.
    bool resize(PictureSize size);
    // The size the share was last made for, if any.
    std::optional<PictureSize> size() const { return size_; }
    std::size_t budgetBytes() const { return budget_.bytes(); }

   private:
    CPictureBudget& budget_;
    std::size_t bytes_ = 0;
    std::optional<PictureSize> size_;
  };

  explicit CPictureBudget(std::size_t bytes = kDefaultBytes);

  // What pictures of the size take in a stream: the decoder's pictures at that size, and the
  // surfaces the engine writes them into at the size they are shown.
  static std::size_t bytesFor(PictureSize size);

  void setBytes(std::size_t bytes);
  std::size_t bytes() const;
  std::size_t taken() const;

 private:
  bool change(std::size_t from, std::size_t to);

  mutable Mutex mutex_;
  std::size_t bytes_ GUARDED_BY(mutex_);
  std::size_t taken_ GUARDED_BY(mutex_) = 0;
};

}  // namespace pocketeye
