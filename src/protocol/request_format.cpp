#include "protocol/request_format.h"

#include <stdexcept>

#include "base/utf8.h"

namespace pocketeye {

namespace {

std::string fieldText(char field, const FormatArgument& argument) {
  if (field == 's' && std::holds_alternative<std::string_view>(argument)) {
    return std::string(std::get<std::string_view>(argument));
  }
  if (field == 'd' && std::holds_alternative<int32_t>(argument)) {
    return std::to_string(std::get<int32_t>(argument));
  }
  if (field == 'u' && std::holds_alternative<uint32_t>(argument)) {
    return std::to_string(std::get<uint32_t>(argument));
  }
  throw std::logic_error(std::string("request field %") + field + " given a wrong argument");
}

}  // namespace

std::string formatRequest(std::string_view format, std::span<const FormatArgument> arguments) {
  std::string text;
  auto argument = arguments.begin();
  for (std::size_t pos = 0; pos < format.size(); ++pos) {
    if (format[pos] != '%') {
      text.push_back(format[pos]);
      continue;
    }
    if (++pos == format.size() || argument == arguments.end()) {
      throw std::logic_error("request format and arguments do not match");
    }
    text += fieldText(format[pos], *argument++);
  }
  if (argument != arguments.end()) throw std::logic_error("request given too many arguments");
  return truncateToCodePoints(text, kMaxRequestCharacters);
}

}  // namespace pocketeye
