#include "store/registry.h"

#include <string_view>

#include "base/log.h"
#include "store/file_content.h"
#include "store/registry_file.h"
#include "store/registry_folder.h"
#include "store/state_folder.h"

namespace pocketeye {

namespace {

constexpr std::string_view kLogTag = "registry";

}  // namespace

std::filesystem::path CRegistry::defaultFile() {
  return stateFolder() / kFileName;
}

CRegistry::CRegistry(std::filesystem::path file, std::shared_ptr<RegistryNode> root, bool readWhole)
    : file_(std::move(file)), root_(std::move(root)), readWhole_(readWhole) {}

CRegistry CRegistry::load(const std::filesystem::path& file) {
  const FileContent read = FileContent::read(file, kMaxFileBytes);
  if (read.status == FileContent::Status::kMissing)
    return CRegistry(file, std::make_shared<RegistryNode>(), true);
  if (!read.wasRead()) {
    logWarning(kLogTag, "cannot read ", file.string(), ": ", read.problem(),
               "; it is kept beside the next one saved");
    return CRegistry(file, std::make_shared<RegistryNode>(), false);
  }
  RegistryFileContent content = decodeRegistryFile(read.bytes);
  if (!content.intact) {
    logWarning(kLogTag, file.string(),
               " is damaged; what could be read is used, and the file is kept beside the next "
               "one saved");
  }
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
