#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_peer.h"

namespace pocketeye::testing {

// The recorder's side of the stream requests on loopback: answers each request by its method,
// writes down every request head, and keeps the connection of a SETUP it answered with 200 open
// as the media connection.
class ScriptedRecorder {
 public:
  static constexpr uint32_t kServerSession = 4242;

  // A description of the given bytes as a DESCRIBE answer.
  static std::string describeAnswer(const std::string& description);

  ScriptedRecorder();
  ~ScriptedRecorder();

  // The answer to every later request whose request line starts with the method; an empty
  // answer closes the connection without a word.
  void setAnswer(const std::string& method, std::string answer);

  uint16_t port() const { return peer_->port(); }
  int connections() const { return peer_->connections(); }
  std::vector<std::string> requests() const;
  // The recorder's end of the media connection; -1 before a SETUP was answered with 200.
  int mediaHandle() const;

 private:
  void serve(int handle);

  mutable std::mutex mutex_;
  std::map<std::string, std::string> answers_;  // guarded by mutex_
  std::vector<std::string> requests_;           // guarded by mutex_
  std::vector<int> mediaHandles_;               // guarded by mutex_
  std::unique_ptr<LoopbackPeer> peer_;          // made last: its thread uses the members above
};

}  // namespace pocketeye::testing
