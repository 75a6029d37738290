#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "protocol/control_requests.h"
#include "protocol/preset_info.h"
#include "protocol/ptz_requests.h"
#include "protocol/stream_profile.h"

namespace pocketeye {

class CSessionController;

// Where a camera stands after the latest camera list was merged in.
enum class MergeMark : uint8_t { kUpdated = 0, kNew = 1, kNotFound = 2 };

// A camera of the recorder. Its session controller's camera list makes and updates it; the
// pages and the channel engine read it and send its requests. Used by one thread at a time;
// its PTZ requests (ptzRequests) travel to others.
class CCamera {
 public:
  static constexpr uint32_t kNoCameraId = 0xFFFFFFFFu;
  static constexpr int32_t kNoChannel = -1;
  static constexpr int32_t kNoCameraType = -1;
  // The only resolution code the client asks snapshots in.
  static constexpr int32_t kSnapshotResolution = 3;

  virtual ~CCamera();
  CCamera(const CCamera&) = delete;
  CCamera& operator=(const CCamera&) = delete;

  const std::string& streamUrl() const { return streamUrl_; }
  const std::string& name() const { return name_; }
  const std::string& model() const { return model_; }
  bool isPtz() const { return ptz_; }
  int32_t channelNumber() const { return channelNumber_; }
  uint32_t cameraId() const { return cameraId_; }
  int32_t cameraType() const { return cameraType_; }
  const CPresetInfo& presets() const { return presets_.presets; }
  const PatrolFlags& patrolFlags() const { return presets_.patrolFlags; }
  const PresetRecord& presetRecord() const { return presets_; }
  const std::vector<StreamProfile>& profiles() const { return profiles_; }
  const std::string& currentProfile() const { return currentProfile_; }
  int32_t profileChoice() const { return profileChoice_; }
  // The JPEG fetched last; empty when there is none.
  const std::vector<uint8_t>& snapshot() const { return snapshot_; }
  MergeMark mergeMark() const { return mergeMark_; }
  CSessionController& owner() const { return *owner_; }

  // The camera's PTZ requests, to be sent from another thread.
  CPtzRequests ptzRequests() const;
  // Sends the control text ("TiltUp", "PresetGo 3", ...) as PTZCONTROL; a text that starts
  // with "PresetGet" fetches the presets instead.
  Outcome<void> ptzCommand(const std::string& control);
  // PTZGETPRESET: on success the presets and patrol flags are updated in place.
  Outcome<void> fetchPresets();
  // What a preset answer fetched through ptzRequests brought.
  void takePresets(const PresetRecord& record) { presets_ = record; }
  // Only a Harrier from 3.2 on serves snapshots; for others nothing happens and it fails. A
  // failed fetch leaves the camera without a snapshot.
  Outcome<void> fetchSnapshot();
  // A snapshot fetched beside the other requests (CSessionController::fetchSnapshots); empty:
  // the fetch failed, and the camera is without one.
  void setSnapshot(std::vector<uint8_t> jpeg) { snapshot_ = std::move(jpeg); }
  // Switches the stream URL to another profile: the old profile name at its end is replaced.
  void selectProfile(const std::string& profileName, int32_t choice);

 private:
  friend class CCameraList;

  explicit CCamera(CSessionController& owner);

  RequestTarget requestTarget() const;
  ProtocolVersion ptzVersion() const;
  // Makes the profile current and the stream URL end with it.
  void useProfile(const std::string& profileName, const std::string& sessionUrl);

  CSessionController* owner_;
  std::string streamUrl_;
  std::string name_;
  std::string model_;
  bool ptz_ = false;
  int32_t channelNumber_ = kNoChannel;
  uint32_t cameraId_ = kNoCameraId;
  int32_t cameraType_ = kNoCameraType;
  PresetRecord presets_;
  std::vector<StreamProfile> profiles_;
  std::string currentProfile_;
  int32_t profileChoice_ = 0;
  std::vector<uint8_t> snapshot_;
  MergeMark mergeMark_ = MergeMark::kNew;
};

}  // namespace pocketeye
