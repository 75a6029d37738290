#include "textsession/text_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "protocol/framing.h"
#include "support/loopback_peer.h"
#include "windowing/message_queue.h"
#include "windowing/program_messages.h"

namespace pocketeye {
namespace {

constexpr int32_t kSlot = 1;
constexpr uint32_t kWaitMs = 5000;  // only a broken session makes a test wait this long

const std::string kKeepAlive = "KEEPALIVE ZATEXTSESSION/1.0 \r\nContent-Length:0\r\n\r\n";
const std::string kLogout = "USERLOGOUT ZATEXTSESSION/1.0\r\nContent-Length:0\r\n\r\n";
const std::string kWrongMethod =
    "ACK ZATEXTSESSION/1.0 606 FAIL\r\nContent-Length:11\r\n\r\nWRONGMETHOD";
const std::string kWrongVersion =
    "ACK ZATEXTSESSION/1.0 606 FAIL\r\nContent-Length:20\r\n\r\nWRONGPROTOCOLVERSION";
const std::string kOsdAccepted =
    "ACK ZATEXTSESSION/1.0 200 OK\r\nContent-Length:11\r\n\r\nTEXTOSDINFO";
const std::string kOsdRefused =
    "ACK ZATEXTSESSION/1.0 606 FAIL\r\nContent-Length:11\r\n\r\nTEXTOSDINFO";

// A message as the recorder sends it: first line, header lines, Content-Length, body.
std::string message(const std::string& method, const std::string& headers = "",
                    const std::string& body = "",
                    const std::string& version = "ZATEXTSESSION/1.0") {
  return method + " " + version + "\r\n" + headers +
         "Content-Length:" + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// An unknown method: its WRONGMETHOD answer tells that everything sent before it was handled.
const std::string kProbe = message("PROBE");

struct Posted {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  bool operator==(const Posted&) const = default;
};

Posted kicked(int32_t notice) {
  return {UM_KICKED, kSlot, notice};
}

class RecordingWindow : public MessageHandler {
 public:
  intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    posted.push_back({message, wParam, lParam});
    return 0;
  }
  std::vector<Posted> posted;
};

const CFontService& fontService() {
  static const CFontService fonts;
  return fonts;
}

// A text session on one end of a socket pair, the recorder's end for the test, a clock the test
// moves and a notification window on this thread's queue.
class SessionRig {
 public:
  struct Options {
    int32_t serverSlot = kSlot;
    bool notificationWindow = true;
    uint32_t sendTimeoutMs = CTextSession::kSendTimeoutMs;
  };

  SessionRig() : SessionRig(Options{}) {}
  explicit SessionRig(Options options)
      : session_(
            fontService(), [this] { return now_.load(); }, options.sendTimeoutMs) {
    guardReads(pair_.theirs);
    window_ = queue_.createWindow(recorder_);
    session_.setServerSlot(options.serverSlot);
    if (options.notificationWindow) session_.setNotificationWindow(window_);
    session_.takeOverConnection(pair_.releaseOurs());
  }

  CTextSession& session() { return session_; }
  int recorderEnd() const { return pair_.theirs; }
  void setNow(int64_t seconds) { now_ = seconds; }
  void send(const std::string& bytes) { testing::writeAll(pair_.theirs, bytes); }

  // The next whole message from the session; empty when none came.
  std::string readMessage() { return readMessageFrom(pair_.theirs); }

  // Moves the clock, then returns what the session sent until it had answered two probes. The
  // first answer may come from a round that began before the move; the round after it, which
  // comes before the second answer, has seen the new time. The session sleeps until its clock
  // makes something due, at least a second: a move of the clock without a message is seen
  // within a second only once a sync has shown the session a time a second before it.
  std::vector<std::string> syncAt(int64_t seconds) {
    setNow(seconds);
    return sync();
  }
  std::vector<std::string> sync() {
    std::vector<std::string> sent;
    for (int probe = 0; probe < 2; ++probe) {
      send(kProbe);
      for (std::string next = readMessage(); next != kWrongMethod; next = readMessage()) {
        if (next.empty()) {
          ADD_FAILURE() << "no answer to the probe";
          return sent;
        }
        sent.push_back(next);
      }
    }
    return sent;
  }

  // Takes the oldest post, waiting for one if none has come yet.
  std::optional<Posted> nextPost() {
    while (recorder_.posted.empty()) {
      if (queue_.pumpMessage(kWaitMs) != CMessageQueue::PumpResult::kDispatched) {
        return std::nullopt;
      }
    }
    const Posted oldest = recorder_.posted.front();
    recorder_.posted.erase(recorder_.posted.begin());
    return oldest;
  }
  // Every post not taken yet, in order.
  std::vector<Posted> drainPosts() {
    while (queue_.pumpMessage(0) == CMessageQueue::PumpResult::kDispatched) {
    }
    return std::exchange(recorder_.posted, {});
  }

  // Everything the session writes in answer to the incoming bytes, up to the closed connection.
  std::string transcript(const std::string& incoming) {
    send(incoming);
    ::shutdown(pair_.theirs, SHUT_WR);
    for (auto post = nextPost(); post != kicked(CTextSession::kNoticeConnectionLost);
         post = nextPost()) {
      if (!post) {
        ADD_FAILURE() << "the session did not see the connection end";
        break;
      }
    }
    session_.resetTextSession();
    return readToEnd(pair_.theirs);
  }

  static std::string readMessageFrom(int handle) {
    const std::string head = testing::readRequestHead(handle);
    int32_t length = 0;
    if (head.empty() || !headerInt(head, "Content-Length:", length) || length < 0) return head;
    return head + testing::readBytes(handle, static_cast<std::size_t>(length));
  }

  static void guardReads(int handle) {
    timeval timeout{kWaitMs / 1000, 0};
    ::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  }

 private:
  static std::string readToEnd(int handle) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::recv(handle, buffer, sizeof(buffer), 0)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
  }

  std::atomic<int64_t> now_{0};
  testing::SocketPair pair_;
  CMessageQueue queue_;
  RecordingWindow recorder_;
  WindowHandle window_;
  CTextSession session_;
};

const std::string kFullOsdHeaders =
    "Font-Name: Tahoma\r\nFont-Size: 12\r\nIs-Bold: 0\r\nIs-Italic: 1\r\nIs-Edge: 0\r\n"
    "Font-Color: 16777215\r\nBG-Color: 255\r\nBG-Opacity: 300\r\n";

TEST(TextSessionTest, AnswersEveryMethodWithItsExactBytes) {
  struct Case {
    const char* what;
    std::string incoming;
    std::string answer;
  };
  const Case cases[] = {
      {"accepted style", message("TEXTOSDINFO", kFullOsdHeaders), kOsdAccepted},
      {"style too large", message("TEXTOSDINFO", "Font-Name: Tahoma\r\nFont-Size: 129\r\n"),
       kOsdRefused},
      {"style without a name", message("TEXTOSDINFO", "Font-Size: 12\r\n"), kOsdRefused},
      {"transaction", message("TEXTTRANSACTION", "CameraID: 1\r\n", "text"), ""},
      {"acknowledgement", message("ACK", "", "TEXTCONNECT"), ""},
      {"event", message("EVENTACTIONINFO", "EventType: 100\r\nEventEnable: 0\r\n"), ""},
      {"kick", message("KICKBYSERVER", "KickReason: 1\r\n"), ""},
      {"connect data", message("TEXTCONNECTDATA", "X: 1\r\n"), ""},
      {"profile", message("PROFILEINFO", "X: 1\r\n"), ""},
      {"unknown method", message("TEXTSOMETHING"), kWrongMethod},
      {"method in lower case", message("textosdinfo", "Font-Name: Tahoma\r\n"), kWrongMethod},
      {"method of 40 characters", message(std::string(40, 'M')), kWrongMethod},
      {"version 1.1", message("TEXTOSDINFO", kFullOsdHeaders, "", "ZATEXTSESSION/1.1"),
       kWrongVersion},
      {"version word of 40 characters",
       message("TEXTOSDINFO", kFullOsdHeaders, "", "ZATEXTSESSION/1.0" + std::string(23, '0')),
       kWrongVersion},
      {"no version", "TEXTOSDINFO\r\nContent-Length:0\r\n\r\n", kWrongVersion},
      {"no Content-Length", "TEXTSOMETHING ZATEXTSESSION/1.1\r\nFont-Name: Tahoma\r\n\r\n", ""},
      {"two in a row", message("TEXTSOMETHING") + message("TEXTOSDINFO", kFullOsdHeaders),
       kWrongMethod + kOsdAccepted},
  };
  for (const Case& c : cases) {
    SessionRig rig;
    EXPECT_EQ(rig.transcript(c.incoming), c.answer) << c.what;
  }
}

TEST(TextSessionTest, KeepAliveGoesOutOnceMoreThan59SecondsHavePassed) {
  SessionRig rig;
  EXPECT_TRUE(rig.syncAt(59).empty());
  rig.setNow(60);
  EXPECT_EQ(rig.readMessage(), kKeepAlive);
  EXPECT_TRUE(rig.syncAt(119).empty());
  EXPECT_EQ(rig.syncAt(120), std::vector<std::string>{kKeepAlive});
  EXPECT_TRUE(rig.drainPosts().empty());
}

TEST(TextSessionTest, NoKeepAliveAnswerFor180SecondsPostsNoticeThree) {
  SessionRig rig;
  EXPECT_TRUE(rig.syncAt(59).empty());
  rig.setNow(60);
  EXPECT_EQ(rig.readMessage(), kKeepAlive);
  EXPECT_EQ(rig.syncAt(179), std::vector<std::string>{kKeepAlive});
  EXPECT_TRUE(rig.drainPosts().empty());
  rig.setNow(180);
  EXPECT_EQ(rig.nextPost(), kicked(CTextSession::kNoticeNoKeepAliveAnswer));
  EXPECT_TRUE(rig.drainPosts().empty()) << "the loop has ended: no notice 5 follows";
}

TEST(TextSessionTest, OnlyAnAcceptedKeepAliveAnswerPutsTheNoticeOff) {
  struct Case {
    std::string answer;
    int64_t noticeAt;
  };
  const Case cases[] = {
      {message("ACK", "", "KEEPALIVE", "ZATEXTSESSION/1.0 200 OK"), 280},
      {message("ACK", "", "KEEPALIVE", "ZATEXTSESSION/1.0 606 FAIL"), 180},
      {message("ACK", "", "TEXTCONNECT", "ZATEXTSESSION/1.0 200 OK"), 180},
  };
  for (const Case& c : cases) {
    SessionRig rig;
    EXPECT_TRUE(rig.syncAt(59).empty());
    rig.setNow(60);
    ASSERT_EQ(rig.readMessage(), kKeepAlive);
    rig.setNow(100);
    rig.send(c.answer);
    EXPECT_TRUE(rig.sync().empty());
    EXPECT_EQ(rig.syncAt(c.noticeAt - 1), std::vector<std::string>{kKeepAlive});
    EXPECT_TRUE(rig.drainPosts().empty()) << c.answer;
    rig.setNow(c.noticeAt);
    EXPECT_EQ(rig.nextPost(), kicked(CTextSession::kNoticeNoKeepAliveAnswer)) << c.answer;
  }
}

TEST(TextSessionTest, KeepAliveThatCannotBeSentPostsNoticeThreeAndTheSessionGoesOn) {
  SessionRig rig;
  EXPECT_TRUE(rig.syncAt(59).empty());
  ::shutdown(rig.recorderEnd(), SHUT_RD);
  rig.setNow(60);
  EXPECT_EQ(rig.nextPost(), kicked(CTextSession::kNoticeNoKeepAliveAnswer));
  rig.send(message("KICKBYSERVER", "KickReason: 1\r\n"));
  EXPECT_EQ(rig.nextPost(), kicked(1));
}

TEST(TextSessionTest, LostConnectionPostsNoticeFiveAndTheSessionCanTakeOverAnother) {
  SessionRig rig;
  rig.send(message("TEXTTRANSACTION", "CameraID: 1\r\n", "kept"));
  ::shutdown(rig.recorderEnd(), SHUT_RDWR);
  EXPECT_EQ(rig.nextPost(), kicked(CTextSession::kNoticeConnectionLost));

  rig.session().resetTextSession();
  EXPECT_EQ(rig.session().textThreadState(), TextSessionHandOver::ThreadState::kNeverRun);
  testing::SocketPair next;
  SessionRig::guardReads(next.theirs);
  rig.session().takeOverConnection(next.releaseOurs());
  EXPECT_EQ(rig.session().textThreadState(), TextSessionHandOver::ThreadState::kRunning);
  testing::writeAll(next.theirs, kProbe);
  EXPECT_EQ(SessionRig::readMessageFrom(next.theirs), kWrongMethod);
  ASSERT_EQ(rig.session().transactionTexts().size(), 1u) << "texts survive a new connection";
  EXPECT_TRUE(rig.drainPosts().empty());
}

TEST(TextSessionTest, BodyLargerThan64KiBEndsTheSessionLikeABrokenRead) {
  const std::string largest(CTextSession::kMaxBodyBytes, 'x');
  {
    SessionRig rig;
    rig.send(message("TEXTTRANSACTION", "CameraID: 1\r\n", largest));
    EXPECT_TRUE(rig.sync().empty());
    ASSERT_EQ(rig.session().transactionTexts().size(), 1u);
    EXPECT_EQ(rig.session().transactionTexts()[0].text, largest);
  }
  SessionRig rig;
  rig.send(message("TEXTTRANSACTION", "CameraID: 1\r\n", largest + "x") + kProbe);
  EXPECT_EQ(rig.nextPost(), kicked(CTextSession::kNoticeConnectionLost));
  EXPECT_TRUE(rig.session().transactionTexts().empty()) << "the body is never read";
}

TEST(TextSessionTest, KickByServerPostsTheReasonAsNoticeCode) {
  SessionRig rig;
  rig.send(message("KICKBYSERVER", "KickReason: 2\r\n") + message("KICKBYSERVER", "X: 1\r\n") +
           message("KICKBYSERVER", "KickReason: 4\r\n"));
  EXPECT_TRUE(rig.sync().empty());
  EXPECT_EQ(rig.drainPosts(), (std::vector<Posted>{kicked(2), kicked(0), kicked(4)}));
}

TEST(TextSessionTest, EnabledEventsOfTypes100To103PostShowPages) {
  SessionRig rig;
  for (const char* event :
       {"EventType: 99\r\nEventEnable: 1\r\n", "EventType: 100\r\nEventEnable: 1\r\n",
        "EventType: 101\r\nEventEnable: 0\r\n", "EventType: 102\r\n",
        "EventType: 103\r\nEventEnable: 7\r\n",
        "EventType: 104\r\nEventEnable: 1\r\nEventMsg: x\r\nDeviceID: 3\r\n"}) {
    rig.send(message("EVENTACTIONINFO", event));
  }
  EXPECT_TRUE(rig.sync().empty());
  EXPECT_EQ(rig.drainPosts(),
            (std::vector<Posted>{{UM_SHOW_PAGES, 100, kSlot}, {UM_SHOW_PAGES, 103, kSlot}}));
}

TEST(TextSessionTest, NothingIsPostedWithoutAServerSlotOrAWindow) {
  for (const SessionRig::Options options : {SessionRig::Options{CTextSession::kNoServerSlot, true},
                                            SessionRig::Options{kSlot, false}}) {
    SessionRig rig(options);
    rig.send(message("KICKBYSERVER", "KickReason: 2\r\n") +
             message("EVENTACTIONINFO", "EventType: 100\r\nEventEnable: 1\r\n"));
    EXPECT_TRUE(rig.sync().empty());
    // The session sleeps on its socket until its own clock makes something due; the probe wakes
    // it to see the moved one, unless it was already awake to see it.
    rig.setNow(200);
    rig.send(kProbe);
    const std::string first = rig.readMessage();
    EXPECT_TRUE(first == kKeepAlive || (first == kWrongMethod && rig.readMessage() == kKeepAlive))
        << "the loop went on to its end";
    EXPECT_TRUE(rig.drainPosts().empty());
  }
}

TEST(TextSessionTest, TwoTransactionsForOneCameraKeepOneRecordWithTheSecondText) {
  SessionRig rig;
  rig.setNow(5);
  rig.send(
      message("TEXTTRANSACTION", "PosID: 1\r\nCameraID: 7\r\nDisplayTimeout: 30\r\n", "first"));
  rig.send(message("TEXTTRANSACTION",
                   "PosID: 2\r\nCameraID: 7\r\nUseDefaultRect: 0\r\nTop: 1\r\nBottom: 2\r\n"
                   "Left: 3\r\nRight: 4\r\nCodepage: 1252\r\n",
                   "second\r\n\xE9l\xE8ve"));
  rig.send(message("TEXTTRANSACTION", "CameraID: 8\r\nCompleteTransaction: 0\r\n", "other"));
  EXPECT_TRUE(rig.sync().empty());

  const auto records = rig.session().transactionTexts();
  ASSERT_EQ(records.size(), 2u);
  TransactionText expected;
  expected.posId = 2;
  expected.cameraId = 7;
  expected.text = "second\r\n\xC3\xA9l\xC3\xA8ve";  // decoded from the device code page
  expected.shownSince = 5;
  expected.lineCount = 2;
  expected.useDefaultRect = 0;
  expected.top = 1;
  expected.bottom = 2;
  expected.left = 3;
  expected.right = 4;
  expected.codePage = 1252;
  EXPECT_EQ(records[0], expected);
  EXPECT_EQ(records[1].cameraId, 8u);
  EXPECT_FALSE(records[1].complete);
  EXPECT_FALSE(records[1].shownSince);
}

TEST(TextSessionTest, DisplayTimeRunsOutInTheLoopAndLateIncompleteTextIsDropped) {
  SessionRig rig;
  rig.setNow(10);
  rig.send(message("TEXTTRANSACTION", "CameraID: 1\r\nDisplayTimeout: 10\r\n", "shown"));
  EXPECT_TRUE(rig.sync().empty());
  EXPECT_TRUE(rig.syncAt(20).empty());
  EXPECT_EQ(rig.session().transactionTexts().at(0).text, "shown");
  EXPECT_TRUE(rig.syncAt(21).empty());
  EXPECT_EQ(rig.session().transactionTexts().at(0).text, "");

  rig.send(message("TEXTTRANSACTION", "CameraID: 1\r\nCompleteTransaction: 0\r\n", "late"));
  EXPECT_TRUE(rig.sync().empty());
  const TransactionText record = rig.session().transactionTexts().at(0);
  EXPECT_EQ(record.text, "");
  EXPECT_FALSE(record.complete);
}

TEST(TextSessionTest, StyleWithoutFontNameIsRefusedButTakesItsColours) {
  SessionRig rig;
  rig.send(message("TEXTOSDINFO",
                   "Font-Size: 12\r\nFont-Color: 16777215\r\nBG-Color: 255\r\nBG-Opacity: -5\r\n"));
  EXPECT_EQ(rig.readMessage(), kOsdRefused);
  OsdStyleSettings expected;
  expected.textColour = 0x00FFFFFF;
  expected.backgroundColour = 0x000000FF;
  expected.opacity = 0;
  EXPECT_EQ(rig.session().overlayStyle(), expected);

  rig.send(message("TEXTOSDINFO", kFullOsdHeaders));
  EXPECT_EQ(rig.readMessage(), kOsdAccepted);
  expected.size = 12;
  expected.bold = 0;
  expected.italic = 1;
  expected.edge = 0;
  expected.opacity = 255;
  EXPECT_EQ(rig.session().overlayStyle(), expected);

  rig.send(message("TEXTOSDINFO", "Font-Name: Tahoma\r\nFont-Size: 9\r\n"));
  EXPECT_EQ(rig.readMessage(), kOsdAccepted);
  expected = OsdStyleSettings{};
  expected.bold = 0;
  expected.edge = 0;
  expected.textColour = 0;
  expected.backgroundColour = 0;
  expected.opacity = 0;
  EXPECT_EQ(rig.session().overlayStyle(), expected) << "missing headers count as 0";
}

TEST(TextSessionTest, TextLogoutSendsItsMessageAndClosesWithoutANotice) {
  SessionRig rig;
  EXPECT_TRUE(rig.sync().empty());
  rig.send("TEXTTRANSACTION ZATEXTSESSION/1.0\r\nCamera");  // the thread waits for the rest
  EXPECT_TRUE(rig.session().textLogout());
  EXPECT_EQ(rig.session().textThreadState(), TextSessionHandOver::ThreadState::kNeverRun);
  EXPECT_EQ(rig.readMessage(), kLogout);
  EXPECT_EQ(rig.readMessage(), "") << "the connection is closed";
  EXPECT_TRUE(rig.drainPosts().empty());
  EXPECT_FALSE(rig.session().textLogout()) << "nothing left to send on";
}

// Probes without a look at their answers, until the session takes no more of them: its answers
// have filled the connection and its send waits for room.
void floodUntilTheSessionStopsReading(SessionRig& rig) {
  std::string probes;
  for (int i = 0; i < 64; ++i)
    probes += kProbe;
  std::size_t offset = 0;
  while (true) {
    const ssize_t sent = ::send(rig.recorderEnd(), probes.data() + offset, probes.size() - offset,
                                MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      offset = (offset + static_cast<std::size_t>(sent)) % probes.size();
      continue;
    }
    ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
    pollfd room{rig.recorderEnd(), POLLOUT, 0};
    if (::poll(&room, 1, 500) == 0) return;
  }
}

TEST(TextSessionTest, ARecorderThatStopsReadingEndsTheSessionAsALostConnection) {
  SessionRig rig({.sendTimeoutMs = 200});
  floodUntilTheSessionStopsReading(rig);
  EXPECT_EQ(rig.nextPost(), kicked(CTextSession::kNoticeConnectionLost));
  EXPECT_EQ(rig.session().textThreadState(), TextSessionHandOver::ThreadState::kEnded);
  EXPECT_FALSE(rig.session().textLogout()) << "no logout on a connection out of step";
  EXPECT_TRUE(rig.drainPosts().empty());
}

TEST(TextSessionTest, ALogoutEndsASendThatTheRecorderDoesNotTake) {
  // Only the logout can end this send in the test's time.
  SessionRig rig({.sendTimeoutMs = 600000});
  floodUntilTheSessionStopsReading(rig);
  EXPECT_FALSE(rig.session().textLogout());
  EXPECT_EQ(rig.session().textThreadState(), TextSessionHandOver::ThreadState::kNeverRun);
  EXPECT_TRUE(rig.drainPosts().empty()) << "the end was the logout's own doing";
}

TEST(TextSessionTest, SessionThatNeverRanIsIdle) {
  CTextSession session(fontService());
  EXPECT_EQ(session.textThreadState(), TextSessionHandOver::ThreadState::kNeverRun);
  session.resetTextSession();
  EXPECT_FALSE(session.textLogout());
  EXPECT_TRUE(session.transactionTexts().empty());
  EXPECT_EQ(session.overlayStyle(), OsdStyleSettings{});
}

}  // namespace
}  // namespace pocketeye
