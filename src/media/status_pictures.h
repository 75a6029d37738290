#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "media/picture_size.h"
#include "media/still_picture_decoder.h"

namespace pocketeye {

class Settings;

// Where the status pictures are looked for: first the primary folder, then the fallback (the
// original looked in the program's skin folder, then on the storage card).
struct StatusPictureFolders {
  std::filesystem::path primary;
  std::filesystem::path fallback;  // empty: none
};

// The five pictures a channel shows instead of video: "Disconnect" (index 0) and the four
// frames of the "Connecting" animation (1 to 4). Each is decoded once, on first use, and then
// reused; one that cannot be read or decoded is tried again on the next use.
class CStatusPictures {
 public:
  static constexpr int32_t kCount = 5;
  static constexpr int32_t kDisconnect = 0;
  static constexpr std::size_t kBufferBytes = 315104;
  // More would be a picture of a size no status picture has; the reading stops here.
  static constexpr std::size_t kMaxFileBytes = 8000;

  struct Picture {
    std::vector<uint16_t> pixels;  // RGB565, rows top to bottom
    PictureSize size;              // 0 x 0 until decoded

    bool loaded() const { return size.width > 0 && size.height > 0; }
  };

  explicit CStatusPictures(StatusPictureFolders folders);

  // skin/ next to the executable (or, installed, the installation's share/pocketeye/skin), then
  // the statusPictureFolder setting.
  static StatusPictureFolders defaultFolders(const Settings& settings);
  static std::string fileName(int32_t index);

  // The picture, loaded if it is not yet; nothing while it cannot be loaded or for an index
  // outside 0..4. The caller serialises the calls.
  const Picture* picture(int32_t index, CStillPictureDecoder& decoder);

 private:
  std::vector<uint8_t> readFile(const std::string& name) const;

  const StatusPictureFolders folders_;
  std::array<Picture, kCount> pictures_{};
};

}  // namespace pocketeye
