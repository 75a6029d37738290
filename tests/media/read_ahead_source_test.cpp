#include "media/read_ahead_source.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include "net/tcp_socket.h"

namespace pocketeye {
namespace {

constexpr uint32_t kTimeoutMs = 200;

// A connected pair: the test writes on one end, the source reads the other.
class ReadAheadSourceTest : public ::testing::Test {
 protected:
  ReadAheadSourceTest() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    socket_.attach(ends[0]);
    writer_ = ends[1];
  }
  ~ReadAheadSourceTest() override { ::close(writer_); }

  void send(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The bytes read, or nothing when the read failed.
  std::optional<std::vector<uint8_t>> read(std::size_t count) {
    std::vector<uint8_t> bytes(count);
    if (!source_.receiveExact(bytes, kTimeoutMs)) return std::nullopt;
    return bytes;
  }

  CTcpSocket socket_;
  CReadAheadSource source_{socket_};
  int writer_ = -1;
};

// What came in one piece is read in the reader's pieces, in order, and what is left says so.
TEST_F(ReadAheadSourceTest, PiecesOfWhatCameAtOnceComeOutInOrder) {
  std::vector<uint8_t> sent(100);
  std::iota(sent.begin(), sent.end(), 0);
  send(sent);
  EXPECT_EQ(read(4), std::vector<uint8_t>(sent.begin(), sent.begin() + 4));
  EXPECT_TRUE(source_.holdsBytes());
  EXPECT_EQ(read(96), std::vector<uint8_t>(sent.begin() + 4, sent.end()));
  EXPECT_FALSE(source_.holdsBytes());
  // A read past what came waits for the rest, and only for its own time-out.
  send({1, 2});
  EXPECT_EQ(read(3), std::nullopt);
}

TEST_F(ReadAheadSourceTest, AReadLargerThanTheBufferComesWhole) {
  std::vector<uint8_t> sent(CReadAheadSource::kCapacity * 2 + 7);
  std::iota(sent.begin(), sent.end(), 0);
  // The other end writes while this one reads: the socket holds less than all of it.
  std::thread writer([&] { send(sent); });
  EXPECT_EQ(read(3), std::vector<uint8_t>(sent.begin(), sent.begin() + 3));
  EXPECT_EQ(read(sent.size() - 3), std::vector<uint8_t>(sent.begin() + 3, sent.end()));
  writer.join();
}

}  // namespace
}  // namespace pocketeye
