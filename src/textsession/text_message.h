#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pocketeye {

// One message received on the text session: first line, header block and body, as UTF-8.
struct TextMessage {
  // Longer words are cut; no method or version token is that long, so a cut word never matches.
  static constexpr std::size_t kMaxWordLength = 31;
  static constexpr int32_t kNoContentLength = -1;

  std::string firstLine;  // terminator included
  std::string method;     // first word of the first line
  std::string version;    // second word
  std::string headers;    // the rest of the header block
  int32_t contentLength = kNoContentLength;
  std::string body;

  static TextMessage withFirstLine(std::string line);
};

}  // namespace pocketeye
