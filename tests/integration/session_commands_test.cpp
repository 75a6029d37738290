#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using testing::CliAgainstSim;
using testing::CommandResult;

std::vector<std::string> methodsOf(const std::vector<nlohmann::json>& requests) {
  std::vector<std::string> methods;
  for (const auto& request : requests)
    methods.push_back(request["method"]);
  return methods;
}

TEST(SessionCommandsTest, ProbeConnectsTheWholeSessionAndLogsOut) {
  CliAgainstSim cli(testing::fullConfig());
  const CommandResult result = cli.run({"probe"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  ASSERT_EQ(json["cameras"].size(), 2u);
  const auto& door = json["cameras"][0];
  EXPECT_EQ(door["name"], "Door");
  EXPECT_EQ(door["cameraId"], 7);
  EXPECT_EQ(door["currentProfile"], "H.264") << "type 3 takes the H.264 profile";
  EXPECT_EQ(door["streamUrl"], "zasp://127.0.0.1/live#7_H.264");
  EXPECT_EQ(door["profiles"][1]["bitRate"], 1024);
  const auto& cafe = json["cameras"][1];
  EXPECT_EQ(cafe["name"], "Caf\u00e9");
  EXPECT_EQ(cafe["streamUrl"], "zasp://127.0.0.1/live#9_Original") << "type 0 takes Original";
  ASSERT_EQ(json["ioDevices"].size(), 1u);
  const auto& box = json["ioDevices"][0];
  EXPECT_EQ(box["name"], "Box");
  EXPECT_EQ(box["moduleId"], 4);
  EXPECT_EQ(box["outputAccess"], 1) << "bit k stands for the k-th output: only the siren";
  EXPECT_EQ(box["inputs"][1]["name"], "Motion");
  EXPECT_EQ(box["outputs"][1]["pinId"], 22);

  const auto requests = cli.requests(4);
  EXPECT_EQ(methodsOf(requests),
            (std::vector<std::string>{"USERLOGIN", "GETPROFILES", "QUERYIODEV", "USERLOGOUT"}));
  EXPECT_EQ(requests[1]["version"], "ZASP/2.0");
  EXPECT_EQ(requests[1]["headers"]["CSeq"], "1");
  EXPECT_EQ(requests[3]["headers"]["User-Session-No"], "500");
  const auto texts = cli.clientTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back()["firstLine"], "USERLOGOUT ZATEXTSESSION/1.0")
      << "the text channel is logged out as well";
}

struct PtzCase {
  const char* name;
  const char* version;
  int answerStyle;
  const char* streamUrl;
  const char* token;
};

class PtzCommandTest : public ::testing::TestWithParam<PtzCase> {};

TEST_P(PtzCommandTest, PressAndReleaseGoOutInTheRecordersVersion) {
  auto config = testing::fullConfig();
  config["version"] = GetParam().version;
  config["answerStyle"] = GetParam().answerStyle;
  CliAgainstSim cli(config);
  for (const char* word : {"PanRight", "PanStop"}) {
    const CommandResult result = cli.run({"ptz", "1", word});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out),
              (nlohmann::json{{"camera", 1}, {"word", word}, {"ok", true}}));
  }
  std::vector<nlohmann::json> controls;
  for (const auto& request : cli.requests(1)) {
    if (request["method"] == "PTZCONTROL") controls.push_back(request);
  }
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0]["url"], GetParam().streamUrl);
  EXPECT_EQ(controls[0]["version"], GetParam().token);
  EXPECT_EQ(controls[0]["headers"]["Control"], "PanRight");
  EXPECT_EQ(controls[1]["headers"]["Control"], "PanStop");
}

INSTANTIATE_TEST_SUITE_P(Versions, PtzCommandTest,
                         ::testing::Values(PtzCase{"harrier_32", "3, 2, 0, 0", 2,
                                                   "zasp://127.0.0.1/live#9_Original", "ZASP/2.0"},
                                           PtzCase{"harrier_31", "3, 1, 0, 0", 1,
                                                   "zasp://127.0.0.1/live#1", "ZASP/1.0"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SessionCommandsTest, PresetsPrintTheRecord) {
  CliAgainstSim cli(testing::fullConfig());
  const CommandResult result = cli.run({"presets", "1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["count"], 3);
  EXPECT_EQ(json["enabled"][0], 1);
  EXPECT_EQ(json["enabled"][1], 0);
  EXPECT_EQ(json["names"][2], "Yard");
  EXPECT_EQ(json["listStyle"], 100);
  EXPECT_EQ(json["shortcuts"][0], (nlohmann::json{{"name", "Home"}, {"preset", 2}}));
  EXPECT_EQ(json["shortcuts"][1]["preset"], -1);
  EXPECT_EQ(json["continuousPatrol"], 0) << "\"disable\" clears the flag";
  EXPECT_EQ(json["clearAllSupport"], 1) << "\"Enable\" is not \"enable\": the default stays";
}

TEST(SessionCommandsTest, SnapshotWritesTheJpegAsReceived) {
  auto config = testing::fullConfig();
  config["cameras"][1]["snapshotStatus"] = 404;
  CliAgainstSim cli(config);
  const std::string file = (cli.folder().path() / "door.jpg").string();
  const CommandResult result = cli.run({"snapshot", "0", file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::ifstream input(file, std::ios::binary);
  const std::string jpeg((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  EXPECT_EQ(nlohmann::json::parse(result.out),
            (nlohmann::json{{"camera", 0}, {"bytes", jpeg.size()}}));
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");
  EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xff\xd9");

  EXPECT_EQ(cli.run({"snapshot", "1", file}).exitCode, 5) << "a refused snapshot";
  EXPECT_EQ(cli.run({"snapshot", "7", file}).exitCode, 5) << "no such camera";
}

TEST(SessionCommandsTest, SnapshotReplacesALinkAtItsNameAndSaysWhyItCannotWrite) {
  CliAgainstSim cli(testing::harrierConfig());
  const auto target = cli.folder().write("precious", "keep me");
  const auto file = cli.folder().path() / "door.jpg";
  std::filesystem::create_symlink(target, file);
  const CommandResult result = cli.run({"snapshot", "0", file.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
            "keep me");
  EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::regular);

  const auto nowhere = cli.folder().path() / "missing" / "door.jpg";
  const CommandResult failed = cli.run({"snapshot", "0", nowhere.string()});
  EXPECT_EQ(failed.exitCode, 5);
  EXPECT_NE(failed.err.find("cannot write " + nowhere.string() + ": no such file or directory"),
            std::string::npos)
      << failed.err;
}

TEST(SessionCommandsTest, OutputSwitchGoesOutAndShowsInThePinStates) {
  CliAgainstSim cli(testing::fullConfig());
  const CommandResult set = cli.run({"io-set", "0", "0", "on"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(nlohmann::json::parse(set.out), (nlohmann::json{{"ok", true}}));
  const CommandResult refused = cli.run({"io-set", "0", "1", "on"});
  EXPECT_EQ(refused.exitCode, 5);
  EXPECT_EQ(nlohmann::json::parse(refused.out), (nlohmann::json{{"ok", false}}));

  const CommandResult io = cli.run({"io"});
  ASSERT_EQ(io.exitCode, 0) << io.err;
  const auto box = nlohmann::json::parse(io.out)["ioDevices"][0];
  EXPECT_EQ(box["outputStatus"], 1) << "the switch took on the recorder";
  EXPECT_EQ(box["inputStatus"], 2);
  // A pin is on or off, whichever bit of its device's mask it is.
  EXPECT_EQ(box["inputs"][0]["state"], 0);
  EXPECT_EQ(box["inputs"][1]["state"], 1);
  EXPECT_EQ(box["outputs"][0]["state"], 1);
  EXPECT_EQ(box["outputs"][1]["state"], 0);

  std::vector<nlohmann::json> forces;
  for (const auto& request : cli.requests(1)) {
    if (request["method"] == "FORCEOUTPUT") forces.push_back(request);
  }
  ASSERT_EQ(forces.size(), 2u);
  EXPECT_EQ(forces[0]["headers"], (nlohmann::json{{"CSeq", "3"},
                                                  {"User-Session-No", "500"},
                                                  {"Device-Name", "Box"},
                                                  {"Output-Pin", "0"},
                                                  {"Output-Status", "1"},
                                                  {"Module-ID", "4"}}));
}

TEST(SessionCommandsTest, KickEndsEventsWithItsTextAndALogout) {
  const nlohmann::json script = {
      {{"atMs", 100},
       {"message", "TEXTOSDINFO"},
       {"fontName", "Tahoma"},
       {"fontSize", 12},
       {"fontColor", 16777215},
       {"bgOpacity", 300}},
      {{"atMs", 150}, {"message", "EVENTACTIONINFO"}, {"eventType", 101}, {"eventEnable", 1}},
      {{"atMs", 200},
       {"message", "raw"},
       {"text", "PING ZATEXTSESSION/1.1\r\nContent-Length:0\r\n\r\n"}},
      {{"atMs", 400}, {"message", "KICKBYSERVER"}, {"reason", 2}}};
  CliAgainstSim cli(testing::fullConfig(script));
  const CommandResult result = cli.run({"events", "--seconds", "30"});
  EXPECT_EQ(result.exitCode, 6) << result.err;

  // Notices and style changes are printed as they are seen: their order is not the point.
  std::map<std::string, nlohmann::json> lines;
  std::istringstream out(result.out);
  nlohmann::json last;
  for (std::string line; std::getline(out, line);) {
    last = nlohmann::json::parse(line);
    lines[last.contains("message") ? last["message"].get<std::string>() : last.begin().key()] =
        last;
  }
  EXPECT_EQ(last["message"], "UM_KICKED") << "the kick ends the command";
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines["osdStyle"]["osdStyle"]["size"], 12);
  EXPECT_EQ(lines["osdStyle"]["osdStyle"]["textColour"], 16777215);
  EXPECT_EQ(lines["osdStyle"]["osdStyle"]["opacity"], 255);
  EXPECT_EQ(lines["UM_SHOW_PAGES"],
            (nlohmann::json{{"message", "UM_SHOW_PAGES"}, {"eventType", 101}}));
  EXPECT_EQ(lines["UM_KICKED"],
            (nlohmann::json{
                {"message", "UM_KICKED"}, {"code", 2}, {"text", "User account was removed"}}));

  const auto requests = cli.requests(2);
  EXPECT_EQ(requests.back()["method"], "USERLOGOUT");
  std::vector<std::string> bodies;
  for (const auto& text : cli.clientTexts())
    bodies.push_back(text["body"]);
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "TEXTOSDINFO"), bodies.end());
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "WRONGPROTOCOLVERSION"), bodies.end());
}

TEST(SessionCommandsTest, AFifoForTheSettingsOrTheRegistryNeverHoldsTheStart) {
  CliAgainstSim cli(testing::harrierConfig());
  const std::filesystem::path state = cli.folder().path() / "state";
  std::filesystem::create_directories(state / "pocketeye");
  const std::filesystem::path registry = state / "pocketeye" / "registry.json";
  const std::filesystem::path settings = cli.folder().path() / "settings.conf";
  ASSERT_EQ(::mkfifo(registry.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);

  const CommandResult refused =
      testing::runCommand({POCKETEYE_CLI_PATH, "--config", settings.string(), "--host", "127.0.0.1",
                           "--user", "admin", "probe"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find(settings.string() + ": not a regular file"), std::string::npos)
      << refused.err;

  const CommandResult remembered = cli.run({"remember"}, "s3cret", testing::kSimPasswordKey,
                                           std::nullopt, {{"XDG_STATE_HOME", state.string()}});
  EXPECT_EQ(remembered.exitCode, 0) << remembered.err;
  EXPECT_EQ(std::filesystem::status(registry.string() + ".damaged").type(),
            std::filesystem::file_type::fifo)
      << "the FIFO is kept aside";
  EXPECT_EQ(std::filesystem::status(registry).type(), std::filesystem::file_type::regular);
}

TEST(SessionCommandsTest, RememberSaysWhenThePasswordCannotBeStored) {
  CliAgainstSim cli(testing::harrierConfig());
  const std::filesystem::path state = cli.folder().path() / "state";
  const std::map<std::string, std::string> environment{{"XDG_STATE_HOME", state.string()}};
  const std::vector<std::string> remember{"remember", "--save-password"};
  std::filesystem::create_directories(state / "pocketeye" / "secret.key");  // no key file

  const CommandResult refused =
      cli.run(remember, "s3cret", testing::kSimPasswordKey, std::nullopt, environment);
  EXPECT_EQ(refused.exitCode, 5);
  EXPECT_EQ(refused.out, "") << "nothing reported as stored";
  EXPECT_NE(refused.err.find("cannot store the password of admin at 127.0.0.1: " +
                             (state / "pocketeye" / "secret.key").string() + " is refused"),
            std::string::npos)
      << refused.err;

  std::filesystem::remove(state / "pocketeye" / "secret.key");
  const CommandResult stored =
      cli.run(remember, "s3cret", testing::kSimPasswordKey, std::nullopt, environment);
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_EQ(nlohmann::json::parse(stored.out)["remembered"]["savePassword"], true);
}

}  // namespace
}  // namespace pocketeye
