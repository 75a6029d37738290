#pragma once

#include <cstdint>
#include <string>

namespace pocketeye {

inline constexpr const char* kHarrierServerType = "Harrier";
inline constexpr const char* kPetrelServerType = "Petrel";

// The recorder's type and version. "Harrier" versions read "3, 2, 0, 0"; other types "3.2".
struct ServerVersion {
  std::string type = kHarrierServerType;
  std::string versionText;
  int32_t major = 0;
  int32_t minor = 0;
  int32_t build = 0;
  int32_t revision = 0;

  void setFrom(const std::string& serverType, const std::string& version);
  // (major, minor, build, revision) >= (3, 2, 0, 0), compared from the left.
  bool atLeast32() const;
  // The recorder software (a "Harrier", or a recorder that names no type) from 3.2 on: it takes
  // the version 2.0 PTZ requests, snapshots and stream profiles.
  bool usesVersion2Requests() const;
};

}  // namespace pocketeye
