#include "protocol/login.h"

#include <algorithm>
#include <vector>

#include "net/tcp_socket.h"
#include "platform/code_page.h"
#include "platform/utf8.h"
#include "protocol/framing.h"
#include "protocol/rc4.h"
#include "protocol/result_codes.h"
#include "protocol/server_version.h"

namespace pocketeye {

namespace {

constexpr int32_t kStatusOk = 200;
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
  if (description.cameraCount > kMaxCameraCount) throw ProtocolError("camera count too large");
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

void readTimeZoneBlock(CTcpSocket& socket, std::string_view headers,
                       ServerDescription& description) {
  int32_t size = 0;
  headerInt(headers, "TimeZoneInfoSize:", size);
  if (size <= 0) return;
  if (size > kMaxTimeZoneBlockBytes) throw ProtocolError("time-zone block too large");
  // A longer block is read whole, so that the connection stays in step; 172 bytes are kept.
  std::vector<uint8_t> block(static_cast<std::size_t>(size));
  socket.receiveExact(block, kBodyReceiveTimeoutMs);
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

void handOverConnection(CTcpSocket& socket, TextSessionHandOver& textSession) {
  const auto state = textSession.textThreadState();
  if (state == TextSessionHandOver::ThreadState::kRunning) return;
  if (state == TextSessionHandOver::ThreadState::kEnded) textSession.resetTextSession();
  textSession.takeOverConnection(socket.detach());
}

void readAnswer(CTcpSocket& socket, std::string_view headers, AnswerStyle style,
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
    readTimeZoneBlock(socket, headers, description);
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

int32_t readLoginAnswer(CTcpSocket& socket, std::string_view headers,
                        ServerDescription& description, TextSessionHandOver* textSession) {
  AnswerStyle style = AnswerStyle::kVersion1;
  std::optional<int32_t> status = answerStatus(headers, kVersion1Token);
  if (!status) {
    style = AnswerStyle::kVersion2;
    status = answerStatus(headers, kVersion2Token);
  }
  if (!status) return kResultNoConnection;
  if (*status != kStatusOk) return *status;
  readAnswer(socket, headers, style, description);
  if (description.hasTextSession == 1 && textSession != nullptr) {
    handOverConnection(socket, *textSession);
  }
  return description.userValid == 1 ? kResultOk : kResultUserRefused;
}

}  // namespace

bool passwordTooLong(const std::string& password) {
  return toDeviceText(password).size() > kMaxPasswordBytes;
}

int32_t userLogin(CControlClient& client, const LoginRequest& login, const PasswordKey& key,
                  ServerDescription& description, TextSessionHandOver* textSession) {
  if (passwordTooLong(login.password)) return kResultNoConnection;
  CControlClient::Request request = client.begin(login.sessionUrl);
  CTcpSocket socket;
  socket.connectTimed(request.host(), request.port(), kLoginConnectTimeoutMs);
  if (!socket.isOpen()) return kResultNoConnection;

  const std::string password = toDeviceText(login.password);
  std::vector<uint8_t> cipher(password.begin(), password.end());
  rc4Transform(key.bytes(), cipher);
  try {
    socket.sendText(request.format(requests::kUserLogin, {std::string_view(login.userName),
                                                          static_cast<int32_t>(cipher.size()),
                                                          std::string_view(request.clientGuid())}));
    socket.sendAll(cipher);
    const std::string headers =
        readHeaderBlock(socket, kHeaderTerminator, requests::kUserLogin.headerTimeoutMs);
    return readLoginAnswer(socket, headers, description, textSession);
  } catch (const std::exception&) {
    return kResultNoConnection;
  }
}

}  // namespace pocketeye
