#include "zasp_answer.h"

#include "base/code_page.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

ZaspAnswer::ZaspAnswer(int32_t status, std::string statusLine)
    : status_(status), head_(toDeviceText(statusLine)) {
  head_ += kLineEnd;
}

ZaspAnswer::ZaspAnswer(std::string_view versionToken, int32_t status)
    : ZaspAnswer(status, std::string(versionToken) + " " + std::to_string(status) + " " +
                             std::string(reasonPhrase(status))) {}

ZaspAnswer ZaspAnswer::withStatusLine(std::string_view statusLine, int32_t status) {
  return ZaspAnswer(status, std::string(statusLine));
}

void ZaspAnswer::add(std::string_view name, std::string_view value) {
  addLine(toDeviceText(name), toDeviceText(value));
}

void ZaspAnswer::add(std::string_view name, int64_t value) {
  add(name, std::to_string(value));
}

void ZaspAnswer::addBytes(std::string_view name, std::string_view deviceValue) {
  addLine(toDeviceText(name), deviceValue);
}

void ZaspAnswer::setBody(std::vector<uint8_t> body) {
  body_ = std::move(body);
}

std::string ZaspAnswer::bytes() const {
  std::string out = head_;
  out += kLineEnd;
  out.append(body_.begin(), body_.end());
  return out;
}

std::string_view ZaspAnswer::reasonPhrase(int32_t status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 454:
      return "Session Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

void ZaspAnswer::addLine(std::string_view deviceName, std::string_view deviceValue) {
  head_ += deviceName;
  head_ += ": ";
  head_ += deviceValue;
  head_ += kLineEnd;
}

}  // namespace pocketeye::recorder_sim
