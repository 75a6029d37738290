#include "protocol/login.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/log.h"
#include "base/translation.h"
#include "base/utf8.h"
#include "net/byte_source.h"
#include "net/socket_error.h"
#include "net/tcp_socket.h"
#include "protocol/answer_wait_notice.h"
#include "protocol/framing.h"
#include "protocol/rc4.h"
#include "protocol/request_failure.h"
#include "protocol/request_format.h"
#include "protocol/server_version.h"

namespace pocketeye {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr std::string_view kMethod = "USERLOGIN";
constexpr std::string_view kLogTag = "protocol";
// More cameras than a bounded header block can describe: the answer is broken.
constexpr int32_t kMaxCameraCount = 4096;

enum class AnswerStyle { kVersion1, kVersion2 };

std::string indexed(const char* name, int32_t index) {
  return name + std::to_string(index) + ":";
}

template <typename T>
T headerOr(std::string_view headers, const std::string& name, T fallback) {
  T value = fallback;
  if constexpr (std::is_same_v<T, int32_t>) {
    headerInt(headers, name, value);
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    headerUInt(headers, name, value);
  } else {
    headerText(headers, name, value);
  }
  return value;
}

// Missing indexed headers give a camera the values of a camera that was never set up.
Outcome<void> readVersion2Cameras(std::string_view headers, ServerDescription& description) {
  description.cameraCount = 0;
  headerInt(headers, "Camera-Count:", description.cameraCount);
  if (description.cameraCount > kMaxCameraCount) {
    return brokenAnswer("Camera-Count " + std::to_string(description.cameraCount) + " over " +
                        std::to_string(kMaxCameraCount));
  }
  for (int32_t i = 0; i < description.cameraCount; ++i) {
    description.channelNumbers.push_back(headerOr(headers, indexed("Channel-Numbers_", i), -1));
    description.cameraIds.push_back(headerOr(headers, indexed("Camera-ID_", i), 0xFFFFFFFFu));
    description.cameraTypes.push_back(headerOr(headers, indexed("Camera-Type_", i), -1));
    description.cameraNames.push_back(
        headerOr(headers, indexed("Camera-Names_", i), std::string()));
    description.cameraModels.push_back(
        headerOr(headers, indexed("Camera-Models_", i), std::string()));
    description.cameraPtz.push_back(headerOr(headers, indexed("Camera-PTZs_", i), 0u) != 0);
  }
  return {};
}

Outcome<void> readTimeZoneBlock(ByteSource& source, std::string_view headers,
                                ServerDescription& description) {
  int32_t size = 0;
  headerInt(headers, "TimeZoneInfoSize:", size);
  if (size <= 0) return {};
  if (size > kMaxTimeZoneBlockBytes) {
    return brokenAnswer("TimeZoneInfoSize " + std::to_string(size) + " over " +
                        sizeText(kMaxTimeZoneBlockBytes));
  }
  // A longer block is read whole, so that the connection stays in step; 172 bytes are kept.
  std::vector<uint8_t> block(static_cast<std::size_t>(size));
  if (Outcome<void> read = source.receiveExact(block, kBodyReceiveTimeoutMs); !read) {
    Failure failure = std::move(read).failure();
    failure.text += " in the time-zone block";
    return failure;
  }
  const std::size_t kept = std::min(block.size(), description.timeZone.size());
  std::copy_n(block.begin(), kept, description.timeZone.begin());
  return {};
}

// The camera names of a Petrel arrive as UTF-8 bytes that were decoded in the device code page.
std::string redecodePetrelNames(const std::string& names) {
  std::vector<char32_t> decoded = decodeUtf8(toDeviceText(names));
  decoded.resize(std::min(decoded.size(), kMaxPetrelNameCharacters));
  return fromDeviceText(toDeviceText(encodeUtf8(decoded)));
}

int32_t ioControlFrom(std::string_view headers) {
  std::string token;
  headerToken(headers, "IO-Control:", token);
  if (token.empty()) return 1;
  return parseDecimalInt(token).value_or(0);
}

// The answer's bytes as they come from the connection, counted: a failure before the first of
// them is a recorder that did not answer the login at all.
class CountedSource : public ByteSource {
 public:
  explicit CountedSource(ByteSource& source) : source_(source) {}
  Outcome<void> receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) override {
    Outcome<void> read = source_.receiveExact(buffer, timeoutMs);
    if (read) received_ += buffer.size();
    return read;
  }
  bool anyReceived() const { return received_ > 0; }

 private:
  ByteSource& source_;
  std::size_t received_ = 0;
};

// Why the login failed, told as the recorder not answering when not a byte of its answer came:
// the wait for it, however it ended (but for a close), was one for an answer.
Failure unlessAnswered(Failure failure, bool answerBegun) {
  if (answerBegun) return failure;
  failure.unanswered = true;
  const bool closed =
      failure.kind == Failure::Kind::kConnection && failure.systemError != ETIMEDOUT;
  if (!closed && failure.step == answerStep(kMethod)) {
    failure.systemError = ETIMEDOUT;
    failure.text = trf("no answer within {0}", durationText(requests::kUserLogin.headerTimeoutMs));
  }
  return failure;
}

void handOverConnection(CTcpSocket& socket, TextSessionHandOver& textSession) {
  const auto state = textSession.textThreadState();
  if (state == TextSessionHandOver::ThreadState::kRunning) return;
  if (state == TextSessionHandOver::ThreadState::kEnded) textSession.resetTextSession();
  textSession.takeOverConnection(socket.detach());
}

Outcome<void> readAnswer(ByteSource& source, std::string_view headers, AnswerStyle style,
                         ServerDescription& description) {
  headerText(headers, "Server-Type:", description.serverType);
  headerInt(headers, "User-Valid:", description.userValid);
  headerUInt(headers, "User-Session-No:", description.sessionNumber);
  if (style == AnswerStyle::kVersion1) {
    headerText(headers, "Channel-Numbers:", description.channelNumbersText);
    headerText(headers, "Camera-Names:", description.cameraNamesText);
    headerText(headers, "Camera-Models:", description.cameraModelsText);
    headerText(headers, "Camera-PTZs:", description.cameraPtzText);
    headerText(headers, "Camera-ID:", description.cameraIdText);
  } else {
    if (Outcome<void> cameras = readVersion2Cameras(headers, description); !cameras) return cameras;
    if (Outcome<void> zone = readTimeZoneBlock(source, headers, description); !zone) return zone;
  }
  headerUInt(headers, "HasTextSession:", description.hasTextSession);
  headerInt(headers, "Allow-Channels:", description.allowedChannels);
  headerInt(headers, "EMap:", description.emap);
  headerText(headers, "Version:", description.version);
  if (description.serverType.find(kPetrelServerType) != std::string::npos) {
    description.cameraNamesText = redecodePetrelNames(description.cameraNamesText);
  }
  description.ioControl = ioControlFrom(headers);
  return {};
}

Failure answerFailure(Failure cause) {
  return failedAt(answerStep(kMethod), kMethod, std::move(cause));
}

}  // namespace

Outcome<void> readLoginAnswer(ByteSource& source, std::string_view headers,
                              ServerDescription& description) {
  AnswerStyle style = AnswerStyle::kVersion1;
  std::string_view token = kVersion1Token;
  std::optional<int32_t> status = answerStatus(headers, token);
  if (!status) {
    style = AnswerStyle::kVersion2;
    token = kVersion2Token;
    status = answerStatus(headers, token);
  }
  if (!status) {
    return answerFailure(brokenAnswer("no " + std::string(kVersion1Token) + " or " +
                                      std::string(kVersion2Token) + " status"));
  }
  if (*status != kStatusOk) return statusFailure(kMethod, headers, token, status);
  if (Outcome<void> read = readAnswer(source, headers, style, description); !read) {
    return answerFailure(std::move(read).failure());
  }
  if (description.userValid != 1) {
    return answerFailure(
        Failure::of(Failure::Kind::kRefused, "", "the recorder refused the user name or password"));
  }
  return {};
}

bool passwordTooLong(const std::string& password) {
  return toDeviceText(password).size() > kMaxPasswordBytes;
}

Outcome<void> userLogin(CControlClient& client, const LoginRequest& login, const PasswordKey& key,
                        ServerDescription& description, TextSessionHandOver* textSession) {
  if (passwordTooLong(login.password)) {
    return failedAt(requestStep(kMethod), kMethod,
                    Failure::of(Failure::Kind::kLocal, "",
                                "the password is longer than " + std::to_string(kMaxPasswordBytes) +
                                    " bytes in the device code page"));
  }
  const CControlClient::Target target = client.begin(login.sessionUrl);
  const auto failed = [&](Failure failure) {
    logInfo(kLogTag, target.url, ": ", failure.describe());
    return failure;
  };
  CTcpSocket socket;
  if (Outcome<void> connected =
          socket.connectTimed(target.host, target.port, kLoginConnectTimeoutMs);
      !connected) {
    return failed(inRequest(kMethod, std::move(connected).failure()));
  }

  const std::string password = toDeviceText(login.password);
  std::vector<uint8_t> cipher(password.begin(), password.end());
  rc4Transform(key.bytes(), cipher);
  // The password goes out enciphered after the block, which names only its length.
  logDebug(kLogTag, kMethod, " ", target.url, " as ", login.userName);
  const std::string text =
      client.format(target, requests::kUserLogin,
                    {std::string_view(login.userName), static_cast<int32_t>(cipher.size()),
                     std::string_view(target.clientGuid)});
  Outcome<void> sent = socket.sendText(text);
  if (sent) sent = socket.sendAll(cipher);
  if (!sent) {
    return failed(
        unlessAnswered(failedAt(requestStep(kMethod), kMethod, std::move(sent).failure()), false));
  }
  CountedSource counted(socket);
  Outcome<std::string> headers = [&] {
    const CAnswerWaitNotice::AnswerWait wait(target.host, target.port, kMethod);
    return readHeaderBlock(counted, kHeaderTerminator, requests::kUserLogin.headerTimeoutMs);
  }();
  if (!headers) {
    return failed(
        unlessAnswered(answerFailure(std::move(headers).failure()), counted.anyReceived()));
  }
  Outcome<void> answer = readLoginAnswer(socket, *headers, description);
  const bool described = answer || answer.failure().kind == Failure::Kind::kRefused;
  if (described && description.hasTextSession == 1 && textSession != nullptr) {
    handOverConnection(socket, *textSession);
  }
  if (!answer) return failed(std::move(answer).failure());
  logDebug(kLogTag, kMethod, " ", target.url, ": logged in, session ", description.sessionNumber);
  return {};
}

}  // namespace pocketeye
