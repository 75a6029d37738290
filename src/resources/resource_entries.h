#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pocketeye {

// The kinds of built-in resource. Png: an 8-bit RGBA skin image; Png2x and Png3x: the same image
// drawn at two and three times its size, under the same number. Bitmap: a BMP file (file header,
// 40-byte info header, 32 bits per pixel). Dialog: a dialog template in our text format
// (dialog_template.h). String: UTF-8 text. Menu: a menu in our text format. Ceux: the shell's
// markers, addressed by name. Icon: the program's icon as a square PNG, numbered by its side.
enum class ResourceType : std::uint8_t {
  Png,
  Bitmap,
  Dialog,
  String,
  Menu,
  Ceux,
  Png2x,
  Png3x,
  Icon
};

// One embedded file: numbered (name empty) or named (number -1).
struct ResourceEntry {
  ResourceType type;
  int number;
  std::string_view name;
  std::span<const std::uint8_t> data;
};

// Every resource the build embedded, generated from resources/.
std::span<const ResourceEntry> embeddedResources();

}  // namespace pocketeye
