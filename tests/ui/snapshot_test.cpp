#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/headless_screen.h"
#include "support/jpeg_reader.h"
#include "support/modal_script.h"
#include "support/temporary_folder.h"
#include "ui/jpeg_error_manager.h"
#include "ui/jpeg_file.h"
#include "ui/rgb_image.h"
#include "ui/safe_file_name.h"
#include "ui/snapshot_dlg.h"
#include "windowing/ui_trace.h"

namespace pocketeye {
namespace {

// Left half pure red, right half pure blue, in RGB565.
std::vector<uint8_t> twoColours(int width, int height) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint16_t pixel = x < width / 2 ? 0xF800 : 0x001F;
      pixels.push_back(static_cast<uint8_t>(pixel & 0xFF));
      pixels.push_back(static_cast<uint8_t>(pixel >> 8));
    }
  }
  return pixels;
}

TEST(SnapshotFitTest, ThePictureKeepsItsShapeAndFitsTheArea) {
  struct Case {
    int width;
    int height;
    Rect fitted;
  };
  const Rect area{0, 0, 320, 240};
  const Case cases[] = {
      {176, 144, {72, 48, 248, 192}},  // smaller: its own size, centred
      {704, 576, {13, 0, 307, 240}},   // 293 wide, the halving rounds toward zero: 294
      {320, 240, {0, 0, 320, 240}},    // exactly the area
      {160, 480, {120, 0, 200, 240}},  // narrow and tall: the height fills the area
      {640, 120, {0, 90, 320, 150}},   // wide and low: the width fills the area
  };
  for (const Case& row : cases) {
    EXPECT_EQ(CSnapshotDlg::fitPicture(area, row.width, row.height), row.fitted)
        << row.width << " x " << row.height;
  }
  const Rect offset = CSnapshotDlg::fitPicture({10, 57, 330, 297}, 176, 144);
  EXPECT_EQ(offset, (Rect{82, 105, 258, 249}));
}

TEST(RgbImageTest, Rgb565ChannelsScaleToBytesCutTowardZero) {
  struct Case {
    uint16_t pixel;
    std::array<uint8_t, 3> rgb;
  };
  const Case cases[] = {
      {0x0000, {0, 0, 0}},   {0xFFFF, {255, 255, 255}}, {0xF800, {255, 0, 0}},
      {0x07E0, {0, 255, 0}}, {0x001F, {0, 0, 255}},     {0x0800, {8, 0, 0}},
      {0x7800, {123, 0, 0}}, {0x0400, {0, 129, 0}},     {0x0020, {0, 4, 0}},
      {0x0001, {0, 0, 8}},
  };
  for (const Case& row : cases)
    EXPECT_EQ(CRgbImage::rgbOf(row.pixel), row.rgb) << std::hex << row.pixel;
}

TEST(JpegFileTest, LibjpegReadsBackTheSizeAndTheColours) {
  testing::TemporaryFolder folder;
  const std::vector<uint8_t> pixels = twoColours(64, 48);
  const CRgbImage image = CRgbImage::fromRgb565(pixels, 64, 48);
  EXPECT_EQ(image.byteSize(), 64U * 48 * 3);
  const std::filesystem::path file = folder.path() / "bars.jpg";
  ASSERT_TRUE(image.save(file, "JPG"));
  const std::optional<testing::DecodedJpeg> decoded = testing::readJpegFile(file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 64);
  EXPECT_EQ(decoded->height, 48);
  const auto at = [&](std::size_t x, std::size_t y) {
    const std::size_t offset = (y * 64 + x) * 3;
    return std::array<int, 3>{decoded->rgb[offset], decoded->rgb[offset + 1],
                              decoded->rgb[offset + 2]};
  };
  // Quality 100 leaves the colours within a step or two.
  const std::array<int, 3> red = at(10, 20);
  const std::array<int, 3> blue = at(54, 20);
  EXPECT_GE(red[0], 250);
  EXPECT_LE(red[1], 5);
  EXPECT_LE(red[2], 5);
  EXPECT_LE(blue[0], 5);
  EXPECT_GE(blue[2], 250);
}

// Saving a snapshot of the same name again (a second within the same minute, as the names go)
// leaves one file, the second picture.
TEST(JpegFileTest, ASecondSaveOfTheSameNameReplacesTheFirst) {
  testing::TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "Door2026300512.jpg";
  ASSERT_TRUE(writeJpegFile(file, std::vector<uint8_t>(64 * 48 * 3, 0xFF), 64, 48, 100));
  ASSERT_TRUE(writeJpegFile(file, std::vector<uint8_t>(32 * 16 * 3, 0x00), 32, 16, 100));
  const std::optional<testing::DecodedJpeg> decoded = testing::readJpegFile(file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 32);
  EXPECT_EQ(decoded->height, 16);
  EXPECT_LE(decoded->rgb[0], 5) << "the second, black picture";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(JpegFileTest, FailuresAreResultsNotCrashes) {
  testing::TemporaryFolder folder;
  const std::vector<uint8_t> rgb(8 * 8 * 3, 0x80);
  EXPECT_FALSE(writeJpegFile(folder.path() / "a.jpg", {}, 8, 8, 100));
  EXPECT_FALSE(writeJpegFile(folder.path() / "b.jpg", rgb, 0, 8, 100));
  EXPECT_FALSE(writeJpegFile(folder.path() / "c.jpg", rgb, 8, 9, 100)) << "too few bytes";
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a.jpg"));
  EXPECT_FALSE(CRgbImage(std::vector<uint8_t>(rgb), 8, 8).save(folder.path() / "e.png", "png"));
}

// A warning of libjpeg: more rows written than the picture has ("too many scanlines"), the one
// a compression can give. It goes to the box captioned "JPEG Error", then writing goes on.
TEST(JpegErrorManagerTest, AWarningShowsInABoxCaptionedJpegErrorAndTheImageIsFinished) {
  testing::HeadlessScreen screen({480, 640});
  testing::TemporaryFolder folder;
  CUiTrace::open(folder.path() / "trace.jsonl");
  testing::CModalScript script;
  script.then([&] { screen.key(VK_RETURN); });

  jpeg_compress_struct info{};
  JpegErrorManager errors{};
  info.err = errors.install();
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&info);
    FAIL() << "a fatal error: " << errors.message;
  }
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&info, &bytes, &length);
  info.image_width = 2;
  info.image_height = 1;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::array<JSAMPLE, 6> row{};
  JSAMPROW rows[] = {row.data()};
  jpeg_write_scanlines(&info, rows, 1);
  EXPECT_EQ(jpeg_write_scanlines(&info, rows, 1), 0U) << "one row too many";
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(bytes);
  CUiTrace::close();

  std::ifstream trace(folder.path() / "trace.jsonl");
  std::vector<nlohmann::json> boxes;
  for (std::string line; std::getline(trace, line);) {
    const nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == "messageBox") boxes.push_back(event);
  }
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0]["caption"], "JPEG Error");
  EXPECT_EQ(boxes[0]["text"], "Application transferred too many scanlines");
  EXPECT_GT(length, 0U);
}

// Without a screen the user is told on the error output, in the box's words.
std::string toldWhileWriting(const std::filesystem::path& file, int side) {
  const std::vector<uint8_t> rgb(static_cast<std::size_t>(side * side * 3), 0x40);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(writeJpegFile(file, rgb, side, side, 100));
  return ::testing::internal::GetCapturedStderr();
}

TEST(JpegFileTest, AFileThatCannotBeMadeIsToldAsCantOpen) {
  testing::TemporaryFolder folder;
  const auto file = folder.path() / "missing" / "d.jpg";
  EXPECT_EQ(toldWhileWriting(file, 8), "JpegFile :\nCan't open " + file.string() + "\n");
}

// libjpeg gives up writing on a full disk: the user hears why, and the name keeps the picture
// it had, never a cut one.
TEST(JpegFileTest, AFullDiskIsToldAndLeavesTheFormerFileWhole) {
  testing::TemporaryFolder folder;
  const auto file = folder.path() / "Door.jpg";
  const std::vector<uint8_t> first(8 * 8 * 3, 0x80);
  ASSERT_TRUE(writeJpegFile(file, first, 8, 8, 100));
  const auto before = std::filesystem::file_size(file);
  std::string told;
  {
    const testing::FileSizeLimit fullDisk(4096);
    told = toldWhileWriting(file, 512);
  }
  EXPECT_EQ(told.rfind("JpegFile :\nCan't write " + file.string() + ": ", 0), 0u) << told;
  EXPECT_EQ(std::filesystem::file_size(file), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left";
}

TEST(SafeFileNameTest, HostileNamesStayOneFileInTheFolder) {
  struct Case {
    std::string name;
    std::string safe;
  };
  const Case cases[] = {
      {"Front door", "Front door"},
      {"../../etc/passwd", "_._.._etc_passwd"},
      {".hidden", "_hidden"},
      {"a/b", "a_b"},
      {std::string("nul\0here", 8), "nul_here"},
      {"tab\there\x7F", "tab_here_"},
      {"c1\xC2\x85"
       "end",
       "c1_end"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"", "_"},
      {"..", "_."},
  };
  for (const Case& row : cases)
    EXPECT_EQ(safeFileName(row.name, 255), row.safe) << row.name;
  // Cut to the limit, never inside a character.
  EXPECT_EQ(safeFileName("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(safeFileName(std::string(300, 'x'), 251).size(), 251U);
}

TEST(SafeFileNameTest, TheSnapshotPathIsInsideTheFolderWhateverTheName) {
  testing::TemporaryFolder folder;
  const std::vector<std::string> names{"../escape", "/etc/shadow", "..", std::string(400, 'n'),
                                       std::string("a\0b", 3)};
  for (const std::string& name : names) {
    const std::filesystem::path path = CSnapshotDlg::snapshotPath(folder.path(), name);
    EXPECT_EQ(path.parent_path(), folder.path()) << name;
    EXPECT_EQ(path.extension(), ".jpg");
    EXPECT_NE(path.filename().string().front(), '.');
    EXPECT_LE(path.filename().string().size(), 255U);
    std::ofstream(path) << "x";
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
}

}  // namespace
}  // namespace pocketeye
