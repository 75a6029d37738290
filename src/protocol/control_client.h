#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/mutex.h"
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

// The answer of a request, or why there is none.
struct ControlOutcome {
  std::optional<ControlAnswer> answer;
  Failure failure;
};

// The body an answer's header block announces, read from the source by the rule. Memory is
// taken as the bytes arrive, so a length that lies costs no more than what was sent. Throws
// ProtocolError for a length outside the rule, SocketError when the bytes do not come.
std::vector<uint8_t> readAnswerBody(ByteSource& source, std::string_view headers,
                                    const BodyRule& rule);

// Numbers and addresses the control requests of one session. A request holds the client for
// its whole length, so the user-interface thread and the pin-state poller never interleave.
class CControlClient {
 public:
  // The client, locked for one request.
  class Request {
   public:
    const std::string& url() const {
      held();
      return client_->url_;
    }
    const std::string& host() const {
      held();
      return client_->host_;
    }
    uint16_t port() const {
      held();
      return client_->port_;
    }
    const std::string& clientGuid() const {
      held();
      return client_->clientGuid_;
    }

    // The request text with the URL and the next sequence number as its first two fields.
    std::string format(const RequestFormat& request, std::initializer_list<FormatArgument> rest);

    // One whole request on a connection of its own: connectBlocking to host and port, send the
    // formatted text, read the header block with the format's time-out, require status 200
    // after the format's version token, then read the body the options ask for. Nothing on
    // any failure, which lastFailure() then tells; no exception leaves it.
    std::optional<ControlAnswer> exchange(const RequestFormat& request,
                                          std::initializer_list<FormatArgument> rest,
                                          const ExchangeOptions& options = {});

    // For requests that do their own exchange (the login): the outcome lastFailure() tells.
    void fail(Failure failure);
    void succeed();

   private:
    friend class CControlClient;
    explicit Request(CControlClient& client);
    // A request holds its client's lock from its making to its end.
    void held() const ASSERT_CAPABILITY(client_->mutex_) {}

    std::unique_lock<Mutex::Native> lock_;
    CControlClient* client_;
  };

  // Stores the URL and its host, then holds the client.
  Request begin(const std::string& url);
  // Holds the client with the URL and host of the previous request.
  Request beginWithStoredUrl();

  // The exchange of Request, to the host, port and URL of the previous request, beside the
  // other requests: the client is held only to read them and to take the sequence number, so
  // that a request which waits for its answer keeps no other one waiting. The last failure is
  // left to the held requests; this one's comes with its outcome.
  ControlOutcome exchangeBesideOthers(const RequestFormat& request,
                                      std::vector<FormatArgument> rest,
                                      const ExchangeOptions& options = {});

  // Counter 0, host and URL empty, port 5150: a new connection's state.
  void reset();
  void setPort(uint16_t port);
  void setClientGuid(const std::string& guid);
  int32_t nextSequence() const;
  // Why the last request failed; empty when it succeeded.
  Failure lastFailure() const;

 private:
  // Takes the next sequence number and formats the request text with the URL.
  using Formatter = std::function<std::string()>;

  // Connects, sends what the formatter gives once connected, reads the answer.
  static ControlOutcome run(const std::string& host, uint16_t port, const Formatter& format,
                            const RequestFormat& request, const ExchangeOptions& options);
  std::string formatHeld(const std::string& url, const RequestFormat& request,
                         std::span<const FormatArgument> rest) REQUIRES(mutex_);

  mutable Mutex mutex_;
  int32_t sequence_ GUARDED_BY(mutex_) = 0;
  std::string host_ GUARDED_BY(mutex_);
  std::string url_ GUARDED_BY(mutex_);
  uint16_t port_ GUARDED_BY(mutex_) = kDefaultRecorderPort;
  std::string clientGuid_ GUARDED_BY(mutex_);
  Failure lastFailure_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
