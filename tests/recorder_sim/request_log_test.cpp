#include "request_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace pocketeye::recorder_sim {
namespace {

using namespace std::chrono;

const ZaspRequest kLogin = ZaspRequest::parse(
    "USERLOGIN zasp://10.0.0.5/ ZASP/1.0\r\n"
    "CSeq: 0\r\n"
    "Username:   admin \r\n"
    "Password-Length: 8\r\n"
    "HasTextSession:1\r\n"
    "X-Note: first\r\n"
    "no colon here\r\n"
    "X-Note:\r\n"
    "\r\n");

TEST(RequestLogTest, HeadersKeepTheOrderAndTheTextsAsReceived) {
  EXPECT_EQ(kLogin.method(), "USERLOGIN");
  EXPECT_EQ(kLogin.url(), "zasp://10.0.0.5/");
  EXPECT_EQ(kLogin.version(), "ZASP/1.0");
  // Leading spaces go, trailing ones stay; a repeated name collects its values in order.
  EXPECT_EQ(RequestLog::headersObject(kLogin).dump(),
            R"({"CSeq":"0","Username":"admin ","Password-Length":"8","HasTextSession":"1",)"
            R"("X-Note":["first",""],"no colon here":null})");
}

TEST(RequestLogTest, EntryPutsTheRequestFirstAndTheResultLast) {
  const auto receivedAt = sys_days{2024y / 2 / 29} + 23h + 59min + 59s + 7ms;
  const nlohmann::ordered_json details = {{"passwordLength", 8}, {"passwordValid", true}};

  EXPECT_EQ(RequestLog::entry(kLogin, receivedAt, details, 200).dump(),
            R"({"time":"2024-02-29T23:59:59.007Z","kind":"request","method":"USERLOGIN",)"
            R"("url":"zasp://10.0.0.5/","version":"ZASP/1.0","headers":)" +
                RequestLog::headersObject(kLogin).dump() +
                R"(,"passwordLength":8,"passwordValid":true,"result":200})");
  EXPECT_TRUE(RequestLog::entry(kLogin, receivedAt, {}, std::nullopt)["result"].is_null());
}

TEST(RequestLogTest, TimeIsUtcWithMilliseconds) {
  const std::pair<RequestLog::Clock::time_point, const char*> cases[] = {
      {RequestLog::Clock::time_point{}, "1970-01-01T00:00:00.000Z"},
      {sys_days{2031y / 12 / 31} + 1h + 2min + 3s + 999ms + 999us, "2031-12-31T01:02:03.999Z"},
      {sys_days{2000y / 1 / 1} + 45ms, "2000-01-01T00:00:00.045Z"},
  };
  for (const auto& [when, text] : cases)
    EXPECT_EQ(RequestLog::timeText(when), text);
}

TEST(RequestLogTest, ConcurrentWritersLeaveOneWholeLinePerEntry) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("recorder_sim_log_" + std::to_string(::getpid()) + ".jsonl");
  constexpr int kThreads = 4;
  constexpr int kEntriesEach = 250;
  {
    RequestLog log(file);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&log, t] {
        for (int i = 0; i < kEntriesEach; ++i)
          log.write(RequestLog::entry(kLogin, {}, {{"writer", t}, {"n", i}}, 200));
      });
    }
    for (std::thread& writer : writers)
      writer.join();
  }
  std::ifstream input(file);
  std::vector<int> seen(kThreads, 0);
  for (std::string line; std::getline(input, line);) {
    const auto entry = nlohmann::json::parse(line);
    const int writer = entry["writer"].get<int>();
    // Each writer's entries arrive whole and in its own order.
    EXPECT_EQ(entry["n"].get<int>(), seen[static_cast<std::size_t>(writer)]++);
  }
  EXPECT_EQ(seen, std::vector<int>(kThreads, kEntriesEach));
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace pocketeye::recorder_sim
