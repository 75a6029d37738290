#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "protocol/camera.h"
#include "protocol/server_description.h"
#include "protocol/stream_profile.h"

namespace pocketeye {

class CSessionController;

// The cameras of one session controller, in the recorder's order, built from login answers
// and given their stream profiles. A camera's index is its channel in the engine. Used on the
// user-interface thread only.
class CCameraList {
 public:
  explicit CCameraList(CSessionController& owner);

  void clear();
  std::size_t size() const { return cameras_.size(); }
  // Nothing past the end.
  CCamera* at(std::size_t index) const;

  // From the packed texts of a version 1 login: existing cameras with a camera ID that comes
  // again are updated, the others are appended. Cameras not found again stay.
  void mergeVersion1(const ServerDescription& description, const std::string& sessionUrl);
  // From the per-camera lists of a version 2 login; stream URLs are left to the profiles.
  void mergeVersion2(const ServerDescription& description);
  // Each device's profiles go to the first camera with its ID, which chooses the profile its
  // type prefers, or keeps its current one when the device offers it again.
  void assignProfiles(const std::vector<ProfileDevice>& devices, const std::string& sessionUrl);

 private:
  using CameraList = std::vector<std::unique_ptr<CCamera>>;

  std::unique_ptr<CCamera> newCamera() const;
  CameraList camerasFromVersion1(const ServerDescription& description,
                                 const std::string& sessionUrl) const;
  CCamera* findById(uint32_t cameraId) const;

  CSessionController* owner_;
  CameraList cameras_;
};

}  // namespace pocketeye
