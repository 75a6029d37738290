#include "store/registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "store/registry_file.h"
#include "store/registry_folder.h"
#include "store/settings.h"

namespace pocketeye {

namespace {

enum class ReadStatus { kRead, kMissing, kFailed };

ReadStatus readFile(const std::filesystem::path& file, std::string& text) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
  std::array<char, 65536> buffer;
  ssize_t count = 0;
  while ((count = ::read(descriptor, buffer.data(), buffer.size())) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return count == 0 ? ReadStatus::kRead : ReadStatus::kFailed;
}

}  // namespace

std::filesystem::path CRegistry::defaultFile() {
  return Settings::configFolder() / kFileName;
}

CRegistry::CRegistry(std::filesystem::path file, std::shared_ptr<RegistryNode> root, bool readWhole)
    : file_(std::move(file)), root_(std::move(root)), readWhole_(readWhole) {}

CRegistry CRegistry::load(const std::filesystem::path& file) {
  std::string text;
  switch (readFile(file, text)) {
    case ReadStatus::kMissing:
      return CRegistry(file, std::make_shared<RegistryNode>(), true);
    case ReadStatus::kFailed:
      return CRegistry(file, std::make_shared<RegistryNode>(), false);
    case ReadStatus::kRead:
      break;
  }
  RegistryFileContent content = decodeRegistryFile(text);
  return CRegistry(file, std::move(content.root), content.intact);
}

std::optional<CRegistryKey> CRegistry::createKey(const RegistryPath& path) {
  std::optional<CRegistryKey> key = localMachine();
  for (const std::string_view name : path) {
    key = key->createSubkey(name);
    if (!key) break;
  }
  return key;
}

std::optional<CRegistryKey> CRegistry::openKey(const RegistryPath& path) const {
  std::optional<CRegistryKey> key = localMachine();
  for (const std::string_view name : path) {
    key = key->openSubkey(name);
    if (!key) break;
  }
  return key;
}

bool CRegistry::save() {
  auto folder = CRegistryFolder::open(file_.parent_path());
  if (!folder) return false;
  const std::string name = file_.filename().string();
  if (!readWhole_ && !folder->keepCopy(name)) return false;
  readWhole_ = true;  // the copy holds whatever the tree lacks
  return folder->replaceFile(name, encodeRegistryFile(*root_));
}

}  // namespace pocketeye
