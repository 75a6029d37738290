#include "media/scripted_recorder.h"

#include <unistd.h>

#include "media/media_packet_bytes.h"

namespace pocketeye::testing {

namespace {

const std::string kOk = "ZASP/2.0 200 OK\r\n\r\n";

}  // namespace

std::string ScriptedRecorder::describeAnswer(const std::string& description) {
  return "ZASP/2.0 200 OK\r\nContent-Length: " + std::to_string(description.size()) + "\r\n\r\n" +
         description;
}

ScriptedRecorder::ScriptedRecorder()
    : answers_{{"DESCRIBE", describeAnswer(descriptionBytes("H264", 352, 240))},
               {"SETUP",
                "ZASP/2.0 200 OK\r\nSession: " + std::to_string(kServerSession) + "\r\n\r\n"},
               {"PLAY", kOk},
               {"ENABLEAUDIOVIDEO", kOk}},
      peer_(std::make_unique<LoopbackPeer>([this](int handle) { serve(handle); })) {}

ScriptedRecorder::~ScriptedRecorder() {
  peer_.reset();
  for (const int handle : mediaHandles_)
    ::close(handle);
}

void ScriptedRecorder::setAnswer(const std::string& method, std::string answer) {
  std::lock_guard lock(mutex_);
  answers_[method] = std::move(answer);
}

std::vector<std::string> ScriptedRecorder::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int ScriptedRecorder::mediaHandle() const {
  std::lock_guard lock(mutex_);
  return mediaHandles_.empty() ? -1 : mediaHandles_.back();
}

void ScriptedRecorder::serve(int handle) {
  const std::string head = readRequestHead(handle);
  // A client that connects and goes away without a request.
  if (head.empty()) return;
  const std::string method = head.substr(0, head.find(' '));
  std::string answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
    answer = answers_[method];
    // The peer closes the handle it gave us; a duplicate keeps the connection open.
    if (method == "SETUP" && answer.starts_with(kOk.substr(0, 13))) {
      mediaHandles_.push_back(::dup(handle));
    }
  }
  writeAll(handle, answer);
}

}  // namespace pocketeye::testing
