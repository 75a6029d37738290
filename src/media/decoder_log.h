#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pocketeye {

// The log of decoding errors ("decerr.log"): one line per entry, readable by its user only
// (0600), kept to a bounded size: an entry that would take the file past
// kMaxDecoderLogBytes first moves it to "<name>.1" (replacing the older one) and starts a new
// one. It says what helps a user find the fault, never bytes of the stream.
inline constexpr std::size_t kMaxDecoderLogBytes = 1024 * 1024;

// Where decoding errors are appended. Set once at start-up; until then the default below.
void setDecoderLogPath(const std::filesystem::path& path);
std::filesystem::path decoderLogPath();

// $XDG_STATE_HOME/pocketeye/decerr.log, or ~/.local/state/pocketeye/decerr.log.
std::filesystem::path defaultDecoderLogPath();

// The old file a rotation keeps: "<path>.1".
std::filesystem::path previousDecoderLogPath(const std::filesystem::path& path);

// Appends "[<asctime without its line end>] <stream>: <message>: <error>" and a line end:
// the stream as "channel 3, H264 352x288", the decoder's message for the chunk, and what went
// wrong. Entries of all threads are serialised; a log that cannot be written is skipped
// silently. Control characters in the texts are written as '?', so that a line stays a line.
void logDecodeError(std::string_view stream, std::string_view message, std::string_view error);

// How many decoding errors this process has logged, written or not.
uint64_t decodeErrorCount();

}  // namespace pocketeye
