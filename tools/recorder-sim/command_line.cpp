#include "command_line.h"

#include "protocol/framing.h"

namespace pocketeye::recorder_sim {

namespace {

uint16_t portValue(const std::string& text) {
  std::size_t consumed = 0;
  const auto number = parseDecimalInt(text, &consumed);
  if (!number || consumed != text.size() || *number < 0 || *number > 65535)
    throw UsageError("--port needs a number from 0 to 65535, not \"" + text + "\"");
  return static_cast<uint16_t>(*number);
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool haveConfig = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (i + 1 >= arguments.size())
      throw UsageError(option.starts_with("--") ? option + " needs a value"
                                                : "unexpected argument " + option);
    const std::string& value = arguments[++i];
    if (option == "--config") {
      line.configFile = value;
      haveConfig = true;
    } else if (option == "--port") {
      line.port = portValue(value);
    } else if (option == "--log") {
      line.logFile = value;
    } else {
      throw UsageError("unknown option " + option);
    }
  }
  if (!haveConfig) throw UsageError("--config is required");
  return line;
}

}  // namespace pocketeye::recorder_sim
