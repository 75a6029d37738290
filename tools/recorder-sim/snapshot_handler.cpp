#include "snapshot_handler.h"

#include "jpeg_encoder.h"
#include "test_pattern.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr int32_t kBadRequest = 400;
constexpr int32_t kNotFound = 404;
constexpr int kJpegQuality = 85;

}  // namespace

SnapshotHandler::SnapshotHandler(const RecorderConfig& config) : config_(config) {
  for (const CameraConfig& camera : config.cameras) {
    if (camera.snapshotStatus != CameraConfig::kSnapshotServed || snapshots_.contains(camera.id))
      continue;
    snapshots_[camera.id] =
        encodeJpeg(colourBars(camera.snapshotSize, camera.id), camera.snapshotSize, kJpegQuality);
  }
}

void SnapshotHandler::handle(RequestContext& context) const {
  const std::string& version = context.request().version();
  const auto id = context.request().numberHeader("DeviceID");
  if (!id) return context.answer(ZaspAnswer(version, kBadRequest));
  const CameraConfig* camera = config_.cameraWithId(*id);
  if (camera == nullptr) return context.answer(ZaspAnswer(version, kNotFound));
  if (camera->snapshotStatus != CameraConfig::kSnapshotServed)
    return context.answer(ZaspAnswer(version, camera->snapshotStatus));
  const std::vector<uint8_t>& jpeg = snapshots_.at(camera->id);
  ZaspAnswer answer(version, kStatusOk);
  answer.add("Content-Type", "image/jpeg");
  answer.add("Content-Length", static_cast<int64_t>(jpeg.size()));
  answer.setBody(jpeg);
  context.answer(answer);
}

}  // namespace pocketeye::recorder_sim
