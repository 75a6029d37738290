#include "fake_recorder.h"

#include "protocol/framing.h"

namespace pocketeye::testing {

FakeRecorder::FakeRecorder(std::shared_ptr<CallLog> log)
    : log_(std::move(log)), peer_([this](int handle) { serve(handle); }) {}

void FakeRecorder::answer(const std::string& method, std::string answer) {
  std::lock_guard lock(mutex_);
  answers_[method] = std::move(answer);
}

std::vector<std::string> FakeRecorder::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> FakeRecorder::methods() const {
  std::vector<std::string> methods;
  for (const std::string& head : requests())
    methods.push_back(head.substr(0, head.find(' ')));
  return methods;
}

std::string FakeRecorder::lastRequest() const {
  const auto all = requests();
  return all.empty() ? std::string() : all.back();
}

void FakeRecorder::serve(int handle) {
  const std::string head = readRequestHead(handle);
  if (head.empty()) return;
  const std::string method = head.substr(0, head.find(' '));
  if (method == "USERLOGIN") {
    int32_t passwordLength = 0;
    headerInt(head, "Password-Length:", passwordLength);
    readBytes(handle, static_cast<std::size_t>(passwordLength));
  }
  if (log_) log_->add("recorder " + method);
  std::string answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
    const auto scripted = answers_.find(method);
    answer = scripted != answers_.end() ? scripted->second : kNotFound;
  }
  writeAll(handle, answer);
}

std::string answerWithBody(const std::string& statusLine, const std::string& headers,
                           const std::string& body) {
  return statusLine + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

}  // namespace pocketeye::testing
