#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/outcome.h"

namespace pocketeye {

class ByteSource;

// An answer that breaks the protocol's rules (too large, malformed), in the text's words.
// Requests treat it like a broken connection.
Failure brokenAnswer(std::string text);

inline constexpr std::string_view kHeaderTerminator = "\r\n\r\n";
// The bounds of every header block, whatever the per-byte time-out: its size counts every
// byte received, dropped zero bytes included, and the whole block must arrive within the
// deadline, so that neither a flood nor a trickle holds a request for longer.
inline constexpr std::size_t kMaxHeaderBlockBytes = 64 * 1024;
inline constexpr uint32_t kHeaderBlockDeadlineMs = 60 * 1000;
inline constexpr std::string_view kVersion1Token = "ZASP/1.0";
inline constexpr std::string_view kVersion2Token = "ZASP/2.0";
// Answer bodies are read with this time-out per receive call.
inline constexpr uint32_t kBodyReceiveTimeoutMs = 5000;

struct HeaderBlockLimits {
  std::size_t maxBytes = kMaxHeaderBlockBytes;
  uint32_t deadlineMs = kHeaderBlockDeadlineMs;
};

// Reads one byte at a time, with the time-out per byte, until the text ends with the
// terminator, dropping zero bytes; returns the block as UTF-8, terminator included. Never reads
// past the terminator. Fails on a per-byte time-out or a close, and as a broken answer past the
// size bound or the deadline.
Outcome<std::string> readHeaderBlock(ByteSource& source, std::string_view terminator,
                                     uint32_t timeoutMs, const HeaderBlockLimits& limits = {});

// Header lookup: the first occurrence of the name (colon included) anywhere in the text.
// Not found: false, and the out value is left alone.
bool headerInt(std::string_view headers, std::string_view name, int32_t& value);
bool headerUInt(std::string_view headers, std::string_view name, uint32_t& value);
bool headerText(std::string_view headers, std::string_view name, std::string& value);
bool headerToken(std::string_view headers, std::string_view name, std::string& value);

// The characters after the first "://" up to the next "/"; false without "://".
bool hostFromUrl(std::string_view url, std::string& host);

// The number after the first occurrence of the version token; nothing when either is missing.
std::optional<int32_t> answerStatus(std::string_view headers, std::string_view versionToken);

// Decimal parsing in the manner of %d and %u: leading white space (line ends included) is
// skipped, a sign is accepted, at least one digit is needed. Values wrap modulo 2^32.
std::optional<int32_t> parseDecimalInt(std::string_view text, std::size_t* consumed = nullptr);
std::optional<uint32_t> parseDecimalUInt(std::string_view text, std::size_t* consumed = nullptr);

// "64 KiB", "100 bytes": a size as failure texts give it.
std::string sizeText(std::size_t bytes);

}  // namespace pocketeye
