#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pocketeye {

// The JPEG with its entropy coding done again under the standard Huffman tables, its
// coefficients untouched, so that nothing of the picture changes: RTP's JPEG payload carries
// no Huffman tables, and a client rebuilds the picture with the standard ones. Nothing for data
// that is not a JPEG libjpeg reads.
std::optional<std::vector<uint8_t>> withStandardHuffmanTables(std::span<const uint8_t> jpeg);

}  // namespace pocketeye
