#pragma once

#include <cstdint>

#include "recorder_config.h"
#include "zasp_answer.h"

namespace pocketeye::recorder_sim {

// The answer to USERLOGIN as the configuration describes the recorder: a version 1 or version 2
// description, or the failure the configuration asks for.
class LoginAnswerBuilder {
 public:
  explicit LoginAnswerBuilder(const RecorderConfig& config) : config_(config) {}

  // False when the configured answer is a failure (a status other than 200, or no version
  // token), which carries no description.
  bool describesRecorder() const;
  ZaspAnswer build(bool userValid, uint32_t sessionNumber) const;

 private:
  ZaspAnswer failure() const;
  void addIdentity(ZaspAnswer& answer, bool userValid, uint32_t sessionNumber) const;
  void addVersion1Cameras(ZaspAnswer& answer) const;
  void addVersion2Cameras(ZaspAnswer& answer) const;
  void addCapabilities(ZaspAnswer& answer) const;
  void addTimeZone(ZaspAnswer& answer) const;
  // A Petrel sends camera names as UTF-8 bytes; every other text is in the code page.
  // The name as the wire carries it: the configured bytes as they are, UTF-8 for a Petrel, else
  // the code page's bytes.
  std::string nameOnTheWire(const CameraConfig& camera) const;

  const RecorderConfig& config_;
};

}  // namespace pocketeye::recorder_sim
