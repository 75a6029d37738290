// Decodes arbitrary bytes as G.726 audio, in one piece and split in two with the state kept:
// every byte gives two samples and nothing is written past them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "media/g726_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace pocketeye;
  const std::span<const uint8_t> codes(data, size);
  CG726Decoder whole;
  std::vector<int16_t> once(codes.size() * 2);
  if (whole.decode(codes, once.data()) != once.size()) __builtin_trap();

  CG726Decoder split;
  const std::size_t half = codes.size() / 2;
  std::vector<int16_t> inParts(codes.size() * 2);
  std::size_t written = split.decode(codes.first(half), inParts.data());
  written += split.decode(codes.subspan(half), inParts.data() + written);
  if (written != inParts.size() || inParts != once) __builtin_trap();
  return 0;
}
