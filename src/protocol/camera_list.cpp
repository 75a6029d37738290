#include "protocol/camera_list.h"

#include <algorithm>

#include "protocol/framing.h"
#include "protocol/packed_list.h"

namespace pocketeye {

namespace {

constexpr std::string_view kVersion1Separator = ",";
// Stands for an empty name in a version 1 name list, where empty entries cannot exist.
constexpr std::string_view kEmptyNameToken = ":::";

struct ProfileForType {
  std::string_view name;
  int32_t firstType;
  int32_t lastType;
};

// The profile each camera type streams unless another one was chosen.
constexpr ProfileForType kPreferredProfiles[] = {
    {"Original", 0, 0},
    {"Normal", 1, 2},
    {"H.264", 3, 3},
};

bool preferredFor(const std::string& profileName, int32_t cameraType) {
  return std::any_of(std::begin(kPreferredProfiles), std::end(kPreferredProfiles),
                     [&](const ProfileForType& preferred) {
                       return preferred.name == profileName && cameraType >= preferred.firstType &&
                              cameraType <= preferred.lastType;
                     });
}

bool offers(const ProfileDevice& device, const std::string& profileName) {
  return std::any_of(device.profiles.begin(), device.profiles.end(),
                     [&](const StreamProfile& profile) { return profile.name == profileName; });
}

// Calls apply with the i-th token of the packed text for each camera that has one.
template <typename Apply>
void forEachToken(const std::string& text, std::size_t cameras, Apply apply) {
  const auto tokens = splitPackedList(text, kVersion1Separator);
  for (std::size_t i = 0; i < std::min(tokens.size(), cameras); ++i)
    apply(i, tokens[i]);
}

}  // namespace

CCameraList::CCameraList(CSessionController& owner) : owner_(&owner) {}

void CCameraList::clear() {
  cameras_.clear();
}

CCamera* CCameraList::at(std::size_t index) const {
  return index < cameras_.size() ? cameras_[index].get() : nullptr;
}

std::unique_ptr<CCamera> CCameraList::newCamera() const {
  // The constructor is private to the list, so make_unique cannot reach it.
  return std::unique_ptr<CCamera>(new CCamera(*owner_));
}

CCameraList::CameraList CCameraList::camerasFromVersion1(const ServerDescription& description,
                                                         const std::string& sessionUrl) const {
  CameraList fresh;
  for (const std::string_view token :
       splitPackedList(description.channelNumbersText, kVersion1Separator)) {
    auto& camera = fresh.emplace_back(newCamera());
    camera->channelNumber_ = parseDecimalInt(token).value_or(0);
    camera->streamUrl_ = sessionUrl + "live#" + std::string(token);
    camera->cameraId_ = 0;
  }
  forEachToken(description.cameraNamesText, fresh.size(), [&](std::size_t i, auto token) {
    fresh[i]->name_ = token == kEmptyNameToken ? std::string() : std::string(token);
  });
  forEachToken(description.cameraPtzText, fresh.size(),
               [&](std::size_t i, auto token) { fresh[i]->ptz_ = token == "1"; });
  forEachToken(description.cameraModelsText, fresh.size(),
               [&](std::size_t i, auto token) { fresh[i]->model_ = std::string(token); });
  forEachToken(description.cameraIdText, fresh.size(), [&](std::size_t i, auto token) {
    fresh[i]->cameraId_ = parseDecimalUInt(token).value_or(0);
  });
  return fresh;
}

void CCameraList::mergeVersion1(const ServerDescription& description,
                                const std::string& sessionUrl) {
  CameraList fresh = camerasFromVersion1(description, sessionUrl);
  for (auto& existing : cameras_) {
    existing->mergeMark_ = MergeMark::kNotFound;
    // The last camera of the answer with the ID wins.
    const auto found = std::find_if(fresh.rbegin(), fresh.rend(), [&](const auto& camera) {
      return camera->cameraId_ == existing->cameraId_;
    });
    if (found == fresh.rend()) continue;
    const CCamera& update = **found;
    existing->streamUrl_ = update.streamUrl_;
    existing->channelNumber_ = update.channelNumber_;
    existing->name_ = update.name_;
    existing->ptz_ = update.ptz_;
    existing->model_ = update.model_;
    existing->mergeMark_ = MergeMark::kUpdated;
    fresh.erase(std::next(found).base());
  }
  std::move(fresh.begin(), fresh.end(), std::back_inserter(cameras_));
}

void CCameraList::mergeVersion2(const ServerDescription& d) {
  const std::size_t count =
      std::min({d.channelNumbers.size(), d.cameraIds.size(), d.cameraTypes.size(),
                d.cameraNames.size(), d.cameraModels.size(), d.cameraPtz.size()});
  for (std::size_t i = 0; i < count; ++i) {
    // Every camera of this list belongs to the same controller, so the same server slot.
    CCamera* camera = findById(d.cameraIds[i]);
    if (camera != nullptr) {
      camera->mergeMark_ = MergeMark::kUpdated;
    } else {
      camera = cameras_.emplace_back(newCamera()).get();
      camera->cameraId_ = d.cameraIds[i];
      camera->mergeMark_ = MergeMark::kNew;
    }
    camera->channelNumber_ = d.channelNumbers[i];
    camera->cameraType_ = d.cameraTypes[i];
    camera->name_ = d.cameraNames[i];
    camera->ptz_ = d.cameraPtz[i];
    camera->model_ = d.cameraModels[i];
  }
}

void CCameraList::assignProfiles(const std::vector<ProfileDevice>& devices,
                                 const std::string& sessionUrl) {
  for (const ProfileDevice& device : devices) {
    CCamera* camera = findById(static_cast<uint32_t>(device.deviceId));
    if (camera == nullptr || device.profiles.empty()) continue;
    camera->profiles_.clear();
    const std::string remembered = camera->currentProfile_;
    bool chosen = false;
    for (const StreamProfile& profile : device.profiles) {
      camera->profiles_.push_back(profile);
      if (!chosen && preferredFor(profile.name, camera->cameraType_)) {
        camera->useProfile(profile.name, sessionUrl);
        chosen = true;
      }
    }
    if (offers(device, remembered)) camera->useProfile(remembered, sessionUrl);
  }
}

CCamera* CCameraList::findById(uint32_t cameraId) const {
  const auto found = std::find_if(cameras_.begin(), cameras_.end(), [&](const auto& camera) {
    return camera->cameraId_ == cameraId;
  });
  return found != cameras_.end() ? found->get() : nullptr;
}

}  // namespace pocketeye
