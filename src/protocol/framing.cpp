#include "protocol/framing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>

#include "base/code_page.h"
#include "net/byte_source.h"
#include "net/socket_error.h"

namespace pocketeye {

namespace {

constexpr std::size_t kBytesPerKiB = 1024;

// Whole milliseconds left until the time, 0 once it has come.
uint32_t millisecondsUntil(std::chrono::steady_clock::time_point time) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(time - std::chrono::steady_clock::now());
  return static_cast<uint32_t>(std::max<int64_t>(left.count(), 0));
}

}  // namespace

Failure brokenAnswer(std::string text) {
  return Failure::of(Failure::Kind::kAnswer, "", std::move(text));
}

std::string sizeText(std::size_t bytes) {
  if (bytes >= kBytesPerKiB && bytes % kBytesPerKiB == 0) {
    return std::to_string(bytes / kBytesPerKiB) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

Outcome<std::string> readHeaderBlock(ByteSource& source, std::string_view terminator,
                                     uint32_t timeoutMs, const HeaderBlockLimits& limits) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.deadlineMs);
  std::string bytes;
  std::size_t received = 0;
  // The terminator is ASCII, and in every code page the device may use ASCII bytes stand for
  // themselves, so testing the raw bytes gives the answer that decoding after each byte would.
  while (!bytes.ends_with(terminator)) {
    if (received >= limits.maxBytes) {
      return brokenAnswer("header block over " + sizeText(limits.maxBytes));
    }
    const uint32_t left = millisecondsUntil(deadline);
    const auto notInTime = [&] {
      return brokenAnswer("header block not complete within " + durationText(limits.deadlineMs));
    };
    if (left == 0) return notInTime();
    std::array<uint8_t, 1> byte{};
    if (Outcome<void> read = source.receiveExact(byte, std::min(timeoutMs, left)); !read) {
      if (read.failure().systemError == ETIMEDOUT && left <= timeoutMs) return notInTime();
      return std::move(read).failure();
    }
    ++received;
    if (byte[0] != 0) bytes.push_back(static_cast<char>(byte[0]));
  }
  return fromDeviceText(bytes);
}

namespace {

bool isCSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The magnitude and sign of a %d/%u style number; the value wraps modulo 2^32.
std::optional<uint32_t> parseWrapped(std::string_view text, std::size_t* consumed) {
  std::size_t pos = 0;
  while (pos < text.size() && isCSpace(text[pos]))
    ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t firstDigit = pos;
  uint32_t value = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    value = value * 10u + static_cast<uint32_t>(text[pos] - '0');
    ++pos;
  }
  if (pos == firstDigit) return std::nullopt;
  if (consumed != nullptr) *consumed = pos;
  return negative ? 0u - value : value;
}

// The text after the first occurrence of name, or nothing.
std::optional<std::string_view> afterName(std::string_view headers, std::string_view name) {
  const auto found = headers.find(name);
  if (found == std::string_view::npos) return std::nullopt;
  return headers.substr(found + name.size());
}

std::string valueUpTo(std::string_view rest, std::string_view stops) {
  const auto start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  rest.remove_prefix(start);
  return std::string(rest.substr(0, rest.find_first_of(stops)));
}

}  // namespace

std::optional<int32_t> parseDecimalInt(std::string_view text, std::size_t* consumed) {
  const auto value = parseWrapped(text, consumed);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::optional<uint32_t> parseDecimalUInt(std::string_view text, std::size_t* consumed) {
  return parseWrapped(text, consumed);
}

bool headerInt(std::string_view headers, std::string_view name, int32_t& value) {
  const auto rest = afterName(headers, name);
  if (!rest) return false;
  const auto number = parseDecimalInt(*rest);
  value = number.value_or(0);
  return number.has_value();
}

bool headerUInt(std::string_view headers, std::string_view name, uint32_t& value) {
  const auto rest = afterName(headers, name);
  if (!rest) return false;
  const auto number = parseDecimalUInt(*rest);
  value = number.value_or(0);
  return number.has_value();
}

bool headerText(std::string_view headers, std::string_view name, std::string& value) {
  const auto rest = afterName(headers, name);
  if (!rest) return false;
  value = valueUpTo(*rest, "\r\n");
  return true;
}

bool headerToken(std::string_view headers, std::string_view name, std::string& value) {
  const auto rest = afterName(headers, name);
  if (!rest) return false;
  value = valueUpTo(*rest, "\r\n ;");
  return true;
}

bool hostFromUrl(std::string_view url, std::string& host) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) {
    host.clear();
    return false;
  }
  const std::string_view rest = url.substr(scheme + 3);
  host = std::string(rest.substr(0, rest.find('/')));
  return true;
}

std::optional<int32_t> answerStatus(std::string_view headers, std::string_view versionToken) {
  const auto rest = afterName(headers, versionToken);
  if (!rest) return std::nullopt;
  return parseDecimalInt(*rest);
}

}  // namespace pocketeye
