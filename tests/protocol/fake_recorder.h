#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "call_log.h"
#include "support/loopback_peer.h"

namespace pocketeye::testing {

// Plays a recorder on loopback: answers each request with the answer scripted for its method
// and keeps every request head it received, in order.
class FakeRecorder {
 public:
  static constexpr const char* kNotFound = "ZASP/1.0 404 Not Found\r\n\r\n";

  // Every request's method also goes to the log, when there is one.
  explicit FakeRecorder(std::shared_ptr<CallLog> log = nullptr);

  // The whole answer (header block and body) to every later request with this method.
  void answer(const std::string& method, std::string answer);

  uint16_t port() const { return peer_.port(); }
  int connections() const { return peer_.connections(); }
  std::vector<std::string> requests() const;
  std::vector<std::string> methods() const;
  // The head of the last request, or empty.
  std::string lastRequest() const;

 private:
  void serve(int handle);

  const std::shared_ptr<CallLog> log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> answers_;  // guarded by mutex_
  std::vector<std::string> requests_;           // guarded by mutex_
  LoopbackPeer peer_;                           // last: serves only once the rest exists
};

// An answer with its Content-Length.
std::string answerWithBody(const std::string& statusLine, const std::string& headers,
                           const std::string& body);

}  // namespace pocketeye::testing
