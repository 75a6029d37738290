#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pocketeye {

// What one TEXTTRANSACTION message says, read from its headers and body.
struct TransactionUpdate {
  uint32_t posId = 0;
  uint32_t cameraId = 0;
  int32_t displayTimeout = 0;
  uint32_t completeTransaction = 1;
  uint32_t useDefaultRect = 1;
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t left = 0;
  int32_t right = 0;
  uint32_t codePage = 0;
  std::string text;

  // Headers that are missing keep the defaults above.
  static TransactionUpdate fromMessage(std::string_view headers, std::string body);

  bool isComplete() const { return completeTransaction == 1; }
};

}  // namespace pocketeye
