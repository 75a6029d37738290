/*
 * Decodes and encodes UTF-8, putting kReplacementCharacter in place of whatever is not valid.
 * decodeOne is the one place that judges a sequence; decoding, counting and truncating all advance
 * by the length it reports, so they agree on where each character ends.
 */
#include "base/utf8.h"

namespace pocketeye {

namespace {

// Length of the sequence a lead byte starts, or 0 when the byte cannot start one.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only values past 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes one sequence at text[pos]; returns the code point and sets length to the bytes used.
char32_t decodeOne(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  // Every failure below leaves the length at 1, so callers always move on and the next byte is
  // tried as a lead of its own.
  length = 1;
  const std::size_t expected = sequenceLength(lead);
  if (expected == 0) return kReplacementCharacter;
  if (expected == 1) return lead;
  if (pos + expected > text.size()) return kReplacementCharacter;
  // The shift masks off the length bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC starts
  // as 2, then becomes 0x82 and 0x20AC.
  char32_t value = lead & (0x7F >> expected);
  for (std::size_t i = 1; i < expected; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if (!isContinuation(next)) return kReplacementCharacter;
    value = (value << 6) | (next & 0x3F);
  }
  // Two-byte forms need no check here, as a lead of at least 0xC2 already gives 0x80 or more.
  const bool overlong = (expected == 3 && value < 0x800) || (expected == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return kReplacementCharacter;
  length = expected;
  return value;
}

}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> result;
  // A code point uses at least one byte, so this is enough room.
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t length = 0;
    result.push_back(decodeOne(text, pos, length));
    pos += length;
  }
  return result;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = kReplacementCharacter;
  }
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    // The reverse of decodeOne: 0x20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::string encodeUtf8(const std::vector<char32_t>& codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (const char32_t codePoint : codePoints)
    appendUtf8(out, codePoint);
  return out;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t length = 0;
    decodeOne(text, pos, length);
    pos += length;
    ++count;
  }
  return count;
}

// Copies the original bytes, so an invalid byte counts as one code point and is kept, not
// replaced. The cut never falls inside a valid sequence.
std::string truncateToCodePoints(std::string_view text, std::size_t maxCodePoints) {
  std::size_t pos = 0;
  for (std::size_t count = 0; count < maxCodePoints && pos < text.size(); ++count) {
    std::size_t length = 0;
    decodeOne(text, pos, length);
    pos += length;
  }
  return std::string(text.substr(0, pos));
}

}  // namespace pocketeye
