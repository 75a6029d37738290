#include "windowing/ui_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace pocketeye {
namespace {

int traceFile = -1;

void writeLine(const nlohmann::json& event) {
  if (traceFile < 0) return;
  // Invalid UTF-8 from a recorder's text is replaced rather than thrown on.
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line.push_back('\n');
  // One write per line: O_APPEND keeps lines whole even when a reader tails the file.
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t written = ::write(traceFile, rest.data(), rest.size());
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

bool CUiTrace::open(const std::filesystem::path& file) {
  close();
  traceFile = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return traceFile >= 0;
}

void CUiTrace::close() {
  if (traceFile >= 0) ::close(traceFile);
  traceFile = -1;
}

bool CUiTrace::enabled() {
  return traceFile >= 0;
}

void CUiTrace::dialogShown(int templateId) {
  writeLine({{"event", "dialog"}, {"template", templateId}, {"state", "shown"}});
}

void CUiTrace::dialogEnded(int templateId, int result) {
  writeLine(
      {{"event", "dialog"}, {"template", templateId}, {"state", "ended"}, {"result", result}});
}

void CUiTrace::messageBox(std::string_view text, std::string_view caption, std::string_view icon) {
  writeLine({{"event", "messageBox"}, {"text", text}, {"caption", caption}, {"icon", icon}});
}

void CUiTrace::tabs(std::string_view set) {
  writeLine({{"event", "tabs"}, {"set", set}});
}

void CUiTrace::tab(int index) {
  writeLine({{"event", "tab"}, {"index", index}});
}

void CUiTrace::focus(int templateId, int controlId) {
  writeLine({{"event", "focus"}, {"template", templateId}, {"control", controlId}});
}

void CUiTrace::text(int templateId, int controlId, std::string_view text) {
  writeLine({{"event", "text"}, {"template", templateId}, {"control", controlId}, {"text", text}});
}

void CUiTrace::mode(int templateId, int controlId, int mode) {
  writeLine({{"event", "mode"}, {"template", templateId}, {"control", controlId}, {"mode", mode}});
}

void CUiTrace::screenshot(const std::filesystem::path& file) {
  writeLine({{"event", "screenshot"}, {"file", file.string()}});
}

void CUiTrace::menu(const std::vector<std::string>& items) {
  writeLine({{"event", "menu"}, {"items", items}});
}

void CUiTrace::state(std::string_view name, bool on) {
  writeLine({{"event", "state"}, {"name", name}, {"on", on}});
}

void CUiTrace::zoom(double zoom, int left, int top, int right, int bottom) {
  writeLine({{"event", "zoom"}, {"zoom", zoom}, {"shown", {left, top, right, bottom}}});
}

}  // namespace pocketeye
