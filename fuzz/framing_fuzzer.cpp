// Feeds arbitrary answer bytes through the header reader and every lookup that a login makes.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/tcp_socket.h"
#include "platform/code_page.h"
#include "protocol/framing.h"
#include "protocol/server_version.h"

namespace {

using namespace pocketeye;

// The answer as the client would read it from a connection; nothing when it is not a block.
std::string readAsAnswer(std::string_view bytes) {
  int handles[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, handles) != 0) return {};
  // The fuzzer keeps inputs small, well inside the socket's buffer.
  [[maybe_unused]] const ssize_t written = ::write(handles[1], bytes.data(), bytes.size());
  ::close(handles[1]);
  CTcpSocket socket;
  socket.attach(handles[0]);
  try {
    return readHeaderBlock(socket, kHeaderTerminator, 0);
  } catch (const std::exception&) {
    return {};
  }
}

void lookUpEverything(std::string_view headers) {
  int32_t signedValue = 0;
  uint32_t unsignedValue = 0;
  std::string text;
  headerInt(headers, "Camera-Count:", signedValue);
  headerUInt(headers, "User-Session-No:", unsignedValue);
  headerText(headers, "Camera-Names:", text);
  headerToken(headers, "IO-Control:", text);
  answerStatus(headers, kVersion1Token);
  answerStatus(headers, kVersion2Token);
  hostFromUrl(headers, text);
  std::string type;
  std::string version;
  headerText(headers, "Server-Type:", type);
  headerText(headers, "Version:", version);
  ServerVersion serverVersion;
  serverVersion.setFrom(type, version);
  serverVersion.atLeast32();
  fromDeviceText(toDeviceText(headers));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lookUpEverything(bytes);
  lookUpEverything(readAsAnswer(bytes));
  return 0;
}
