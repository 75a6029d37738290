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

bool CCamera::ptzCommand(const std::string& control) {
  if (control.starts_with(kPresetRequestPrefix)) return fetchPresets();
  return ptzControl(owner_->controlClient(), requestTarget(), ptzVersion(), control);
}

bool CCamera::fetchPresets() {
  const auto answer = ptzGetPreset(owner_->controlClient(), requestTarget(), ptzVersion());
  if (!answer) return false;
  presets_ = decodePresetRecord(answer->body, presets_);
  patrolFlags_ = applyPatrolHeaders(answer->headers, patrolFlags_);
  return true;
}

bool CCamera::fetchSnapshot() {
  if (!owner_->serverVersion().usesVersion2Requests()) return false;
  auto picture =
      getSnapshot(owner_->controlClient(), cameraId_, kSnapshotResolution, owner_->sessionNumber());
  snapshot_ = picture ? std::move(*picture) : std::vector<uint8_t>();
  return picture.has_value();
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
