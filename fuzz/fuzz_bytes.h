#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/byte_reader.h"
#include "protocol/framing.h"

namespace pocketeye::fuzz {

// The input as a connection would deliver it: a header block and what follows it.
struct Answer {
  std::string headers;
  CByteReader rest;
};

// Nothing when the input holds no complete header block.
inline std::optional<Answer> answerFrom(const uint8_t* data, std::size_t size) {
  CByteReader reader(std::span(data, size));
  Outcome<std::string> headers = readHeaderBlock(reader, kHeaderTerminator, 0);
  if (!headers) return std::nullopt;
  const std::size_t consumed = size - reader.remaining();
  return Answer{std::move(*headers), CByteReader(std::span(data + consumed, size - consumed))};
}

inline std::string_view textOf(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pocketeye::fuzz
