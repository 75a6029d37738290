#include "received_packet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net/tcp_socket.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr uint32_t kReceiveTimeoutMs = 10000;
constexpr uint32_t kLargestReadHeader = 1024 * 1024;

Outcome<std::vector<uint8_t>> receiveBytes(CTcpSocket& socket, std::size_t count) {
  std::vector<uint8_t> bytes(count);
  if (Outcome<void> received = socket.receiveExact(bytes, kReceiveTimeoutMs); !received) {
    return std::move(received).failure();
  }
  return bytes;
}

}  // namespace

ReceivedPacket ReceivedPacket::receive(CTcpSocket& socket) {
  Outcome<ReceivedPacket> packet = tryReceive(socket);
  EXPECT_TRUE(packet) << packet.failure().describe();
  return packet ? std::move(*packet) : ReceivedPacket();
}

Outcome<ReceivedPacket> ReceivedPacket::tryReceive(CTcpSocket& socket) {
  ReceivedPacket packet;
  const auto length = receiveBytes(socket, 4);
  if (!length) return length.failure();
  packet.headerLength = field32(*length, 0);
  if (packet.headerLength >= kLargestReadHeader) return packet;
  auto header = receiveBytes(socket, packet.headerLength);
  if (!header) return header.failure();
  packet.header = std::move(*header);
  auto payload = receiveBytes(socket, field32(packet.header, 4));
  if (!payload) return payload.failure();
  packet.payload = std::move(*payload);
  return packet;
}

std::vector<ReceivedChunk> ReceivedPacket::chunks() const {
  std::vector<ReceivedChunk> chunks;
  std::size_t at = 0;
  while (at + 12 <= payload.size()) {
    ReceivedChunk chunk;
    chunk.type = field16(payload, at + 2);
    chunk.intervalMs = field32(payload, at + 4);
    chunk.size = field32(payload, at + 8);
    const std::size_t held = std::min<std::size_t>(chunk.size, payload.size() - at - 12);
    const auto data = payload.begin() + static_cast<std::ptrdiff_t>(at + 12);
    chunk.data.assign(data, data + static_cast<std::ptrdiff_t>(held));
    chunks.push_back(std::move(chunk));
    at += 12 + held;
  }
  return chunks;
}

uint16_t ReceivedPacket::field16(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t ReceivedPacket::field32(std::span<const uint8_t> bytes, std::size_t at) {
  return uint32_t{field16(bytes, at)} | uint32_t{field16(bytes, at + 2)} << 16;
}

}  // namespace pocketeye::recorder_sim
