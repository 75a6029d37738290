#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace pocketeye {

// Where decoding errors are appended. Set once at start-up; until then the default below.
void setDecoderLogPath(const std::filesystem::path& path);
std::filesystem::path decoderLogPath();

// $XDG_STATE_HOME/pocketeye/decerr.log, or ~/.local/state/pocketeye/decerr.log.
std::filesystem::path defaultDecoderLogPath();

// Appends "[<asctime without its line end>] <message>", then, when data is given, its first
// 64 bytes as "%02X " each and a line end. Entries of all threads are serialised; a log that
// cannot be written is skipped silently.
void logDecodeError(std::string_view message, std::span<const uint8_t> data = {});

}  // namespace pocketeye
