#pragma once

#include <cstdint>
#include <span>

namespace pocketeye {

// RC4 over the data in place: key scheduling over 256 state bytes with the key repeated, no
// key-stream bytes discarded. Enciphering and deciphering are the same operation.
void rc4Transform(std::span<const uint8_t> key, std::span<uint8_t> data);

}  // namespace pocketeye
