#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "base/outcome.h"
#include "protocol/recorder_port.h"
#include "protocol/request_format.h"

namespace pocketeye {

class ByteSource;

// Bounds of the answer bodies, checked before any memory is taken for them.
inline constexpr std::size_t kMaxSnapshotBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxProfileTextBytes = 1024 * 1024;
inline constexpr std::size_t kMaxPresetRecordBytes = 1024 * 1024;

// How an answer's body is read: its Content-Length read signed (headerInt) or unsigned
// (headerUInt), the smallest length accepted and the bound. A length outside them fails the
// request like a broken answer. A missing Content-Length counts as 0.
struct BodyRule {
  enum class Length { kSigned, kUnsigned };
  Length length;
  int64_t minBytes;
  std::size_t maxBytes;
};

inline constexpr BodyRule kSnapshotBody{BodyRule::Length::kUnsigned, 0, kMaxSnapshotBytes};
inline constexpr BodyRule kProfileTextBody{BodyRule::Length::kSigned, 0, kMaxProfileTextBytes};
// A preset answer without a record is a failure.
inline constexpr BodyRule kPresetRecordBody{BodyRule::Length::kSigned, 1, kMaxPresetRecordBytes};

// What a request does when its connection cannot be made. Most end at once; the snapshot
// request has always gone on, taken its sequence number and failed at the send, and the
// numbers the recorder sees afterwards depend on that.
enum class WithoutConnection { kEndAtOnce, kFailAtSend };

struct ExchangeOptions {
  std::optional<BodyRule> body = std::nullopt;
  WithoutConnection withoutConnection = WithoutConnection::kEndAtOnce;
};

// A status 200 answer: its header block (UTF-8) and its body bytes, if the request reads one.
struct ControlAnswer {
  std::string headers;
  std::vector<uint8_t> body;
};

// The body an answer's header block announces, read from the source by the rule. Memory is
// taken as the bytes arrive, so a length that lies costs no more than what was sent. Fails as a
// broken answer for a length outside the rule, and when the bytes do not come.
Outcome<std::vector<uint8_t>> readAnswerBody(ByteSource& source, std::string_view headers,
                                             const BodyRule& rule);

// Numbers and addresses the control requests of one session. The user-interface thread's
// worker, the pin-state poller and the snapshot fetchers send requests at the same time, each on
// a connection of its own: the client is held only while a request stores its URL and while it
// takes its sequence number and formats its text, never while a socket waits.
class CControlClient {
 public:
  // Where one request goes, as the client held it when the request began.
  struct Target {
    std::string url;
    std::string host;
    uint16_t port = kDefaultRecorderPort;
    std::string clientGuid;
  };

  // Stores the URL and its host as the previous request's, and gives the request's target.
  Target begin(const std::string& url);
  // The target of the previous request (the snapshot sends to it).
  Target storedTarget() const;
  // The request text with the target's URL and the next sequence number as its first two
  // fields.
  std::string format(const Target& target, const RequestFormat& request,
                     std::initializer_list<FormatArgument> rest);

  // One whole request on a connection of its own: connectBlocking to the target's host and
  // port, send the formatted text, read the header block with the format's time-out, require
  // status 200 after the format's version token, then read the body the options ask for. The
  // answer, or why there is none.
  Outcome<ControlAnswer> exchange(const Target& target, const RequestFormat& request,
                                  std::initializer_list<FormatArgument> rest,
                                  const ExchangeOptions& options = {});

  // Counter 0, host and URL empty, port 5150: a new connection's state.
  void reset();
  void setPort(uint16_t port);
  void setClientGuid(const std::string& guid);
  int32_t nextSequence() const;

 private:
  Target targetHeld() const REQUIRES(mutex_);

  mutable Mutex mutex_;
  int32_t sequence_ GUARDED_BY(mutex_) = 0;
  std::string host_ GUARDED_BY(mutex_);
  std::string url_ GUARDED_BY(mutex_);
  uint16_t port_ GUARDED_BY(mutex_) = kDefaultRecorderPort;
  std::string clientGuid_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
