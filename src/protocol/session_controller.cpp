#include "protocol/session_controller.h"

#include <utility>

#include "base/mutex_lock.h"
#include "base/thread_name.h"
#include "protocol/control_requests.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"
#include "protocol/server_description.h"

namespace pocketeye {

namespace {

constexpr int32_t kCommandAnswer = 0;

}  // namespace

CSessionController::CSessionController(std::string clientGuid, TextSessionFactory textSessions)
    : clientGuid_(std::move(clientGuid)),
      textSessions_(std::move(textSessions)),
      timeZone_(localTimeZoneRecord()),
      cameras_(*this) {
  start();
}

CSessionController::~CSessionController() {
  sendCommand(kStopCommand);
  stopThread(kStopTimeoutMs);
  cameras_.clear();
  if (logoutOnDestroy_ && connected_) logout();
}

uint32_t CSessionController::run() {
  nameThisThread("session control");
  // The thread has no work of its own: it sleeps on its mailbox until told to stop.
  while (waitCommand() != kStopCommand)
    replyCommand(kCommandAnswer);
  replyCommand(kCommandAnswer);
  return 0;
}

void CSessionController::prepare(const std::string& address, uint16_t port,
                                 const std::string& userName, const std::string& password,
                                 std::optional<PasswordKey> passwordKey) {
  resetConnectionState();
  address_ = address;
  sessionUrl_ = "zasp://" + address + "/";
  serverSlot_ = kPreparedServerSlot;
  port_ = port;
  userName_ = userName;
  password_ = password;
  passwordKey_ = passwordKey;
}

void CSessionController::resetConnectionState() {
  // Before the client is reset: no snapshot of the old connection takes a number after it.
  snapshots_.cancel();
  cameras_.clear();
  replaceIoDevices({}, {});
  textSession_.reset();
  controlClient_.reset();
  address_.clear();
  sessionUrl_.clear();
  port_ = kDefaultRecorderPort;
  userName_.clear();
  password_.clear();
  passwordKey_.reset();
  missingPasswordKey_ = false;
  sessionNumber_ = 0;
  connected_ = false;
  logoutOnDestroy_ = true;
  allowedChannels_ = kDefaultAllowedChannels;
  ioControl_ = kDefaultIoControl;
  emap_ = kDefaultEmap;
  serverVersion_ = ServerVersion();
  serverSlot_ = kNoServerSlot;
  lastResult_ = 0;
  lastFailure_ = {};
}

int32_t CSessionController::connect() {
  if (connected_) return kResultOk;
  missingPasswordKey_ = !passwordKey_.has_value();
  if (missingPasswordKey_) {
    lastResult_ = kResultNoConnection;
    lastFailure_ = {"login", 0, 0, "no password key is set"};
    return lastResult_;
  }

  textSession_ = textSessions_ ? textSessions_() : nullptr;
  if (textSession_) textSession_->setServerSlot(serverSlot_);
  controlClient_.setPort(port_);
  controlClient_.setClientGuid(clientGuid_);

  ServerDescription description = loginDescription();
  lastResult_ = userLogin(controlClient_, {sessionUrl_, userName_, password_}, *passwordKey_,
                          description, textSession_.get());
  takeLoginResults(description);
  lastFailure_ = controlClient_.lastFailure();
  if (lastResult_ != kResultOk) {
    textSession_.reset();
    return lastResult_;
  }
  serverVersion_.setFrom(description.serverType, description.version);
  buildCameras(description);
  connected_ = true;
  // Neither of these fails the connect: cameras then go without profiles, the page without I/O.
  if (serverVersion_.usesVersion2Requests()) fetchProfiles();
  fetchIoDevices();
  return lastResult_;
}

// The login's answer lands in the controller's own fields, defaults included.
ServerDescription CSessionController::loginDescription() const {
  ServerDescription description;
  description.sessionNumber = sessionNumber_;
  description.allowedChannels = allowedChannels_;
  description.ioControl = ioControl_;
  description.emap = emap_;
  description.timeZone = timeZone_;
  return description;
}

void CSessionController::takeLoginResults(const ServerDescription& description) {
  sessionNumber_ = description.sessionNumber;
  allowedChannels_ = description.allowedChannels;
  ioControl_ = description.ioControl;
  emap_ = description.emap;
  timeZone_ = description.timeZone;
}

void CSessionController::buildCameras(const ServerDescription& description) {
  if (serverVersion_.atLeast32()) {
    cameras_.mergeVersion2(description);
  } else {
    cameras_.mergeVersion1(description, sessionUrl_);
  }
}

void CSessionController::fetchProfiles() {
  const auto text = getProfiles(controlClient_, {sessionUrl_, sessionNumber_});
  if (!text) return;
  const auto devices = parseProfiles(*text);
  if (devices) cameras_.assignProfiles(*devices, sessionUrl_);
}

void CSessionController::fetchIoDevices() {
  const RequestTarget target{sessionUrl_, sessionNumber_};
  const auto texts = queryIoDevices(controlClient_, target);
  if (texts) replaceIoDevices(buildIoDevices(*texts, ioControl_), target);
}

bool CSessionController::logout() {
  if (!connected_) return false;
  snapshots_.cancel();
  controlClient_.setPort(port_);
  const bool acknowledged =
      userLogout(controlClient_, {sessionUrl_, sessionNumber_}, textSession_.get());
  textSession_.reset();
  connected_ = false;
  return acknowledged;
}

void CSessionController::fetchSnapshots() {
  if (!connected_ || !serverVersion_.usesVersion2Requests()) return;
  std::vector<CSnapshotFetcher::Job> jobs;
  for (std::size_t index = 0; index < cameras_.size(); ++index)
    jobs.push_back({index, cameras_.at(index)->cameraId()});
  snapshots_.fetch(std::move(jobs), sessionNumber_);
}

std::vector<std::size_t> CSessionController::takeFetchedSnapshots() {
  std::vector<std::size_t> stored;
  for (CSnapshotFetcher::Fetched& fetched : snapshots_.takeFetched()) {
    CCamera* camera = cameras_.at(fetched.index);
    // The list may have changed since the fetch began.
    if (camera == nullptr || camera->cameraId() != fetched.cameraId) continue;
    camera->setSnapshot(std::move(fetched.jpeg));
    stored.push_back(fetched.index);
  }
  return stored;
}

void CSessionController::replaceIoDevices(std::vector<IoDevice> devices, RequestTarget target) {
  MutexLock lock(ioMutex_);
  ioDevices_ = std::move(devices);
  pinLists_ = pocketeye::buildPinLists(ioDevices_);
  ioTarget_ = std::move(target);
  ++ioGeneration_;
}

std::vector<IoDevice> CSessionController::ioDevices() const {
  MutexLock lock(ioMutex_);
  return ioDevices_;
}

std::size_t CSessionController::ioDeviceCount() const {
  MutexLock lock(ioMutex_);
  return ioDevices_.size();
}

PinLists CSessionController::pinLists() const {
  MutexLock lock(ioMutex_);
  return pinLists_;
}

void CSessionController::buildPinLists() {
  MutexLock lock(ioMutex_);
  pinLists_ = pocketeye::buildPinLists(ioDevices_);
}

std::optional<CSessionController::DeviceRequest> CSessionController::deviceRequest(
    std::size_t deviceIndex) const {
  MutexLock lock(ioMutex_);
  if (deviceIndex >= ioDevices_.size()) return std::nullopt;
  const IoDevice& device = ioDevices_[deviceIndex];
  return DeviceRequest{ioTarget_, device.name, device.moduleId, ioGeneration_};
}

IoDevice* CSessionController::deviceAfter(const DeviceRequest& request, std::size_t deviceIndex) {
  if (request.generation != ioGeneration_ || deviceIndex >= ioDevices_.size()) return nullptr;
  return &ioDevices_[deviceIndex];
}

std::optional<PinMasks> CSessionController::queryPinState(std::size_t deviceIndex) {
  const auto request = deviceRequest(deviceIndex);
  if (!request) return std::nullopt;
  const auto headers = pocketeye::queryPinState(controlClient_, request->target,
                                                request->deviceName, request->moduleId);
  if (!headers) return std::nullopt;
  MutexLock lock(ioMutex_);
  IoDevice* device = deviceAfter(*request, deviceIndex);
  if (device == nullptr) return std::nullopt;
  return applyPinStateHeaders(*headers, *device);
}

bool CSessionController::forceOutput(std::size_t deviceIndex, int32_t pinNumber, bool on) {
  const auto request = deviceRequest(deviceIndex);
  if (!request) return false;
  const bool acknowledged = pocketeye::forceOutput(
      controlClient_, request->target, request->deviceName, pinNumber, on, request->moduleId);
  MutexLock lock(ioMutex_);
  IoDevice* device = deviceAfter(*request, deviceIndex);
  if (device != nullptr && pinNumber >= 0 && pinNumber < kMaxPinsPerDirection) {
    const uint32_t bit = 1u << pinNumber;
    device->outputStatus = on ? (device->outputStatus | bit) : (device->outputStatus & ~bit);
  }
  return acknowledged;
}

}  // namespace pocketeye
