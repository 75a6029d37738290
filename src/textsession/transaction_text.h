#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pocketeye {

// The transaction text of one camera, as the last TEXTTRANSACTION for it left it.
struct TransactionText {
  uint32_t posId = 0;
  uint32_t cameraId = 0;              // the record's key
  std::string text;                   // UTF-8
  std::optional<int64_t> shownSince;  // clock seconds; set when a complete transaction arrives
  int32_t displayTimeout = 0;         // seconds; 0 or less: no expiry
  int32_t lineCount = 0;              // CR LF separated lines; an empty text counts 1
  bool complete = true;
  int32_t useDefaultRect = 1;
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t left = 0;
  int32_t right = 0;
  uint32_t codePage = 0;

  bool operator==(const TransactionText&) const = default;
};

}  // namespace pocketeye
