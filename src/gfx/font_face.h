#pragma once

#include <filesystem>

namespace pocketeye {

// The font file that stands for a face name, and whether that file itself is bold and italic
// (when it is not, the weight or slant asked for is made by the renderer).
struct FontFace {
  std::filesystem::path file;
  long index = 0;  // face within a collection file
  bool bold = false;
  bool italic = false;
};

}  // namespace pocketeye
