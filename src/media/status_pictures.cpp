#include "media/status_pictures.h"

#include <array>
#include <optional>
#include <system_error>

#include "store/file_content.h"
#include "store/settings.h"

namespace pocketeye {

namespace {

constexpr std::array<const char*, CStatusPictures::kCount> kFileNames{
    "Mobile_Disconnect.JPG", "Mobile_Connecting0.JPG", "Mobile_Connecting1.JPG",
    "Mobile_Connecting2.JPG", "Mobile_Connecting3.JPG"};

std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

// skin/ beside the program in the build tree; an installed program has none there and reads the
// installation's copy, found from the program's own folder so that a moved prefix still works.
std::filesystem::path programSkinFolder() {
  const std::filesystem::path program = programFolder();
  std::error_code error;
  if (std::filesystem::is_directory(program / "skin", error)) return program / "skin";
  return (program / POCKETEYE_INSTALLED_SKIN_FROM_PROGRAM).lexically_normal();
}

// Nothing when there is no file to read there; no bytes for one too large to be a status
// picture. Only a regular file is read, so that a FIFO or a device never holds the start.
std::optional<std::vector<uint8_t>> readUpToLimit(const std::filesystem::path& path) {
  const FileContent file = FileContent::read(path, CStatusPictures::kMaxFileBytes);
  if (file.status == FileContent::Status::kTooLarge) return std::vector<uint8_t>{};
  if (!file.wasRead()) return std::nullopt;
  return std::vector<uint8_t>(file.bytes.begin(), file.bytes.end());
}

}  // namespace

CStatusPictures::CStatusPictures(StatusPictureFolders folders) : folders_(std::move(folders)) {}

StatusPictureFolders CStatusPictures::defaultFolders(const Settings& settings) {
  return {programSkinFolder(), settings.statusPictureFolder()};
}

std::string CStatusPictures::fileName(int32_t index) {
  return kFileNames.at(static_cast<std::size_t>(index));
}

const CStatusPictures::Picture* CStatusPictures::picture(int32_t index,
                                                         CStillPictureDecoder& decoder) {
  if (index < 0 || index >= kCount) return nullptr;
  Picture& picture = pictures_[static_cast<std::size_t>(index)];
  if (!picture.loaded()) {
    const std::vector<uint8_t> jpeg = readFile(fileName(index));
    if (const auto size = decoder.decode(jpeg, kBufferBytes, picture.pixels)) picture.size = *size;
  }
  return picture.loaded() ? &picture : nullptr;
}

std::vector<uint8_t> CStatusPictures::readFile(const std::string& name) const {
  // As the original, the second folder is tried only when the first has no such file.
  if (auto bytes = readUpToLimit(folders_.primary / name)) return std::move(*bytes);
  if (folders_.fallback.empty()) return {};
  return readUpToLimit(folders_.fallback / name).value_or(std::vector<uint8_t>{});
}

}  // namespace pocketeye
