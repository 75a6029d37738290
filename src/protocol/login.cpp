#include "protocol/login.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/log.h"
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
void readVersion2Cameras(std::string_view headers, ServerDescription& description) {
  description.cameraCount = 0;
  headerInt(headers, "Camera-Count:", description.cameraCount);
  if (description.cameraCount > kMaxCameraCount) {
    throw ProtocolError("Camera-Count " + std::to_string(description.cameraCount) + " over " +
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
}

void readTimeZoneBlock(ByteSource& source, std::string_view headers,
                       ServerDescription& description) {
  int32_t size = 0;
  headerInt(headers, "TimeZoneInfoSize:", size);
  if (size <= 0) return;
  if (size > kMaxTimeZoneBlockBytes) {
    throw ProtocolError("TimeZoneInfoSize " + std::to_string(size) + " over " +
                        sizeText(kMaxTimeZoneBlockBytes));
  }
  // A longer block is read whole, so that the connection stays in step; 172 bytes are kept.
  std::vector<uint8_t> block(static_cast<std::size_t>(size));
  try {
    source.receiveExact(block, kBodyReceiveTimeoutMs);
  } catch (const SocketError& error) {
    throw SocketError(error.error(), std::string(error.what()) + " in the time-zone block");
  }
  const std::size_t kept = std::min(block.size(), description.timeZone.size());
  std::copy_n(block.begin(), kept, description.timeZone.begin());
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
  void receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) override {
    source_.receiveExact(buffer, timeoutMs);
    received_ += buffer.size();
  }
  bool anyReceived() const { return received_ > 0; }

 private:
  ByteSource& source_;
  std::size_t received_ = 0;
};

// Why the login failed, told as the recorder not answering when not a byte of its answer came:
// the wait for it, however it ended, was one for an answer.
Failure loginFailure(const std::string& step, const std::exception& error, bool answerBegun) {
  Failure failure = failureOf(step, error);
  if (answerBegun) return failure;
  failure.unanswered = true;
  const auto* socketError = dynamic_cast<const SocketError*>(&error);
  const bool closed = socketError != nullptr && socketError->error() != ETIMEDOUT;
  if (!closed && step == answerStep(kMethod)) {
    failure.systemError = ETIMEDOUT;
    failure.text = "no answer within " + durationText(requests::kUserLogin.headerTimeoutMs);
  }
  return failure;
}

void handOverConnection(CTcpSocket& socket, TextSessionHandOver& textSession) {
  const auto state = textSession.textThreadState();
  if (state == TextSessionHandOver::ThreadState::kRunning) return;
  if (state == TextSessionHandOver::ThreadState::kEnded) textSession.resetTextSession();
  textSession.takeOverConnection(socket.detach());
}

void readAnswer(ByteSource& source, std::string_view headers, AnswerStyle style,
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
    readVersion2Cameras(headers, description);
    readTimeZoneBlock(source, headers, description);
  }
  headerUInt(headers, "HasTextSession:", description.hasTextSession);
  headerInt(headers, "Allow-Channels:", description.allowedChannels);
  headerInt(headers, "EMap:", description.emap);
  headerText(headers, "Version:", description.version);
  if (description.serverType.find(kPetrelServerType) != std::string::npos) {
    description.cameraNamesText = redecodePetrelNames(description.cameraNamesText);
  }
  description.ioControl = ioControlFrom(headers);
}

}  // namespace

LoginAnswer readLoginAnswer(ByteSource& source, std::string_view headers,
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
    return {
        kResultNoConnection,
        false,
        {answerStep(kMethod), 0, 0,
         "no " + std::string(kVersion1Token) + " or " + std::string(kVersion2Token) + " status"}};
  }
  if (*status != kStatusOk) {
    // Passed on as it stands, a status of 0 would read as a login without a description.
    const int32_t result = *status != kResultOk ? *status : kResultNoConnection;
    return {result, false, statusFailure(kMethod, headers, token, status)};
  }
  readAnswer(source, headers, style, description);
  if (description.userValid != 1) {
    return {kResultUserRefused,
            true,
            {answerStep(kMethod), 0, 0, "the recorder refused the user name or password"}};
  }
  return {kResultOk, true, {}};
}

bool passwordTooLong(const std::string& password) {
  return toDeviceText(password).size() > kMaxPasswordBytes;
}

int32_t userLogin(CControlClient& client, const LoginRequest& login, const PasswordKey& key,
                  ServerDescription& description, TextSessionHandOver* textSession) {
  if (passwordTooLong(login.password)) {
    client.beginWithStoredUrl().fail({requestStep(kMethod), 0, 0,
                                      "the password is longer than " +
                                          std::to_string(kMaxPasswordBytes) +
                                          " bytes in the device code page"});
    return kResultNoConnection;
  }
  CControlClient::Request request = client.begin(login.sessionUrl);
  CTcpSocket socket;
  socket.connectTimed(request.host(), request.port(), kLoginConnectTimeoutMs);
  if (!socket.isOpen()) {
    request.fail(socket.connectFailure());
    return kResultNoConnection;
  }

  const std::string password = toDeviceText(login.password);
  std::vector<uint8_t> cipher(password.begin(), password.end());
  rc4Transform(key.bytes(), cipher);
  std::string step = requestStep(kMethod);
  CountedSource counted(socket);
  try {
    // The password goes out enciphered after the block, which names only its length.
    logDebug(kLogTag, kMethod, " ", request.url(), " as ", login.userName);
    socket.sendText(request.format(requests::kUserLogin, {std::string_view(login.userName),
                                                          static_cast<int32_t>(cipher.size()),
                                                          std::string_view(request.clientGuid())}));
    socket.sendAll(cipher);
    step = answerStep(kMethod);
    const CAnswerWaitNotice::AnswerWait wait(request.host(), request.port(), kMethod);
    const std::string headers =
        readHeaderBlock(counted, kHeaderTerminator, requests::kUserLogin.headerTimeoutMs);
    LoginAnswer answer = readLoginAnswer(socket, headers, description);
    if (answer.described && description.hasTextSession == 1 && textSession != nullptr) {
      handOverConnection(socket, *textSession);
    }
    if (answer.result == kResultOk) {
      logDebug(kLogTag, kMethod, " ", request.url(), ": logged in, session ",
               description.sessionNumber);
      request.succeed();
    } else {
      request.fail(std::move(answer.failure));
    }
    return answer.result;
  } catch (const std::exception& error) {
    request.fail(loginFailure(step, error, counted.anyReceived()));
    return kResultNoConnection;
  }
}

}  // namespace pocketeye
