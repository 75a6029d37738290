#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "net/tcp_socket.h"
#include "protocol/framing.h"

namespace pocketeye::testing {

// Throws one of recorder-sim's switches while it runs (SIMCONTROL with a header such as
// "Media-Outage: on"); a test failure unless the recorder answers 200. Header only, for tests
// that link the protocol library.
inline void switchRecorderSim(uint16_t port, const std::string& header) {
  constexpr uint32_t kAnswerTimeoutMs = 5000;
  CTcpSocket socket;
  ASSERT_TRUE(socket.connectBlocking("127.0.0.1", port));
  ASSERT_TRUE(socket.sendAll("SIMCONTROL * ZASP/1.0\r\n" + header + "\r\n\r\n"));
  const Outcome<std::string> answer = readHeaderBlock(socket, "\r\n\r\n", kAnswerTimeoutMs);
  ASSERT_TRUE(answer) << answer.failure().describe();
  ASSERT_TRUE(answer->starts_with("ZASP/1.0 200")) << *answer;
}

}  // namespace pocketeye::testing
