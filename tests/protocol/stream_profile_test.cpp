#include "protocol/stream_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace pocketeye {
namespace {

constexpr const char* kTwoDevices =
    "Device-Count: 2\r\n"
    "Profile-Count_0: 2\r\n"
    "Device-ID_0: 101\r\n"
    "Profile-Name_0_0: Original\r\n"
    "Video-Format_0_0: MPEG4\r\n"
    "Frame-Rate_0_0: 30\r\n"
    "Resolution_0_0: 704x480\r\n"
    "Quality_0_0: High\r\n"
    "Bit-Rate_0_0: 2048\r\n"
    "Profile-Name_0_1: H.264\r\n"
    "Video-Format_0_1: H264;main\r\n"
    "Bit-Rate_0_1: 0\r\n"
    "Profile-Count_1: 1\r\n"
    "Device-ID_1: 102\r\n"
    "Profile-Name_1_0: Mobile Low\r\n";

TEST(ProfileParserTest, ReadsEveryDeviceAndProfile) {
  const auto devices = parseProfiles(kTwoDevices);
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 2u);
  const ProfileDevice& first = (*devices)[0];
  EXPECT_EQ(first.deviceId, 101);
  ASSERT_EQ(first.profiles.size(), 2u);
  const StreamProfile& original = first.profiles[0];
  EXPECT_EQ(original.deviceId, 101);
  EXPECT_EQ(original.name, "Original");
  EXPECT_EQ(original.videoFormat, "MPEG4");
  EXPECT_EQ(original.frameRate, 30);
  EXPECT_EQ(original.resolution, "704x480");
  EXPECT_EQ(original.quality, "High");
  EXPECT_EQ(original.bitRate, 2048);
  EXPECT_TRUE(original.hasBitRate);

  const StreamProfile& h264 = first.profiles[1];
  EXPECT_EQ(h264.videoFormat, "H264") << "a token ends at a semicolon";
  EXPECT_FALSE(h264.hasBitRate);
  EXPECT_EQ(h264.frameRate, 0) << "a missing header leaves the default";
  EXPECT_EQ(h264.quality, "");

  const ProfileDevice& second = (*devices)[1];
  EXPECT_EQ(second.deviceId, 102);
  ASSERT_EQ(second.profiles.size(), 1u);
  EXPECT_EQ(second.profiles[0].name, "Mobile") << "a token ends at a space";
  EXPECT_EQ(second.profiles[0].deviceId, 102);
}

struct CountCase {
  const char* name;
  std::string text;
  bool parses;
  std::size_t devices;
  std::size_t profilesOfFirst;
};

class ProfileCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(ProfileCountTest, FollowsTheCountsWithinTheBounds) {
  const auto devices = parseProfiles(GetParam().text);
  ASSERT_EQ(devices.has_value(), GetParam().parses);
  if (!devices) return;
  ASSERT_EQ(devices->size(), GetParam().devices);
  if (!devices->empty()) {
    EXPECT_EQ((*devices)[0].profiles.size(), GetParam().profilesOfFirst);
  }
}

const std::string kManyProfiles = "Device-Count: 2\r\nProfile-Count_0: 1000\r\nProfile-Count_1: ";

INSTANTIATE_TEST_SUITE_P(
    Counts, ProfileCountTest,
    ::testing::Values(
        CountCase{"count_zero", "Device-Count: 0\r\nProfile-Count_0: 3\r\n", true, 0, 0},
        CountCase{"no_count", "Profile-Count_0: 3\r\n", true, 0, 0},
        CountCase{"negative_count", "Device-Count: -4\r\n", true, 0, 0},
        CountCase{"device_without_profile_headers", "Device-Count: 1\r\n", true, 1, 0},
        CountCase{"negative_profile_count", "Device-Count: 1\r\nProfile-Count_0: -2\r\n", true, 1,
                  0},
        CountCase{"most_devices", "Device-Count: 4096\r\n", true, 4096, 0},
        CountCase{"too_many_devices", "Device-Count: 4097\r\n", false, 0, 0},
        CountCase{"huge_device_count", "Device-Count: 2147483647\r\n", false, 0, 0},
        CountCase{"most_profiles", kManyProfiles + "15384\r\n", true, 2, 1000},
        CountCase{"too_many_profiles", kManyProfiles + "15385\r\n", false, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProfileParserTest, IndexedNamesDoNotMatchLongerIndices) {
  const auto devices = parseProfiles(
      "Device-Count: 2\r\nProfile-Count_1: 1\r\nDevice-ID_11: 9\r\nDevice-ID_1: 7\r\n"
      "Profile-Name_11_0: Wrong\r\nProfile-Name_1_0: Right\r\n");
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 2u);
  EXPECT_EQ((*devices)[1].deviceId, 7);
  ASSERT_EQ((*devices)[1].profiles.size(), 1u);
  EXPECT_EQ((*devices)[1].profiles[0].name, "Right");
}

}  // namespace
}  // namespace pocketeye
