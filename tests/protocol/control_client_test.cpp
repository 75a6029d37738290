#include "protocol/control_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pocketeye {
namespace {

TEST(ControlClientTest, CountsFromZeroAndResetsForANewConnection) {
  CControlClient client;
  client.setPort(9000);
  {
    auto request = client.begin("zasp://10.0.0.9/");
    EXPECT_EQ(request.host(), "10.0.0.9");
    EXPECT_EQ(request.port(), 9000);
    EXPECT_EQ(request.format(requests::kUserLogout, {uint32_t{12}}),
              "USERLOGOUT zasp://10.0.0.9/ ZASP/1.0\r\nCSeq: 0\r\nUser-Session-No: 12\r\n\r\n");
  }
  {
    auto request = client.beginWithStoredUrl();
    EXPECT_EQ(request.url(), "zasp://10.0.0.9/");
    EXPECT_NE(request.format(requests::kUserLogout, {uint32_t{12}}).find("CSeq: 1\r\n"),
              std::string::npos);
  }
  client.reset();
  EXPECT_EQ(client.nextSequence(), 0);
  auto request = client.beginWithStoredUrl();
  EXPECT_EQ(request.url(), "");
  EXPECT_EQ(request.port(), CControlClient::kDefaultPort);
}

TEST(ControlClientTest, ARequestHoldsTheClientUntilItEnds) {
  CControlClient client;
  std::atomic<bool> secondStarted{false};
  std::thread second;
  {
    auto first = client.begin("zasp://a/");
    second = std::thread([&] {
      auto request = client.begin("zasp://b/");
      secondStarted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondStarted) << "the poller must wait for the request in flight";
    EXPECT_EQ(first.host(), "a");
  }
  second.join();
  EXPECT_TRUE(secondStarted);
}

}  // namespace
}  // namespace pocketeye
