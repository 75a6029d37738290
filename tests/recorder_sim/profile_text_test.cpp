#include "profile_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/framing.h"

namespace pocketeye::recorder_sim {
namespace {

CameraConfig cameraWithProfiles(uint32_t id, std::vector<StreamProfileConfig> profiles) {
  CameraConfig camera;
  camera.id = id;
  camera.profiles = std::move(profiles);
  return camera;
}

TEST(ProfileTextTest, ListsEveryCameraAsADeviceWithItsIndexedProfiles) {
  const std::vector<CameraConfig> cameras{
      cameraWithProfiles(4, {{"Original", "MJPEG", 10, "320x240", "Normal", 0},
                             {"H.264", "H.264", 25, "704x576", "High", 1024}}),
      cameraWithProfiles(4294967295u, {})};

  EXPECT_EQ(profileText(cameras),
            "Device-Count: 2\r\n"
            "Profile-Count_0: 2\r\n"
            "Device-ID_0: 4\r\n"
            "Profile-Name_0_0: Original\r\n"
            "Video-Format_0_0: MJPEG\r\n"
            "Frame-Rate_0_0: 10\r\n"
            "Resolution_0_0: 320x240\r\n"
            "Quality_0_0: Normal\r\n"
            "Bit-Rate_0_0: 0\r\n"
            "Profile-Name_0_1: H.264\r\n"
            "Video-Format_0_1: H.264\r\n"
            "Frame-Rate_0_1: 25\r\n"
            "Resolution_0_1: 704x576\r\n"
            "Quality_0_1: High\r\n"
            "Bit-Rate_0_1: 1024\r\n"
            "Profile-Count_1: 0\r\n"
            "Device-ID_1: 4294967295\r\n");
}

TEST(ProfileTextTest, IndexedNamesStayApartPastTenDevices) {
  std::vector<CameraConfig> cameras;
  for (uint32_t id = 0; id < 12; ++id) {
    // Appended rather than "P" + number: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
    // put in front of a temporary string.
    const std::string name = std::string("P").append(std::to_string(id));
    cameras.push_back(cameraWithProfiles(100 + id, {{name, "", 0, "", "", 0}}));
  }
  const std::string text = profileText(cameras);

  // The client finds the first occurrence of a name anywhere in the text.
  std::string name;
  int32_t id = 0;
  ASSERT_TRUE(headerToken(text, "Profile-Name_1_0:", name));
  ASSERT_TRUE(headerInt(text, "Device-ID_1:", id));
  EXPECT_EQ(name, "P1");
  EXPECT_EQ(id, 101);
  ASSERT_TRUE(headerToken(text, "Profile-Name_11_0:", name));
  EXPECT_EQ(name, "P11");
}

TEST(ProfileTextTest, NoCamerasGiveADeviceCountOfZero) {
  EXPECT_EQ(profileText({}), "Device-Count: 0\r\n");
}

}  // namespace
}  // namespace pocketeye::recorder_sim
