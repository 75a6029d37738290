#include "media/channel_engine.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/time.h"
#include "media/connect_worker.h"
#include "media/engine_presenter.h"
#include "media/media_packet_bytes.h"
#include "media/pattern_encoder.h"
#include "media/scripted_recorder.h"
#include "media/status_pictures.h"
#include "media/still_picture_decoder.h"
#include "store/settings.h"
#include "support/case_name.h"
#include "support/temporary_folder.h"
#include "windowing/message_queue.h"
#include "windowing/program_messages.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;
constexpr uint32_t kUserSession = 500;

template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// skin/ next to the test program, where the build copies the status pictures.
std::filesystem::path builtSkinFolder() {
  return CStatusPictures::defaultFolders(Settings::fromText("")).primary;
}

std::string requestsText(const std::vector<std::string>& requests, const std::string& method) {
  std::string text;
  for (const std::string& request : requests) {
    if (request.starts_with(method + " ")) text += request;
  }
  return text;
}

// The connect worker's queue.

class ConnectWorkerTest : public ::testing::Test {
 protected:
  ConnectRequest& add(bool open, int32_t channel) {
    events_.emplace_back(Event::Reset::kManual);
    results_.push_back(-1);
    ConnectRequest& request = requests_.emplace_back();
    request.open = open;
    request.channel = channel;
    request.done = &events_.back();
    request.result = &results_.back();
    return request;
  }

  void queueAll() {
    for (const ConnectRequest& request : requests_)
      worker_.queue(request);
  }

  bool allDone() {
    for (Event& done : events_) {
      if (!done.wait(static_cast<uint32_t>(std::chrono::milliseconds(kPatience).count())))
        return false;
    }
    return true;
  }

  std::vector<std::string> handled() {
    std::lock_guard lock(mutex_);
    return handled_;
  }

  void record(const std::string& call) {
    std::lock_guard lock(mutex_);
    handled_.push_back(call);
  }

  std::mutex mutex_;
  std::vector<std::string> handled_;  // guarded by mutex_
  std::deque<Event> events_;
  std::deque<int32_t> results_;
  std::deque<ConnectRequest> requests_;
  CConnectWorker worker_{[this](const ConnectRequest& request) {
                           record("open " + std::to_string(request.channel));
                           return 0;
                         },
                         [this](const ConnectRequest& request) {
                           record("close " + std::to_string(request.channel));
                           return 1;
                         }};
};

struct QueuedRequest {
  bool open = true;
  int32_t channel = 0;
  bool noWait = false;
};

struct QueueCase {
  const char* what;
  std::vector<QueuedRequest> requests;
  std::vector<std::string> handled;
};

void PrintTo(const QueueCase& c, std::ostream* out) {
  *out << c.what;
}

class ConnectQueueTest : public ConnectWorkerTest,
                         public ::testing::WithParamInterface<QueueCase> {};

TEST_P(ConnectQueueTest, ACloseCancelsThePendingRequestsOfItsChannel) {
  for (const QueuedRequest& request : GetParam().requests)
    add(request.open, request.channel).noWait = request.noWait;
  queueAll();
  worker_.start();
  ASSERT_TRUE(allDone());
  EXPECT_EQ(handled(), GetParam().handled);
  for (std::size_t i = 0; i < requests_.size(); ++i)
    EXPECT_EQ(results_[i], requests_[i].open ? 0 : 1) << "request " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectQueueTest,
    ::testing::Values(
        QueueCase{"an open and the close after it cancel each other", {{true, 3}, {false, 3}}, {}},
        QueueCase{"two opens and a close: all cancelled", {{true, 3}, {true, 3}, {false, 3}}, {}},
        QueueCase{"a close after a close still closes", {{false, 3}, {false, 3}}, {"close 3"}},
        QueueCase{"close, open, close: the channel ends closed",
                  {{false, 3}, {true, 3}, {false, 3}},
                  {"close 3"}},
        QueueCase{"an open after the cancelled pair runs",
                  {{true, 3}, {false, 3}, {true, 3}},
                  {"open 3"}},
        QueueCase{"other channels are left alone", {{true, 3}, {false, 4}}, {"open 3", "close 4"}},
        QueueCase{"a close nobody waits for cancels the open and still closes",
                  {{true, 3}, {false, 3, true}},
                  {"close 3"}}),
    [](const auto& row) { return caseName(row.param.what); });

// Only an open asks the recorder for something: what follows a close runs at once, where four
// paced requests would take 1.5 s.
TEST_F(ConnectWorkerTest, RequestsAfterACloseFollowWithoutThePause) {
  add(false, 1);
  add(false, 2);
  add(false, 3);
  add(true, 4);
  queueAll();
  const auto start = std::chrono::steady_clock::now();
  worker_.start();
  ASSERT_TRUE(allDone());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(handled(), (std::vector<std::string>{"close 1", "close 2", "close 3", "open 4"}));
}

TEST_F(ConnectWorkerTest, TheNinthOpenIsRefusedAtOnceWhileACloseIsStillTaken) {
  for (int32_t channel = 0; channel < 8; ++channel)
    worker_.queue(add(true, channel));
  ConnectRequest& ninth = add(true, 9);
  worker_.queue(ninth);
  EXPECT_TRUE(events_.back().isSet());
  EXPECT_EQ(results_.back(), 0);
  EXPECT_EQ(worker_.queuedCount(), 8u);
  worker_.queue(add(false, 10));
  EXPECT_EQ(worker_.queuedCount(), 9u);
}

TEST_F(ConnectWorkerTest, ShutDownCompletesQueuedRequestsWithoutRunningThem) {
  add(true, 1);
  add(false, 2);
  queueAll();
  worker_.shutDown();
  ASSERT_TRUE(events_[0].isSet() && events_[1].isSet());
  EXPECT_EQ(results_[0], 0);
  EXPECT_EQ(results_[1], 1);
  EXPECT_TRUE(handled().empty());
}

// Status pictures and snapshots.

class StatusPicturesTest : public ::testing::Test {
 protected:
  void copyInto(const testing::TemporaryFolder& folder, const std::string& name,
                const std::string& from) {
    std::filesystem::copy_file(builtSkinFolder() / from, folder.path() / name);
  }

  testing::TemporaryFolder primary_;
  testing::TemporaryFolder fallback_;
  CStillPictureDecoder decoder_;
};

TEST_F(StatusPicturesTest, APictureMissingInTheFirstFolderComesFromTheSecond) {
  for (int32_t index = 0; index < CStatusPictures::kCount; ++index) {
    if (index != 3)
      copyInto(primary_, CStatusPictures::fileName(index), CStatusPictures::fileName(index));
  }
  // Told apart by its content: the second folder's "Connecting2" is the "Disconnect" picture.
  copyInto(fallback_, "Mobile_Connecting2.JPG", "Mobile_Disconnect.JPG");
  CStatusPictures pictures({primary_.path(), fallback_.path()});
  const auto* fromFallback = pictures.picture(3, decoder_);
  const auto* disconnect = pictures.picture(CStatusPictures::kDisconnect, decoder_);
  const auto* connecting1 = pictures.picture(2, decoder_);
  ASSERT_TRUE(fromFallback && disconnect && connecting1);
  EXPECT_EQ(fromFallback->size, (PictureSize{320, 240}));
  EXPECT_EQ(fromFallback->pixels, disconnect->pixels);
  EXPECT_NE(connecting1->pixels, disconnect->pixels);
}

TEST_F(StatusPicturesTest, AMissingPictureIsTriedAgainOnItsNextUse) {
  CStatusPictures pictures({primary_.path(), fallback_.path()});
  EXPECT_EQ(pictures.picture(1, decoder_), nullptr);
  copyInto(fallback_, "Mobile_Connecting0.JPG", "Mobile_Connecting0.JPG");
  ASSERT_NE(pictures.picture(1, decoder_), nullptr);
  EXPECT_EQ(pictures.picture(CStatusPictures::kCount, decoder_), nullptr);
  EXPECT_EQ(pictures.picture(-1, decoder_), nullptr);
}

// A FIFO at the name would hold a reader until someone writes into it.
TEST_F(StatusPicturesTest, AFifoInTheFirstFolderIsPassedOverForTheSecondsPicture) {
  ASSERT_EQ(::mkfifo((primary_.path() / "Mobile_Disconnect.JPG").c_str(), 0600), 0);
  copyInto(fallback_, "Mobile_Disconnect.JPG", "Mobile_Disconnect.JPG");
  CStatusPictures pictures({primary_.path(), fallback_.path()});
  const auto* disconnect = pictures.picture(CStatusPictures::kDisconnect, decoder_);
  ASSERT_NE(disconnect, nullptr);
  EXPECT_EQ(disconnect->size, (PictureSize{320, 240}));
}

TEST_F(StatusPicturesTest, BytesThatAreNoPictureLeaveItUnloaded) {
  primary_.write("Mobile_Disconnect.JPG", "not a picture at all");
  CStatusPictures pictures({primary_.path(), fallback_.path()});
  EXPECT_EQ(pictures.picture(CStatusPictures::kDisconnect, decoder_), nullptr);
}

TEST(StatusPictureFoldersTest, TheSecondFolderIsTheSetting) {
  const Settings settings = Settings::fromText("statusPictureFolder = /media/card\n");
  const StatusPictureFolders folders = CStatusPictures::defaultFolders(settings);
  EXPECT_EQ(folders.fallback, "/media/card");
  EXPECT_EQ(folders.primary.filename(), "skin");
}

struct FitCase {
  PictureSize picture;
  std::size_t capacityBytes;
  PictureSize fitting;
};

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.picture.width << "x" << c.picture.height << " into " << c.capacityBytes << " bytes";
}

class FittingSizeTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittingSizeTest, KeepsTheProportionsWithinTheBuffer) {
  const FitCase& c = GetParam();
  const PictureSize fitting = CStillPictureDecoder::fittingSize(c.picture, c.capacityBytes);
  EXPECT_EQ(fitting, c.fitting);
  EXPECT_LE(std::size_t(fitting.width) * std::size_t(fitting.height) * 2, c.capacityBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, FittingSizeTest,
                         ::testing::Values(FitCase{{320, 240}, 153600, {320, 240}},
                                           FitCase{{160, 120}, 153600, {160, 120}},
                                           FitCase{{352, 288}, 153600, {306, 250}},
                                           FitCase{{704, 576}, 153600, {306, 250}},
                                           FitCase{{1280, 720}, 315104, {529, 297}},
                                           FitCase{{100, 100}, 1, {0, 0}}),
                         [](const auto& row) {
                           return caseName(
                               caseName(Size{row.param.picture.width, row.param.picture.height}) +
                               " into " + std::to_string(row.param.capacityBytes));
                         });

TEST(StillPictureDecoderTest, ALargePictureIsScaledToItsBuffer) {
  CStillPictureDecoder decoder;
  std::vector<uint16_t> pixels;
  const auto jpeg =
      testing::encodeKeyPicture(testing::EncoderSettings("mjpeg", 352, 288, "yuvj420p"));
  const auto whole = decoder.decode(jpeg, 352 * 288 * 2, pixels);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(*whole, (PictureSize{352, 288}));
  const uint16_t topLeft = pixels.front();
  const uint16_t bottomRight = pixels.back();

  const auto scaled = decoder.decode(jpeg, CChannelEngine::kSnapshotBufferBytes, pixels);
  ASSERT_TRUE(scaled.has_value());
  EXPECT_EQ(*scaled, (PictureSize{306, 250}));
  EXPECT_EQ(pixels.size(), 306u * 250u);
  EXPECT_EQ(pixels.front(), topLeft);
  EXPECT_EQ(pixels.back(), bottomRight);

  const std::vector<uint8_t> noPicture{0xFF, 0xD8, 0x00, 0x01};
  EXPECT_FALSE(decoder.decode(noPicture, CChannelEngine::kSnapshotBufferBytes, pixels));
}

// The engine against a scripted recorder that never sends media: its channels stay connecting
// until the test breaks their media connections.

class LostChannelWindow : public MessageHandler {
 public:
  intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    if (message == WM_CHANNEL_LOST && lParam == 0) lost.push_back(static_cast<int32_t>(wParam));
    return 0;
  }
  std::vector<int32_t> lost;
};

class ChannelEngineTest : public ::testing::Test {
 protected:
  ChannelEngineTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine_ = std::make_unique<CChannelEngine>(
        presenter_, StatusPictureFolders{builtSkinFolder(), std::filesystem::path()});
    engine_->setClientGuid("0123ABCD-0000-0000-0000-000000000000");
  }

  static std::string urlOf(int32_t channel) {
    return "zasp://127.0.0.1/live#" + std::to_string(channel);
  }

  int32_t open(int32_t channel) {
    return engine_->requestOpenChannel(kUserSession, channel, urlOf(channel), recorder_.port(),
                                       false, false, true);
  }

  // Ends the recorder's side of the newest media connection.
  void breakNewestMediaConnection() { ::shutdown(recorder_.mediaHandle(), SHUT_RDWR); }

  testing::EnginePresenter presenter_;
  testing::ScriptedRecorder recorder_;
  std::unique_ptr<CChannelEngine> engine_;
};

TEST_F(ChannelEngineTest, AnOpenOfAHealthyChannelReturnsWithoutTraffic) {
  engine_->startEngine();
  ASSERT_EQ(open(0), 0);
  EXPECT_EQ(engine_->channelStatus(0), CChannelEngine::kStatusConnecting);
  const int connections = recorder_.connections();
  EXPECT_EQ(open(0), 0);
  EXPECT_EQ(recorder_.connections(), connections);
  EXPECT_EQ(engine_->channelStatus(0), CChannelEngine::kStatusConnecting);
}

TEST_F(ChannelEngineTest, ABrokenChannelIsReportedOnEveryTickAndReopenedByTheNextOpen) {
  CMessageQueue queue;
  LostChannelWindow window;
  engine_->setNotifyWindow(queue.createWindow(window));
  engine_->startEngine();
  ASSERT_EQ(open(2), 0);
  breakNewestMediaConnection();
  ASSERT_TRUE(eventually([&] { return engine_->channelStatus(2) == CChannelEngine::kStatusNone; }));
  while (window.lost.size() < 3)
    ASSERT_EQ(queue.pumpMessage(10000), CMessageQueue::PumpResult::kDispatched);
  EXPECT_EQ(window.lost, (std::vector<int32_t>{2, 2, 2}));

  ASSERT_EQ(open(2), 0);
  EXPECT_EQ(engine_->channelStatus(2), CChannelEngine::kStatusConnecting);
  const auto requests = recorder_.requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.starts_with("SETUP "); }),
            2);
}

TEST_F(ChannelEngineTest, AClosedChannelEndsItsMediaConnection) {
  engine_->startEngine();
  ASSERT_EQ(open(1), 0);
  const int media = recorder_.mediaHandle();
  EXPECT_EQ(engine_->requestCloseChannel(1), 1);
  EXPECT_EQ(engine_->channelStatus(1), CChannelEngine::kStatusNone);
  char byte = 0;
  EXPECT_EQ(::recv(media, &byte, 1, 0), 0) << "the client closed the media connection";
  EXPECT_EQ(engine_->requestCloseChannel(1), 1) << "a free channel closes all the same";
}

TEST_F(ChannelEngineTest, AClosedLetGoLeavesItsCellAndPictureOnTheWall) {
  engine_->attachVideoWindow(testing::EnginePresenter::kVideoWindow, false);
  engine_->startEngine();
  ASSERT_EQ(open(1), 0);
  const int cell = engine_->videoWall().cellOfChannel(1);
  ASSERT_NE(cell, CVideoWall::kNoCell);
  const int media = recorder_.mediaHandle();
  engine_->queueCloseChannel(1);
  ASSERT_TRUE(eventually([&] { return engine_->channelStatus(1) == CChannelEngine::kStatusNone; }));
  char byte = 0;
  EXPECT_EQ(::recv(media, &byte, 1, 0), 0) << "the client closed the media connection";
  EXPECT_EQ(engine_->videoWall().channelAtCell(cell), 1);
  EXPECT_GT(engine_->pictureWidth(1), 0) << "the cell keeps showing what it showed";
}

TEST_F(ChannelEngineTest, AFailedOpenLeavesTheChannelFree) {
  recorder_.setAnswer("SETUP", "ZASP/2.0 403 Forbidden\r\n\r\n");
  engine_->startEngine();
  EXPECT_EQ(open(4), 403);
  EXPECT_EQ(engine_->channelStatus(4), CChannelEngine::kStatusNone);
  recorder_.setAnswer("DESCRIBE", testing::ScriptedRecorder::describeAnswer(
                                      testing::descriptionBytes("XXXX", 352, 288)));
  recorder_.setAnswer("SETUP", "ZASP/2.0 200 OK\r\nSession: 9\r\n\r\n");
  EXPECT_EQ(open(4), CChannelEngine::kNoDecoder);
  EXPECT_EQ(engine_->channelStatus(4), CChannelEngine::kStatusNone);
}

// Ticks by hand and dispatches what they posted; the channels told lost.
std::vector<int32_t> lostAfterTicks(CChannelEngine& engine, CMessageQueue& queue,
                                    LostChannelWindow& window, int ticks) {
  window.lost.clear();
  for (int i = 0; i < ticks; ++i)
    engine.tick();
  while (queue.pumpMessage(0) == CMessageQueue::PumpResult::kDispatched) {
  }
  return window.lost;
}

TEST_F(ChannelEngineTest, AFailedOpenIsToldLostOnEveryTickUntilAnOpenSucceedsOrACloseLetsItGo) {
  CMessageQueue queue;
  LostChannelWindow window;
  engine_->setNotifyWindow(queue.createWindow(window));
  engine_->startEngine();
  engine_->pauseTicks();
  recorder_.setAnswer("SETUP", "ZASP/2.0 503 Service Unavailable\r\n\r\n");
  ASSERT_EQ(open(4), 503);
  ASSERT_EQ(open(6), 503);
  EXPECT_EQ(lostAfterTicks(*engine_, queue, window, 2), (std::vector<int32_t>{4, 6, 4, 6}));

  recorder_.setAnswer("SETUP", "ZASP/2.0 200 OK\r\nSession: 9\r\n\r\n");
  ASSERT_EQ(open(4), 0);
  EXPECT_EQ(engine_->requestCloseChannel(6), 1);
  EXPECT_EQ(lostAfterTicks(*engine_, queue, window, 2), std::vector<int32_t>{});
}

class ChannelNumberTest : public ChannelEngineTest,
                          public ::testing::WithParamInterface<int32_t> {};

TEST_P(ChannelNumberTest, OutOfRangeOrFreeHasNoStatus) {
  EXPECT_EQ(engine_->channelStatus(GetParam()), CChannelEngine::kStatusNone);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelNumberTest,
                         ::testing::Values(-1, 5, 63, 64, 1000, kMaxChannelNumber + 1),
                         [](const auto& row) {
                           return caseName("channel " + std::to_string(row.param));
                         });

// A channel is a camera's index, however many the recorder has: a record is found for it.
TEST_F(ChannelEngineTest, ChannelsPastTheSixtyFourthOpenAndCloseOnTheirOwn) {
  engine_->attachVideoWindow(testing::EnginePresenter::kVideoWindow, false);
  engine_->startEngine();
  ASSERT_EQ(open(70), 0);
  ASSERT_EQ(open(6), 0);
  EXPECT_EQ(engine_->channelStatus(70), CChannelEngine::kStatusConnecting);
  EXPECT_EQ(engine_->channelStatus(6), CChannelEngine::kStatusConnecting);
  EXPECT_EQ(engine_->pictureWidth(70), 320) << "the Disconnect picture of its open";
  EXPECT_EQ(engine_->requestCloseChannel(70), 1);
  EXPECT_EQ(engine_->channelStatus(70), CChannelEngine::kStatusNone);
  EXPECT_EQ(engine_->channelStatus(6), CChannelEngine::kStatusConnecting);
}

TEST_F(ChannelEngineTest, ChannelNumbersOutsideTheCameraRangeAreRefusedWithoutTraffic) {
  engine_->startEngine();
  EXPECT_EQ(open(kMaxChannelNumber + 1), CChannelEngine::kNoDecoder);
  EXPECT_EQ(open(-1), 0);
  EXPECT_EQ(recorder_.connections(), 0);
}

class AnimationTest : public ChannelEngineTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(AnimationTest, ThePhaseAdvancesOncePerConnectingChannelEveryFifthTick) {
  const int32_t connecting = GetParam();
  engine_->startEngine();
  for (int32_t channel = 0; channel < connecting; ++channel)
    ASSERT_EQ(open(channel), 0);
  engine_->pauseTicks();
  while (engine_->tickCount() % 5 != 3)
    engine_->tick();
  const uint32_t before = engine_->animationPhase();
  engine_->tick();  // tick count mod 5 = 4
  EXPECT_EQ(engine_->animationPhase(), before + static_cast<uint32_t>(connecting));
  engine_->tick();
  EXPECT_EQ(engine_->animationPhase(), before + static_cast<uint32_t>(connecting));
}

INSTANTIATE_TEST_SUITE_P(ConnectingChannels, AnimationTest, ::testing::Values(1, 2),
                         [](const auto& row) {
                           return caseName(std::to_string(row.param) + " connecting");
                         });

TEST_F(ChannelEngineTest, SwitchingAudioToAnotherChannelSwitchesTheFirstOffBeforeTheSecondOn) {
  engine_->startEngine();
  ASSERT_EQ(open(3), 0);
  ASSERT_EQ(open(5), 0);
  engine_->selectAudioChannel(3);
  EXPECT_EQ(engine_->audioChannel(), 3);
  engine_->selectAudioChannel(5);
  EXPECT_EQ(engine_->audioChannel(), 5);
  const std::string switches = requestsText(recorder_.requests(), "ENABLEAUDIOVIDEO");
  const auto firstOn = switches.find(urlOf(3) + " ZASP/2.0");
  const auto firstOff = switches.find("EnableAudio: 0", firstOn);
  const auto secondOn = switches.find(urlOf(5) + " ZASP/2.0", firstOff);
  EXPECT_NE(firstOn, std::string::npos);
  EXPECT_NE(firstOff, std::string::npos);
  ASSERT_NE(secondOn, std::string::npos);
  EXPECT_NE(switches.find("EnableAudio: 1", secondOn), std::string::npos);
}

TEST_F(ChannelEngineTest, AfterAudioWasSwitchedOffTheNextChannelsFirstBlockResetsThePlayer) {
  engine_->startEngine();
  ASSERT_EQ(open(3), 0);
  engine_->selectAudioChannel(CChannelEngine::kNoAudioChannel);
  EXPECT_TRUE(engine_->playerResetDue());
  engine_->selectAudioChannel(3);
  const std::vector<uint8_t> block(640, 0);
  engine_->onAudio(4, block.data(), block.size());
  EXPECT_TRUE(engine_->playerResetDue()) << "another channel's block is dropped";
  engine_->onAudio(3, block.data(), block.size());
  EXPECT_FALSE(engine_->playerResetDue());
}

TEST_F(ChannelEngineTest, ASnapshotIsFittedIntoItsBufferAndNoBytesShowDisconnect) {
  engine_->attachVideoWindow(testing::EnginePresenter::kVideoWindow, false);
  const auto jpeg =
      testing::encodeKeyPicture(testing::EncoderSettings("mjpeg", 704, 576, "yuvj420p"));
  engine_->showSnapshot(jpeg, 20);
  EXPECT_EQ(engine_->pictureWidth(20), 306);
  EXPECT_EQ(engine_->pictureHeight(20), 250);
  std::vector<uint8_t> copy(306 * 250 * 2);
  EXPECT_TRUE(engine_->copyPicture(20, copy));

  engine_->showSnapshot({}, 21);
  EXPECT_EQ(engine_->pictureWidth(21), 320);
  EXPECT_EQ(engine_->pictureHeight(21), 240);
}

TEST_F(ChannelEngineTest, APictureHeldBackBehindAnotherIsShownByTheNextTick) {
  engine_->attachVideoWindow(testing::EnginePresenter::kVideoWindow, false);
  engine_->startEngine();
  engine_->pauseTicks();
  engine_->tick();
  const int presents = presenter_.presents();
  engine_->showSnapshot({}, 0);
  engine_->showSnapshot({}, 0);
  engine_->tick();
  engine_->tick();
  EXPECT_EQ(presenter_.presents(), presents + 2);
  engine_->tick();
  EXPECT_EQ(presenter_.presents(), presents + 2);
}

TEST_F(ChannelEngineTest, AStreamPictureWaitsForTheFirstPaintAtOrAfterItsTimeUnlessAStillCame) {
  engine_->attachVideoWindow(testing::EnginePresenter::kVideoWindow, false);
  engine_->startEngine();
  engine_->pauseTicks();
  const PictureWriter eightByEight = [](std::span<uint8_t> rows, std::size_t stride, Size size) {
    std::fill(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(stride) * size.cy,
              uint8_t{0x1F});
    return true;
  };
  constexpr uint32_t kAMinute = 60000;
  engine_->onPicture(0, eightByEight, 8, 8, timeGetTime() + kAMinute);
  engine_->tick();
  EXPECT_EQ(engine_->pictureWidth(0), -1) << "not due yet";
  setTimeGetTimeOffsetForTesting(kAMinute - 1);
  engine_->tick();
  EXPECT_EQ(engine_->pictureWidth(0), 80)
      << "due within the millisecond the paint takes, written at its cell's size (4 x 4 of 320)";

  engine_->onPicture(1, eightByEight, 8, 8, timeGetTime() + kAMinute);
  engine_->showSnapshot({}, 1);
  setTimeGetTimeOffsetForTesting(2 * kAMinute);
  engine_->tick();
  EXPECT_EQ(engine_->pictureWidth(1), 320)
      << "the still (the Disconnect picture, as it is) took the waiting picture's place";
  setTimeGetTimeOffsetForTesting(0);
}

// Four stream pictures wait per channel, for as long as the ticks do not come (the ticks are
// paused under the live view's preset menu and its snapshot dialog); a fifth takes the place of
// the oldest, and once the ticks come the four are shown oldest first.
TEST_F(ChannelEngineTest, FourPicturesWaitPerChannelAndAFifthDropsTheOldest) {
  engine_->attachVideoWindow(testing::EnginePresenter::kVideoWindow, false);
  engine_->startEngine();
  std::mutex shownMutex;
  std::vector<uint32_t> shownDue;  // guarded by shownMutex; the tick thread adds to it
  const auto shown = [&] {
    std::lock_guard lock(shownMutex);
    return shownDue;
  };
  engine_->setPictureObserver(
      [&](int32_t channel, CChannelEngine::PictureSource source, uint32_t due) {
        std::lock_guard lock(shownMutex);
        if (channel == 2 && source == CChannelEngine::PictureSource::kStream)
          shownDue.push_back(due);
      });
  engine_->pauseTicks();
  const uint32_t ticksWhilePaused = engine_->tickCount();
  const PictureWriter anyPicture = [](std::span<uint8_t>, std::size_t, Size) { return true; };
  const uint32_t now = timeGetTime();
  for (uint32_t picture = 1; picture <= 5; ++picture)
    engine_->onPicture(2, anyPicture, 8, 8, now + picture);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(engine_->tickCount(), ticksWhilePaused) << "no tick while paused";
  EXPECT_TRUE(shown().empty()) << "the pictures wait";
  engine_->resumeTicks();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (shown().size() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  engine_->pauseTicks();
  engine_->setPictureObserver({});
  EXPECT_EQ(shown(), (std::vector<uint32_t>{now + 2, now + 3, now + 4, now + 5}));
}

TEST_F(ChannelEngineTest, AnUnchangedWallIsNotComposedOnEveryTick) {
  engine_->attachVideoWindow(testing::EnginePresenter::kVideoWindow, false);
  engine_->startEngine();
  engine_->pauseTicks();
  engine_->tick();
  const int presents = presenter_.presents();
  ASSERT_GT(presents, 0);
  for (int i = 0; i < 5; ++i)
    engine_->tick();
  EXPECT_EQ(presenter_.presents(), presents);
  engine_->showSnapshot({}, 0);
  engine_->tick();
  EXPECT_EQ(presenter_.presents(), presents + 1);
}

TEST_F(ChannelEngineTest, StopEngineClosesEveryChannelAndAStartAfterItOpensAgain) {
  engine_->startEngine();
  ASSERT_EQ(open(0), 0);
  ASSERT_EQ(open(1), 0);
  engine_->stopEngine();
  EXPECT_EQ(engine_->channelStatus(0), CChannelEngine::kStatusNone);
  EXPECT_EQ(engine_->channelStatus(1), CChannelEngine::kStatusNone);
  engine_->startEngine();
  EXPECT_EQ(open(0), 0);
  EXPECT_EQ(engine_->channelStatus(0), CChannelEngine::kStatusConnecting);
}

}  // namespace
}  // namespace pocketeye
