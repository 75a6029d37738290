#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/socket_error.h"
#include "net/tcp_socket.h"
#include "protocol/framing.h"
#include "protocol/password_key.h"
#include "protocol/rc4.h"
#include "recorder_simulator.h"

namespace pocketeye::recorder_sim {

inline constexpr uint32_t kTimeoutMs = 10000;
inline constexpr const char* kKey = "PocketEyeDem";

// The bytes a client sends: the header block in CP1252, then the enciphered password.
inline std::string loginBytes(const std::string& user, const std::string& lengthLine,
                              const std::string& password, const char* key = kKey) {
  std::vector<uint8_t> cipher(password.begin(), password.end());
  rc4Transform(PasswordKey::fromText(key)->bytes(), cipher);
  return "USERLOGIN zasp://127.0.0.1/ ZASP/1.0\r\nCSeq: 0\r\nUsername: " + user + "\r\n" +
         lengthLine + "HasTextSession:1\r\nZASP-Version: 2.0\r\nClient-GUID: G\r\n\r\n" +
         std::string(cipher.begin(), cipher.end());
}

// A simulator on a loopback port, logging to a file of this process, and a raw client for it.
class SimulatorTest : public testing::Test {
 protected:
  void start(RecorderConfig config) {
    log_ = std::make_unique<RequestLog>(logFile_);
    simulator_ = std::make_unique<RecorderSimulator>(std::move(config), *log_);
    port_ = simulator_->start(0);
  }

  void TearDown() override {
    simulator_.reset();
    log_.reset();
    std::filesystem::remove(logFile_);
  }

  // Sends the bytes on a new connection and returns the answer's header block.
  std::string exchange(CTcpSocket& socket, const std::string& bytes) {
    EXPECT_TRUE(socket.connectBlocking("127.0.0.1", port_));
    EXPECT_TRUE(socket.sendAll(bytes));
    Outcome<std::string> block = readHeaderBlock(socket, kHeaderTerminator, kTimeoutMs);
    EXPECT_TRUE(block) << block.failure().describe();
    return block ? std::move(*block) : std::string();
  }

  std::string exchange(const std::string& bytes) {
    CTcpSocket socket;
    return exchange(socket, bytes);
  }

  // Logs "admin" in on the socket, which stays open; returns the header block.
  std::string logIn(CTcpSocket& socket, const std::string& password = "demo1234") {
    return exchange(
        socket, loginBytes("admin", "Password-Length: " + std::to_string(password.size()) + "\r\n",
                           password));
  }

  // The session number of a fresh login whose connection is closed at once.
  uint32_t sessionNumber() {
    CTcpSocket socket;
    uint32_t number = 0;
    headerUInt(logIn(socket), "User-Session-No:", number);
    return number;
  }

  static std::string body(CTcpSocket& socket, std::size_t length) {
    std::vector<uint8_t> bytes(length);
    const Outcome<void> received = socket.receiveExact(bytes, kTimeoutMs);
    EXPECT_TRUE(received) << received.failure().describe();
    return std::string(bytes.begin(), bytes.end());
  }

  // Everything the recorder sends until it closes the connection.
  static std::string bytesUntilClosed(CTcpSocket& socket) {
    std::string received;
    std::array<uint8_t, 1> byte{};
    while (socket.receiveExact(byte, kTimeoutMs))
      received += static_cast<char>(byte[0]);
    return received;
  }

  static bool closedByRecorder(CTcpSocket& socket) {
    std::array<uint8_t, 1> byte{};
    return !socket.receiveExact(byte, kTimeoutMs);
  }

  // Tells the recorder that the client sends nothing more.
  static void finishSending(CTcpSocket& socket) { ::shutdown(socket.handle(), SHUT_WR); }

  std::vector<nlohmann::json> logEntries() const {
    std::ifstream input(logFile_);
    std::vector<nlohmann::json> entries;
    for (std::string line; std::getline(input, line);)
      entries.push_back(nlohmann::json::parse(line));
    return entries;
  }

  static std::string header(const std::string& block, const std::string& name) {
    std::string value = "<missing>";
    headerText(block, name, value);
    return value;
  }

  static std::string statusLine(const std::string& block) {
    return block.substr(0, block.find("\r\n"));
  }

  const std::filesystem::path logFile_ =
      std::filesystem::temp_directory_path() /
      ("recorder_sim_server_" + std::to_string(::getpid()) + ".jsonl");
  std::unique_ptr<RequestLog> log_;
  std::unique_ptr<RecorderSimulator> simulator_;
  uint16_t port_ = 0;
};

}  // namespace pocketeye::recorder_sim
