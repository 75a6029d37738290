#include "zasp_request.h"

#include <algorithm>

#include "protocol/framing.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The text up to the separator, and the rest after it (empty when there is no separator).
std::pair<std::string_view, std::string_view> splitAt(std::string_view text,
                                                      std::string_view separator) {
  const auto found = text.find(separator);
  if (found == std::string_view::npos) return {text, {}};
  return {text.substr(0, found), text.substr(found + separator.size())};
}

}  // namespace

ZaspRequest ZaspRequest::parse(std::string_view headerBlock) {
  ZaspRequest request;
  auto [requestLine, rest] = splitAt(headerBlock, kLineEnd);
  request.parseRequestLine(requestLine);
  while (!rest.empty()) {
    const auto [line, next] = splitAt(rest, kLineEnd);
    // The empty lines of the terminator end the block.
    if (!line.empty()) request.parseHeaderLine(line);
    rest = next;
  }
  return request;
}

std::optional<std::string> ZaspRequest::header(std::string_view name) const {
  for (const auto& [lineName, value] : headers_) {
    if (lineName == name) return value;
  }
  return std::nullopt;
}

std::optional<uint32_t> ZaspRequest::numberHeader(std::string_view name) const {
  const auto text = header(name);
  return text ? wholeDecimalNumber(*text) : std::nullopt;
}

void ZaspRequest::parseRequestLine(std::string_view line) {
  const auto [method, afterMethod] = splitAt(line, " ");
  const auto [url, version] = splitAt(afterMethod, " ");
  method_ = method;
  url_ = url;
  version_ = version;
}

void ZaspRequest::parseHeaderLine(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) {
    headers_.emplace_back(std::string(line), std::nullopt);
    return;
  }
  std::string_view value = line.substr(colon + 1);
  value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
  headers_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
}

std::optional<uint32_t> wholeDecimalNumber(std::string_view text) {
  std::size_t consumed = 0;
  const auto number = parseDecimalUInt(text, &consumed);
  if (!number || consumed != text.size()) return std::nullopt;
  return number;
}

}  // namespace pocketeye::recorder_sim
