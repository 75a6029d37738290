#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gfx/dib_section.h"
#include "gfx/png_image.h"
#include "gui_client.h"
#include "integration/media_probe.h"
#include "integration/sim_configs.h"
#include "support/jpeg_reader.h"
#include "support/recorder_sim_process.h"

namespace pocketeye::testing {
namespace {

constexpr const char* kKey = "GuiLiveKey12";
constexpr const char* kPassword = "s3cret";
constexpr int kLoginPortrait = 131;
constexpr int kSnapshotPortrait = 160;
constexpr int kCameraList = 164;
constexpr int kListWindow = 1097;
constexpr int kCameraName = 1049;
constexpr uint32_t kOrange = 0x000080FF;       // COLORREF: red 255, green 128
constexpr uint32_t kShownOrange = 0xFFFF8200;  // the same through the RGB565 picture

// Where the live view's keys lie on the portrait screen of 480 x 640, and the pad's keys on the
// full screen of 640 x 480 when it is shown by a tap at (100, 100).
struct Place {
  int x;
  int y;
};
constexpr Place kUp{374, 378};
constexpr Place kZoomIn{100, 398};
constexpr Place kGo{167, 398};
constexpr Place kDigitalPtz{234, 398};
constexpr Place kSnapshot{35, 485};
constexpr Place kFullScreen{100, 485};
constexpr Place kAudio{167, 485};
constexpr Place kPadTap{100, 100};
constexpr Place kPadBack{100 + 3 * 58 + 29, 100 + 29};

nlohmann::json liveRecorder(const nlohmann::json& script = nlohmann::json::array()) {
  const nlohmann::json stream = {
      {"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}, {"audio", true}};
  const nlohmann::json profiles = {{{"name", "H.264"}, {"videoFormat", "H.264"}}};
  return {
      {"passwordKey", kKey},
      {"users", {{{"name", "admin"}, {"password", kPassword}}}},
      {"cameras",
       {{{"id", 21},
         {"channel", 0},
         {"type", 3},
         {"name", "Dome"},
         {"ptz", true},
         {"stream", stream},
         {"profiles", profiles},
         {"presets",
          {{"count", 3},
           {"enabled", {true, true, true}},
           {"names", {"Gate", "Hall", "Yard"}},
           {"listStyle", 100}}}},
        {{"id", 22},
         {"channel", 1},
         {"type", 3},
         {"name", "../../escape"},
         {"ptz", false},
         {"stream", stream},
         {"profiles", profiles}}}},
      {"textSession", {{"script", script}}},
  };
}

std::vector<std::string> ptzWords(const RecorderSimProcess& recorder, std::size_t atLeast) {
  std::vector<std::string> words;
  for (const nlohmann::json& request : requestsOf(recorder, "PTZCONTROL", atLeast))
    words.push_back(request["headers"]["Control"]);
  return words;
}

// The PTZ words once the last of them is the word given, or as they are after 10 s.
std::vector<std::string> wordsUntil(const RecorderSimProcess& recorder, const std::string& last) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::vector<std::string> words = ptzWords(recorder, 1);
  while ((words.empty() || words.back() != last) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    words = ptzWords(recorder, 1);
  }
  return words;
}

// The client's whole trace, for a failure's message.
std::string traceOf(GuiClient& client) {
  std::string events;
  for (const nlohmann::json& event : client.trace().all())
    events += event.dump() + "\n";
  return events;
}

// Waits until the live view's keys work, as the trace last told: a busy machine can break the
// stream for a while, and a key the client greys meanwhile takes no tap.
bool whilePlaying(GuiClient& client) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    bool playing = false;
    for (const nlohmann::json& event : client.trace().all()) {
      if (event["event"] == "state" && event["name"] == "playControls") playing = event["on"];
    }
    if (playing) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

std::vector<uint8_t> bytesOf(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// The live recorder with an I/O device, whose pin states it answers only after the hold.
nlohmann::json slowPollRecorder(uint32_t holdMs) {
  nlohmann::json config = liveRecorder();
  config["ioDevices"] = {{{"name", "Hall"},
                          {"moduleId", 7},
                          {"inputs", {{{"name", "Door"}, {"pinId", 1}}}},
                          {"outputs", {{{"name", "Siren"}, {"pinId", 2}}}}}};
  config["methodDelayMs"] = {{"QUERYPINSTATE", holdMs}};
  return config;
}

// When the I/O page's poll that the recorder now holds back arrived, once it has at least
// `left` ms of its hold to go; nothing when none came so in 30 s.
std::optional<int64_t> heldPollSince(const RecorderSimProcess& recorder, int64_t holdMs,
                                     int64_t left) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<nlohmann::json> polls = requestsOf(recorder, "QUERYPINSTATE");
    if (!polls.empty()) {
      const int64_t arrived = millisecondsOfDay(polls.back()["time"]);
      if (millisecondsOfDayNow() + left <= arrived + holdMs) return arrived;
    }
    std::this_thread::sleep_for(100ms);
  }
  return std::nullopt;
}

// The screen as the client last painted it, once it answers the screenshot key.
std::unique_ptr<CDibSection> screenNow(GuiClient& client, std::chrono::milliseconds patience) {
  client.keys({"F12"});
  const auto shot = client.trace().next(anyScreenshot(), patience);
  if (!shot) return nullptr;
  return decodePngImage(bytesOf(std::string((*shot)["file"])));
}

int differentPixels(const CDibSection& one, const CDibSection& other) {
  int different = 0;
  for (int y = 0; y < std::min(one.height(), other.height()); ++y) {
    for (int x = 0; x < std::min(one.width(), other.width()); ++x) {
      if (one.pixel(x, y) != other.pixel(x, y)) ++different;
    }
  }
  return different;
}

class LiveViewGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.started()) GTEST_SKIP() << display_.failure();
  }

  std::unique_ptr<GuiClient> startClient(const GuiHome& home,
                                         const std::map<std::string, std::string>& env = {}) {
    auto client = std::make_unique<GuiClient>(home, std::vector<std::string>{}, env);
    EXPECT_TRUE(client->waitForWindow()) << client->errorOutput();
    EXPECT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
    return client;
  }

  // Logs in and plays the camera the way a user does: the camera list's selection (the first
  // cell once the list has the focus) moved right to the camera of that name, then Enter.
  static void playByKeys(GuiClient& client, uint16_t port, int rights, const std::string& name) {
    logInByKeys(client, port, kPassword);
    ASSERT_TRUE(client.trace().next(tabSet("list")));
    ASSERT_TRUE(client.trace().next(focusOn(kCameraList, kListWindow)));
    if (rights > 0) {
      client.keys(std::vector<std::string>(static_cast<std::size_t>(rights), "Right"));
      ASSERT_TRUE(client.trace().next(textOf(kCameraList, kCameraName, name)));
    }
    client.keys({"Return"});
    ASSERT_TRUE(client.trace().next(tabSet("live")));
    ASSERT_TRUE(client.trace().next(stateIs("playControls", true)));
  }

  XvfbDisplay display_;
};

TEST_F(LiveViewGuiTest, APlayedCameraIsSteeredByKeysAndPenAndSentToAPreset) {
  RecorderSimProcess recorder(liveRecorder());
  GuiHome home(display_, kKey);
  auto client = startClient(home);
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));

  // Back has the focus; to its right lies the left key. Held, it repeats its press with the
  // keyboard's repeat (after the X server's delay of 660 ms, 25 a second) and stops once.
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->keys({"Right"});
  client->keyDown("Return");
  std::this_thread::sleep_for(1500ms);
  client->keyUp("Return");
  std::vector<std::string> words = wordsUntil(recorder, "PanStop");
  ASSERT_GE(words.size(), 4U) << traceOf(*client);
  EXPECT_EQ(words.back(), "PanStop");
  EXPECT_EQ(std::count(words.begin(), words.end() - 1, "PanLeft"),
            static_cast<std::ptrdiff_t>(words.size()) - 1)
      << "presses up to the one stop word";
  std::size_t sent = words.size();
  // The pen goes down on the up key and is let go away from it.
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->press(kUp.x, kUp.y);
  client->release(kUp.x - 150, kUp.y - 200);
  words = ptzWords(recorder, sent + 2);
  EXPECT_EQ(
      std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(sent), words.end()),
      (std::vector<std::string>{"TiltUp", "TiltStop"}))
      << traceOf(*client);
  sent = words.size();

  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->click(kGo.x, kGo.y);
  const auto menu = client->trace().next(anyMenu());
  ASSERT_TRUE(menu) << traceOf(*client);
  EXPECT_EQ((*menu)["items"], (std::vector<std::string>{"Gate", "Hall", "Yard"}));
  client->keys({"Down", "Down", "Down", "Return"});
  EXPECT_EQ(ptzWords(recorder, sent + 1).back(), "PresetGo 2");
  ++sent;

  // Digital PTZ magnifies on the client alone.
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->click(kDigitalPtz.x, kDigitalPtz.y);
  ASSERT_TRUE(client->trace().next(stateIs("digitalPtz", true)));
  client->press(kZoomIn.x, kZoomIn.y);
  std::this_thread::sleep_for(500ms);
  client->release(kZoomIn.x, kZoomIn.y);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(requestsOf(recorder, "PTZCONTROL").size(), sent);
}

// A pin-state poll that the recorder holds back takes neither the PTZ keys nor the screen with
// it: the word reaches the recorder at once and the video goes on being painted.
TEST_F(LiveViewGuiTest, APtzWordGoesOutAtOnceWhileThePinStatePollIsHeldBack) {
  constexpr int64_t kHoldMs = 10000;
  constexpr int64_t kReachMs = 100;
  RecorderSimProcess recorder(slowPollRecorder(static_cast<uint32_t>(kHoldMs)));
  GuiHome home(display_, kKey);
  auto client = startClient(home);
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  // Back has the focus; to its right lies the left key.
  client->keys({"Right"});
  const std::optional<int64_t> held = heldPollSince(recorder, kHoldMs, 5000);
  ASSERT_TRUE(held) << "the I/O page polls while the live view plays";

  // The key goes down somewhere between the start of xdotool and its end.
  const int64_t sending = millisecondsOfDayNow();
  client->keys({"Return"});
  const int64_t pressed = millisecondsOfDayNow();
  const std::vector<nlohmann::json> words = requestsOf(recorder, "PTZCONTROL", 2);
  ASSERT_EQ(words.size(), 2U) << traceOf(*client);
  EXPECT_EQ(words[0]["headers"]["Control"], "PanLeft");
  EXPECT_EQ(words[1]["headers"]["Control"], "PanStop");
  const int64_t reached = millisecondsOfDay(words[0]["time"]);
  std::printf(
      "PTZ word at the recorder %lld ms after xdotool began the key and %lld ms after it ended, "
      "%lld ms into a %lld ms hold\n",
      static_cast<long long>(reached - sending), static_cast<long long>(reached - pressed),
      static_cast<long long>(reached - *held), static_cast<long long>(kHoldMs));
  EXPECT_LT(reached - sending, kReachMs);
  EXPECT_LT(millisecondsOfDay(words[1]["time"]), *held + kHoldMs) << "the stop word too";

  // Two looks half a second apart, both answered at once, show the video moving on.
  const std::unique_ptr<CDibSection> first = screenNow(*client, 2s);
  std::this_thread::sleep_for(500ms);
  const std::unique_ptr<CDibSection> second = screenNow(*client, 2s);
  ASSERT_TRUE(first && second) << "the screen answers while the poll is held back";
  EXPECT_LT(millisecondsOfDayNow(), *held + kHoldMs) << "looked at within the hold";
  EXPECT_GT(differentPixels(*first, *second), 1000);
}

// The main screen opens the refused stream again a reopening period (15 s) later.
TEST_F(LiveViewGuiTest, ACameraThatRefusedItsFirstSetUpPlaysAfterTheNextReopening) {
  nlohmann::json config = liveRecorder();
  config["cameras"][0]["stream"]["faults"] = {{"setupRefusals", 1}};
  RecorderSimProcess recorder(config);
  GuiHome home(display_, kKey);
  auto client = startClient(home);
  logInByKeys(*client, recorder.port(), kPassword);
  ASSERT_TRUE(client->trace().next(tabSet("list")));
  ASSERT_TRUE(client->trace().next(focusOn(kCameraList, kListWindow)));
  client->keys({"Return"});
  ASSERT_TRUE(client->trace().next(tabSet("live")));
  ASSERT_TRUE(client->trace().next(stateIs("playControls", true), 40s)) << traceOf(*client);
  const auto setUps = requestsOf(recorder, "SETUP", 2);
  ASSERT_EQ(setUps.size(), 2U);
  EXPECT_EQ(setUps[0]["result"], 503);
  EXPECT_EQ(setUps[1]["result"], 200);
}

// 400 cameras: more than a profile answer was once taken to hold, and more than the engine
// plays at once.
TEST_F(LiveViewGuiTest, TheSeventyFirstOfFourHundredCamerasPlays) {
  RecorderSimProcess recorder(numberedCameras(400, 1000));
  GuiHome home(display_, kSimPasswordKey);
  auto client = startClient(home);
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 70, "Camera 71"));
  const auto setUps = requestsOf(recorder, "SETUP");
  ASSERT_EQ(setUps.size(), 1U);
  EXPECT_EQ(setUps[0]["url"], "zasp://127.0.0.1/live#1070_Minimum");
}

TEST_F(LiveViewGuiTest, AudioOnAsksForItAndIsHeard) {
  RecorderSimProcess recorder(liveRecorder());
  GuiHome home(display_, kKey);
  const std::filesystem::path sound = home.folder() / "sound.raw";
  auto client = startClient(home, {{"SDL_AUDIODRIVER", "disk"},
                                   {"SDL_DISKAUDIOFILE", sound.string()},
                                   {"SDL_DISKAUDIODELAY", "20"}});
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->click(kAudio.x, kAudio.y);
  ASSERT_TRUE(client->trace().next(stateIs("audio", true)));
  const auto switches = requestsOf(recorder, "ENABLEAUDIOVIDEO");
  ASSERT_EQ(switches.size(), 1U);
  EXPECT_EQ(switches[0]["headers"]["EnableAudio"], "1");
  // A second of 8000 samples of 16 bits, some of them not silent.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::size_t loud = 0;
  while (loud < 1000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(200ms);
    const std::vector<uint8_t> bytes = bytesOf(sound);
    loud = 0;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
      const auto sample = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
      if (sample > 1000 || sample < -1000) ++loud;
    }
  }
  EXPECT_GE(loud, 1000U);
}

// A sound output that cannot open (the disk driver with no folder for its file): the key stays
// off, the user reads why, and the recorder is never asked for audio.
TEST_F(LiveViewGuiTest, AudioWithoutASoundDeviceSaysWhyAndAsksTheRecorderForNone) {
  RecorderSimProcess recorder(liveRecorder());
  GuiHome home(display_, kKey);
  auto client = startClient(home, {{"SDL_AUDIODRIVER", "disk"},
                                   {"SDL_DISKAUDIOFILE", (home.folder() / "none" / "x").string()}});
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->click(kAudio.x, kAudio.y);
  ASSERT_TRUE(client->trace().next(stateIs("audio", false))) << traceOf(*client);
  const auto box = client->trace().next(anyMessageBox());
  ASSERT_TRUE(box) << traceOf(*client);
  EXPECT_EQ((*box)["text"].get<std::string>().rfind(
                "Audio stays off: the sound device cannot be opened (", 0),
            0U)
      << (*box)["text"];
  client->keys({"Return"});
  // A second press tries again and says it again; the recorder hears of neither.
  client->click(kAudio.x, kAudio.y);
  ASSERT_TRUE(client->trace().next(anyMessageBox())) << traceOf(*client);
  client->keys({"Return"});
  client->click(kFullScreen.x, kFullScreen.y);
  ASSERT_TRUE(client->trace().next(stateIs("fullScreen", true))) << traceOf(*client);
  requestsOf(recorder, "SETUP", 2);
  EXPECT_TRUE(requestsOf(recorder, "ENABLEAUDIOVIDEO", 0).empty());
  for (const nlohmann::json& setup : requestsOf(recorder, "SETUP", 2))
    EXPECT_EQ(setup["headers"]["EnableAudio"], "0") << setup["url"];
}

TEST_F(LiveViewGuiTest, FullScreenSetsTheStreamUpAsLowAndTheBackKeyReturnsToMinimum) {
  RecorderSimProcess recorder(liveRecorder());
  GuiHome home(display_, kKey);
  auto client = startClient(home);
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->click(kFullScreen.x, kFullScreen.y);
  ASSERT_TRUE(client->trace().next(stateIs("fullScreen", true))) << traceOf(*client);
  EXPECT_EQ(requestsOf(recorder, "SETUP", 2).back()["url"], "zasp://127.0.0.1/live#21_Low");
  ASSERT_TRUE(client->trace().next(stateIs("playControls", true)));
  // The window turned to 640 x 480 with the display; a tap shows the pad there.
  client->click(kPadTap.x, kPadTap.y);
  std::this_thread::sleep_for(300ms);
  client->click(kPadBack.x, kPadBack.y);
  ASSERT_TRUE(client->trace().next(stateIs("fullScreen", false)));
  EXPECT_EQ(requestsOf(recorder, "SETUP", 3).back()["url"], "zasp://127.0.0.1/live#21_Minimum");
}

TEST_F(LiveViewGuiTest, ASnapshotOfACameraNamedToEscapeIsSavedInsideThePicturesFolder) {
  RecorderSimProcess recorder(liveRecorder());
  GuiHome home(display_, kKey);
  auto client = startClient(home);
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 1, "../../escape"));
  // The stream's first pictures replace the connecting picture.
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->click(kSnapshot.x, kSnapshot.y);
  ASSERT_TRUE(client->trace().next(dialogShown(kSnapshotPortrait))) << traceOf(*client);
  client->keys({"Return"});
  const auto ended = client->trace().next(dialogEnded(kSnapshotPortrait));
  ASSERT_TRUE(ended);
  EXPECT_EQ((*ended)["result"], 1);

  std::vector<std::filesystem::path> saved;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.folder())) {
    if (entry.path().extension() == ".jpg") saved.push_back(entry.path());
  }
  ASSERT_EQ(saved.size(), 1U);
  EXPECT_EQ(saved[0].parent_path(), home.folder() / "pictures");
  const std::string name = saved[0].filename().string();
  EXPECT_TRUE(name.starts_with("_._.._escape20")) << name;
  EXPECT_EQ(name.size(), std::string("_._.._escape").size() + 14 + 4) << name;
  const std::optional<DecodedJpeg> picture = readJpegFile(saved[0]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 176);
  EXPECT_EQ(picture->height, 144);
  // The recorder's colour bars: somewhere pure red and pure blue.
  bool red = false;
  bool blue = false;
  for (std::size_t at = 0; at + 2 < picture->rgb.size(); at += 3) {
    const int r = picture->rgb[at];
    const int g = picture->rgb[at + 1];
    const int b = picture->rgb[at + 2];
    red = red || (r > 220 && g < 40 && b < 40);
    blue = blue || (r < 40 && g < 40 && b > 220);
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

// R on the keyboard records the played camera until it is pressed again; the clip lands in the
// recording folder, named after the camera and the time, and ffprobe reads it.
TEST_F(LiveViewGuiTest, TheRecordKeyRecordsAClipOfThePlayedCamera) {
  RecorderSimProcess recorder(liveRecorder());
  GuiHome home(display_, kKey);
  auto client = startClient(home);
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->keys({"r"});
  ASSERT_TRUE(client->trace().next(stateIs("recording", true))) << traceOf(*client);
  std::this_thread::sleep_for(3s);
  client->keys({"r"});
  ASSERT_TRUE(client->trace().next(stateIs("recording", false))) << traceOf(*client);

  std::vector<std::filesystem::path> clips;
  for (const auto& entry : std::filesystem::directory_iterator(home.folder() / "videos"))
    clips.push_back(entry.path());
  ASSERT_EQ(clips.size(), 1U);
  const std::string name = clips[0].filename().string();
  EXPECT_TRUE(name.starts_with("Dome20")) << name;
  EXPECT_EQ(name.size(), std::string("Dome").size() + 14 + 4) << name;
  const auto probe = probeClip(clips[0].string());
  ASSERT_TRUE(probe) << "ffprobe reads " << name;
  EXPECT_GE(readFrames(streamOf(*probe, "video")), 2 * 25);
  EXPECT_EQ(streamOf(*probe, "audio")["codec_name"], "opus");
}

TEST_F(LiveViewGuiTest, ASnapshotThatCannotBeSavedIsToldAndLeavesNoFile) {
  RecorderSimProcess recorder(liveRecorder());
  GuiHome home(display_, kKey);
  // No folder can be made below a file.
  const auto blocker = home.folder() / "blocker";
  std::ofstream{blocker} << "a file";
  auto client = startClient(home, {{"POCKETEYE_SNAPSHOT_FOLDER", (blocker / "shots").string()}});
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(whilePlaying(*client)) << traceOf(*client);
  client->click(kSnapshot.x, kSnapshot.y);
  ASSERT_TRUE(client->trace().next(dialogShown(kSnapshotPortrait))) << traceOf(*client);
  client->keys({"Return"});

  const auto told = client->trace().next(anyMessageBox());
  ASSERT_TRUE(told) << traceOf(*client);
  const std::string text = (*told)["text"];
  EXPECT_EQ(text.rfind("JpegFile :\nCan't open " + (blocker / "shots").string() + "/Dome", 0), 0u)
      << text;
  client->keys({"Return"});
  EXPECT_TRUE(client->trace().next(dialogEnded(kSnapshotPortrait)));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.folder()))
    EXPECT_NE(entry.path().extension(), ".jpg") << entry.path();
}

TEST_F(LiveViewGuiTest, ThePointOfSaleTextIsOnTheScreen) {
  const nlohmann::json style = {{"atMs", 0},
                                {"message", "TEXTOSDINFO"},
                                {"fontName", "DejaVu Sans"},
                                {"fontSize", 10},
                                {"bold", 1},
                                {"italic", 0},
                                {"edge", 1},
                                {"fontColor", kOrange},
                                {"bgColor", 0},
                                {"bgOpacity", 160}};
  const nlohmann::json sale = {{"atMs", 100},         {"message", "TEXTTRANSACTION"},
                               {"cameraId", 21},      {"complete", 1},
                               {"useDefaultRect", 1}, {"text", "COFFEE 2.50\r\nTOTAL 2.50"}};
  RecorderSimProcess recorder(liveRecorder({style, sale}));
  GuiHome home(display_, kKey);
  auto client = startClient(home);
  ASSERT_NO_FATAL_FAILURE(playByKeys(*client, recorder.port(), 0, "Dome"));
  std::this_thread::sleep_for(500ms);
  client->keys({"F12"});
  const auto shot = client->trace().next(anyScreenshot());
  ASSERT_TRUE(shot);
  const std::vector<uint8_t> png = bytesOf(std::string((*shot)["file"]));
  const auto screen = decodePngImage(png);
  ASSERT_TRUE(screen);
  // In the video's lower half, on the left.
  int orange = 0;
  for (int y = 170; y < 340; ++y) {
    for (int x = 0; x < 240; ++x) {
      if (screen->pixel(x, y) == kShownOrange) ++orange;
    }
  }
  EXPECT_GT(orange, 100);
}

}  // namespace
}  // namespace pocketeye::testing
