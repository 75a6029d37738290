#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "gfx/png_image.h"
#include "support/command_runner.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;

const fs::path kResources = POCKETEYE_RESOURCES;
const fs::path kMetainfo = kResources / "org.zavo.Pocketeye.metainfo.xml";

using testing::contentOf;

TEST(DesktopFilesTest, TheMetainfoValidatesAndNamesThisVersionAndTheDesktopEntry) {
  const testing::CommandResult validated =
      testing::runCommand({"/usr/bin/appstreamcli", "validate", "--no-net", kMetainfo.string()});
  EXPECT_EQ(validated.exitCode, 0) << validated.out << validated.err;

  const std::string metainfo = contentOf(kMetainfo);
  std::smatch newest;
  ASSERT_TRUE(std::regex_search(metainfo, newest, std::regex(R"re(<release version="([^"]+)")re")));
  EXPECT_EQ(newest[1], POCKETEYE_VERSION) << "the newest release is the project's version";
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">pocketeye.desktop</launchable>"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(kResources / "pocketeye.desktop"));
}

// The scalable icon is the same picture as the drawn ones: rendered at 256 pixels it differs
// from the 256-pixel PNG only along the edges' smoothing.
TEST(DesktopFilesTest, TheScalableIconDrawsAsThePngIcon) {
  testing::TemporaryFolder folder;
  const fs::path rendered = folder.path() / "icon.png";
  const testing::CommandResult converted = testing::runCommand(
      {"/usr/bin/rsvg-convert", "-w", "256", "-h", "256", "-o", rendered.string(),
       (kResources / "icon/hicolor/scalable/apps/pocketeye.svg").string()});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  const auto read = [](const fs::path& file) {
    const std::string bytes = contentOf(file);
    return decodePngImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  };
  const auto svg = read(rendered);
  const auto png = read(kResources / "icon/hicolor/256x256/apps/pocketeye.png");
  ASSERT_TRUE(svg && png);
  ASSERT_EQ(svg->width(), png->width());
  ASSERT_EQ(svg->height(), png->height());
  int far = 0;
  for (int y = 0; y < png->height(); ++y) {
    for (int x = 0; x < png->width(); ++x) {
      const Argb a = svg->pixel(x, y);
      const Argb b = png->pixel(x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        const int difference =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        if (difference > 48) {
          ++far;
          break;
        }
      }
    }
  }
  EXPECT_LT(far, png->width() * png->height() / 100) << "pixels far from the PNG's";
}

}  // namespace
}  // namespace pocketeye
