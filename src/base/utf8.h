#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Splits UTF-8 text into code points; a malformed sequence becomes one U+FFFD and decoding
// resumes at the next byte that can start a sequence.
std::vector<char32_t> decodeUtf8(std::string_view text);

void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(const std::vector<char32_t>& codePoints);

// Lengths "in characters" of the original wide text are lengths in code points here.
std::size_t codePointCount(std::string_view text);

// The first maxCodePoints code points of the text.
std::string truncateToCodePoints(std::string_view text, std::size_t maxCodePoints);

}  // namespace pocketeye
