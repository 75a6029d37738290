#include "protocol/camera.h"

#include <algorithm>

#include "base/utf8.h"
#include "protocol/session_controller.h"

namespace pocketeye {

namespace {

constexpr std::string_view kPresetRequestPrefix = "PresetGet";

}  // namespace

CCamera::CCamera(CSessionController& owner) : owner_(&owner) {}

CCamera::~CCamera() = default;

CPtzRequests CCamera::ptzRequests() const {
  return {owner_->controlClient(), requestTarget(), ptzVersion()};
}

Outcome<void> CCamera::ptzCommand(const std::string& control) {
  if (control.starts_with(kPresetRequestPrefix)) return fetchPresets();
  return ptzRequests().control(control);
}

Outcome<void> CCamera::fetchPresets() {
  const Outcome<PresetRecord> record = ptzRequests().presets(presets_);
  if (!record) return record.failure();
  presets_ = *record;
  return {};
}

Outcome<void> CCamera::fetchSnapshot() {
  if (!owner_->serverVersion().usesVersion2Requests()) {
    return Failure::of(Failure::Kind::kLocal, "snapshot",
                       "this recorder serves no snapshots (only a Harrier from 3.2 on does)");
  }
  Outcome<std::vector<uint8_t>> picture =
      getSnapshot(owner_->controlClient(), cameraId_, kSnapshotResolution, owner_->sessionNumber());
  if (!picture) {
    snapshot_.clear();
    return std::move(picture).failure();
  }
  snapshot_ = std::move(*picture);
  return {};
}

void CCamera::selectProfile(const std::string& profileName, int32_t choice) {
  if (choice == profileChoice_ && profileName == currentProfile_) return;
  profileChoice_ = choice;
  const std::size_t urlLength = codePointCount(streamUrl_);
  const std::size_t oldProfileLength = std::min(codePointCount(currentProfile_), urlLength);
  streamUrl_ = truncateToCodePoints(streamUrl_, urlLength - oldProfileLength) + profileName;
  currentProfile_ = profileName;
}

RequestTarget CCamera::requestTarget() const {
  return {streamUrl_, owner_->sessionNumber()};
}

ProtocolVersion CCamera::ptzVersion() const {
  return owner_->serverVersion().usesVersion2Requests() ? ProtocolVersion::k2 : ProtocolVersion::k1;
}

void CCamera::useProfile(const std::string& profileName, const std::string& sessionUrl) {
  currentProfile_ = profileName;
  streamUrl_ = sessionUrl + "live#" + std::to_string(cameraId_) + "_" + profileName;
}

}  // namespace pocketeye
