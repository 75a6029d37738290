#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pocketeye {

class CTcpSocket;

// An answer that breaks the protocol's rules (too large, malformed). Requests treat it like a
// broken connection.
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kHeaderTerminator = "\r\n\r\n";
inline constexpr std::size_t kMaxHeaderBlockBytes = 64 * 1024;
inline constexpr std::string_view kVersion1Token = "ZASP/1.0";
inline constexpr std::string_view kVersion2Token = "ZASP/2.0";
// Answer bodies are read with this time-out per receive call.
inline constexpr uint32_t kBodyReceiveTimeoutMs = 5000;

// Reads one byte at a time, with the time-out per byte, until the text ends with the
// terminator, dropping zero bytes; returns the block as UTF-8, terminator included. Never reads
// past the terminator. Throws SocketError on time-out or close, ProtocolError past the bound.
std::string readHeaderBlock(CTcpSocket& socket, std::string_view terminator, uint32_t timeoutMs,
                            std::size_t maxBytes = kMaxHeaderBlockBytes);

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

}  // namespace pocketeye
