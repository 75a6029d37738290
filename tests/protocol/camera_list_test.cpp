#include "protocol/camera_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/session_controller.h"

namespace pocketeye {
namespace {

constexpr const char* kSessionUrl = "zasp://10.0.0.5/";

struct Version1Texts {
  std::string channels;
  std::string names;
  std::string ptz;
  std::string models;
  std::string ids;
};

ServerDescription version1(const Version1Texts& texts) {
  ServerDescription description;
  description.channelNumbersText = texts.channels;
  description.cameraNamesText = texts.names;
  description.cameraPtzText = texts.ptz;
  description.cameraModelsText = texts.models;
  description.cameraIdText = texts.ids;
  return description;
}

struct ExpectedCamera {
  std::string urlEnd;
  int32_t channel;
  std::string name;
  bool ptz;
  std::string model;
  uint32_t id;
};

struct Version1Case {
  const char* name;
  Version1Texts texts;
  std::vector<ExpectedCamera> cameras;
};

class CameraListTest : public ::testing::Test {
 protected:
  CSessionController owner{"00000000-0000-0000-0000-000000000000"};
  CCameraList list{owner};
};

class Version1CameraTest : public CameraListTest,
                           public ::testing::WithParamInterface<Version1Case> {};

TEST_P(Version1CameraTest, BuildsOneCameraPerChannelToken) {
  list.mergeVersion1(version1(GetParam().texts), kSessionUrl);
  const auto& expected = GetParam().cameras;
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CCamera& camera = *list.at(i);
    SCOPED_TRACE("camera " + std::to_string(i));
    EXPECT_EQ(camera.streamUrl(), kSessionUrl + expected[i].urlEnd);
    EXPECT_EQ(camera.channelNumber(), expected[i].channel);
    EXPECT_EQ(camera.name(), expected[i].name);
    EXPECT_EQ(camera.isPtz(), expected[i].ptz);
    EXPECT_EQ(camera.model(), expected[i].model);
    EXPECT_EQ(camera.cameraId(), expected[i].id);
    EXPECT_EQ(camera.mergeMark(), MergeMark::kNew);
    EXPECT_EQ(&camera.owner(), &owner);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Version1CameraTest,
    ::testing::Values(
        Version1Case{"empty_name_token",
                     {"1,2,3", "A,:::,C", "0,1,0", "M1,M2,M3", "11,12,13"},
                     {{"live#1", 1, "A", false, "M1", 11},
                      {"live#2", 2, "", true, "M2", 12},
                      {"live#3", 3, "C", false, "M3", 13}}},
        Version1Case{"fewer_tokens_than_channels",
                     {"1,2,3", "A", "1", "", "7"},
                     {{"live#1", 1, "A", true, "", 7},
                      {"live#2", 2, "", false, "", 0},
                      {"live#3", 3, "", false, "", 0}}},
        Version1Case{"missing_values_shift_left",
                     {",4,,5,", "A,,C", "", "", ",,9"},
                     {{"live#4", 4, "A", false, "", 9}, {"live#5", 5, "C", false, "", 0}}},
        Version1Case{"ptz_only_when_exactly_1",
                     {"1,2,3,4", "", "1, 1,2,01", "", ""},
                     {{"live#1", 1, "", true, "", 0},
                      {"live#2", 2, "", false, "", 0},
                      {"live#3", 3, "", false, "", 0},
                      {"live#4", 4, "", false, "", 0}}},
        Version1Case{"tokens_as_received",
                     {" 5,x", "", "", "", "x,08"},
                     {{"live# 5", 5, "", false, "", 0}, {"live#x", 0, "", false, "", 8}}},
        Version1Case{"no_channels", {"", "A,B", "1", "M", "1"}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CameraListTest, Version1MergeUpdatesCamerasThatComeAgainAndKeepsTheOthers) {
  list.mergeVersion1(version1({"1,2", "A,B", "0,0", "", "11,12"}), kSessionUrl);
  list.mergeVersion1(version1({"7,8,9", "X,Y,Z", "1,1,1", "m,n,o", "12,12,13"}), kSessionUrl);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.at(0)->cameraId(), 11u);
  EXPECT_EQ(list.at(0)->name(), "A");
  EXPECT_EQ(list.at(0)->mergeMark(), MergeMark::kNotFound);

  const CCamera& updated = *list.at(1);
  EXPECT_EQ(updated.name(), "Y") << "the last camera of the answer with the ID wins";
  EXPECT_EQ(updated.channelNumber(), 8);
  EXPECT_EQ(updated.streamUrl(), std::string(kSessionUrl) + "live#8");
  EXPECT_TRUE(updated.isPtz());
  EXPECT_EQ(updated.model(), "n");
  EXPECT_EQ(updated.mergeMark(), MergeMark::kUpdated);

  EXPECT_EQ(list.at(2)->name(), "X") << "the camera that did not win is new";
  EXPECT_EQ(list.at(2)->mergeMark(), MergeMark::kNew);
  EXPECT_EQ(list.at(3)->name(), "Z");
  EXPECT_EQ(list.at(4), nullptr);
}

ServerDescription version2(const std::vector<uint32_t>& ids, const std::vector<int32_t>& types) {
  ServerDescription description;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    description.channelNumbers.push_back(static_cast<int32_t>(i));
    description.cameraIds.push_back(ids[i]);
    description.cameraTypes.push_back(types[i]);
    description.cameraNames.push_back("Cam" + std::to_string(i));
    description.cameraModels.push_back("Model" + std::to_string(i));
    description.cameraPtz.push_back(i == 0);
  }
  description.cameraCount = static_cast<int32_t>(ids.size());
  return description;
}

TEST_F(CameraListTest, Version2ListsUpdateACameraWhoseIdComesAgain) {
  list.mergeVersion2(version2({101, 102, 101}, {3, 0, 1}));
  ASSERT_EQ(list.size(), 2u);
  const CCamera& first = *list.at(0);
  EXPECT_EQ(first.cameraId(), 101u);
  EXPECT_EQ(first.name(), "Cam2");
  EXPECT_EQ(first.channelNumber(), 2);
  EXPECT_EQ(first.cameraType(), 1);
  EXPECT_FALSE(first.isPtz());
  EXPECT_EQ(first.mergeMark(), MergeMark::kUpdated);
  EXPECT_EQ(first.streamUrl(), "") << "version 2 cameras get their URL from the profiles";
  EXPECT_EQ(list.at(1)->model(), "Model1");
  EXPECT_EQ(list.at(1)->mergeMark(), MergeMark::kNew);
}

std::vector<StreamProfile> profilesNamed(const std::vector<std::string>& names) {
  std::vector<StreamProfile> profiles;
  for (const std::string& name : names)
    profiles.emplace_back().name = name;
  return profiles;
}

struct ProfileCase {
  const char* name;
  int32_t cameraType;
  std::vector<std::string> offered;
  std::string currentProfile;
  std::string streamUrl;
};

class ProfileAssignmentTest : public CameraListTest,
                              public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileAssignmentTest, ChoosesTheProfileTheTypePrefers) {
  list.mergeVersion2(version2({101}, {GetParam().cameraType}));
  list.assignProfiles({{101, profilesNamed(GetParam().offered)}}, kSessionUrl);
  const CCamera& camera = *list.at(0);
  EXPECT_EQ(camera.currentProfile(), GetParam().currentProfile);
  EXPECT_EQ(camera.streamUrl(), GetParam().streamUrl);
  ASSERT_EQ(camera.profiles().size(), GetParam().offered.size());
  for (std::size_t i = 0; i < camera.profiles().size(); ++i)
    EXPECT_EQ(camera.profiles()[i].name, GetParam().offered[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ProfileAssignmentTest,
    ::testing::Values(
        ProfileCase{"type_3_takes_h264",
                    3,
                    {"Original", "H.264"},
                    "H.264",
                    "zasp://10.0.0.5/live#101_H.264"},
        ProfileCase{"type_0_takes_original",
                    0,
                    {"Normal", "Original"},
                    "Original",
                    "zasp://10.0.0.5/live#101_Original"},
        ProfileCase{"type_1_takes_normal",
                    1,
                    {"Original", "Normal"},
                    "Normal",
                    "zasp://10.0.0.5/live#101_Normal"},
        ProfileCase{
            "type_2_takes_normal", 2, {"Normal"}, "Normal", "zasp://10.0.0.5/live#101_Normal"},
        ProfileCase{"type_0_without_original_gets_none", 0, {"Normal"}, "", ""},
        ProfileCase{"unknown_type_gets_none", 7, {"Original", "Normal", "H.264"}, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CameraListTest, TheRememberedProfileWinsWhenTheRecorderOffersItAgain) {
  list.mergeVersion2(version2({101}, {3}));
  list.assignProfiles({{101, profilesNamed({"H.264", "Low"})}}, kSessionUrl);
  CCamera& camera = *list.at(0);
  camera.selectProfile("Low", 1);
  ASSERT_EQ(camera.streamUrl(), "zasp://10.0.0.5/live#101_Low");

  list.assignProfiles({{101, profilesNamed({"H.264", "Low"})}}, kSessionUrl);
  EXPECT_EQ(camera.currentProfile(), "Low");
  EXPECT_EQ(camera.streamUrl(), "zasp://10.0.0.5/live#101_Low");

  list.assignProfiles({{101, profilesNamed({"H.264"})}}, kSessionUrl);
  EXPECT_EQ(camera.currentProfile(), "H.264") << "a profile no longer offered is not kept";
  EXPECT_EQ(camera.streamUrl(), "zasp://10.0.0.5/live#101_H.264");
}

TEST_F(CameraListTest, ProfilesGoToTheFirstCameraWithTheIdOnly) {
  list.mergeVersion1(version1({"1,2", "", "", "", "5,5"}), kSessionUrl);
  list.mergeVersion2(version2({6}, {0}));
  list.assignProfiles({{5, profilesNamed({"Original"})}, {6, {}}, {9, profilesNamed({"Original"})}},
                      kSessionUrl);
  EXPECT_EQ(list.at(0)->profiles().size(), 1u);
  EXPECT_EQ(list.at(0)->streamUrl(), std::string(kSessionUrl) + "live#1")
      << "a version 1 camera has no type that prefers a profile";
  EXPECT_TRUE(list.at(1)->profiles().empty());
  EXPECT_TRUE(list.at(2)->profiles().empty()) << "a device without profiles is skipped";
}

TEST_F(CameraListTest, SelectProfileReplacesExactlyWhatItAppended) {
  list.mergeVersion1(version1({"1", "", "", "", "4"}), kSessionUrl);
  CCamera& camera = *list.at(0);
  camera.selectProfile("Gr\u00f6\u00dfe", 1);
  EXPECT_EQ(camera.streamUrl(), "zasp://10.0.0.5/live#1Gr\u00f6\u00dfe");
  camera.selectProfile("H.264", 2);
  EXPECT_EQ(camera.streamUrl(), "zasp://10.0.0.5/live#1H.264")
      << "the old name is removed by its length in characters";
  EXPECT_EQ(camera.currentProfile(), "H.264");
  EXPECT_EQ(camera.profileChoice(), 2);
  camera.selectProfile("H.264", 2);
  EXPECT_EQ(camera.streamUrl(), "zasp://10.0.0.5/live#1H.264");
  camera.selectProfile("H.264", 3);
  EXPECT_EQ(camera.streamUrl(), "zasp://10.0.0.5/live#1H.264");
  EXPECT_EQ(camera.profileChoice(), 3);
}

}  // namespace
}  // namespace pocketeye
