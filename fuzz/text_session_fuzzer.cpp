// Plays arbitrary bytes to a text session as the recorder's side of its connection, then
// closes the connection and waits for the session to notice.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/font_service.h"
#include "textsession/text_message.h"
#include "textsession/text_session.h"
#include "textsession/transaction_update.h"

namespace {

using namespace pocketeye;

void parseAsMessageParts(std::string_view bytes) {
  const auto lineEnd = bytes.find("\r\n");
  const std::string_view firstLine = bytes.substr(0, lineEnd);
  const std::string_view rest = lineEnd == std::string_view::npos ? "" : bytes.substr(lineEnd + 2);
  TextMessage::withFirstLine(std::string(firstLine));
  TransactionUpdate::fromMessage(rest, std::string(rest));
}

void playToSession(std::string_view bytes) {
  static const CFontService fonts;
  int handles[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, handles) != 0) return;
  // The fuzzer keeps inputs small, well inside the socket's buffer.
  [[maybe_unused]] const ssize_t written = ::write(handles[1], bytes.data(), bytes.size());
  ::shutdown(handles[1], SHUT_WR);
  CTextSession session(fonts);
  session.takeOverConnection(handles[0]);
  while (session.textThreadState() == TextSessionHandOver::ThreadState::kRunning) {
    // Drain whatever the session answers so that it never blocks on a full socket.
    char reply[4096];
    if (::recv(handles[1], reply, sizeof(reply), MSG_DONTWAIT) <= 0) ::usleep(100);
  }
  ::close(handles[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  parseAsMessageParts(bytes);
  playToSession(bytes);
  return 0;
}
