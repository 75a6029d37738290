#include "protocol/session_controller.h"

#include <utility>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "net/cancel_scope.h"
#include "protocol/control_requests.h"
#include "protocol/login.h"
#include "protocol/request_failure.h"
#include "protocol/result_codes.h"
#include "protocol/server_description.h"

namespace pocketeye {

namespace {

constexpr std::string_view kLogTag = "protocol";

}  // namespace

CSessionController::CSessionController(std::string clientGuid, TextSessionLink* textSession)
    : clientGuid_(std::move(clientGuid)),
      textSession_(textSession),
      timeZone_(localTimeZoneRecord()),
      cameras_(*this),
      requests_("session control") {}

CSessionController::~CSessionController() {
  stopping_.signal();
  requests_.stop();
  cameras_.clear();
  if (logoutOnDestroy_ && connected_) static_cast<void>(logout());
}

bool CSessionController::post(CTaskThread::Task task) {
  return requests_.post([this, task = std::move(task)] {
    const CCancelScope cancel(stopping_.handle());
    task();
  });
}

void CSessionController::prepare(const std::string& address, uint16_t port,
                                 const std::string& userName, const std::string& password,
                                 std::optional<PasswordKey> passwordKey) {
  resetConnectionState();
  if (textSession_ != nullptr) textSession_->resetTextSession();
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
}

Outcome<void> CSessionController::connect() {
  if (connected_) return {};
  Outcome<void> login = logIn();
  lastResult_ = loginResult(login);
  if (!login) return login;
  connected_ = true;
  // Neither of these fails the connect: cameras then go without profiles, the page without I/O.
  if (serverVersion_.usesVersion2Requests()) fetchProfiles();
  fetchIoDevices();
  return {};
}

// A connect's text session starts as a new one would; one that the login did not keep stops.
Outcome<void> CSessionController::logIn() {
  missingPasswordKey_ = !passwordKey_.has_value();
  if (missingPasswordKey_) {
    return Failure::of(Failure::Kind::kLocal, "login", "no password key is set");
  }
  if (textSession_ != nullptr) {
    textSession_->startAfresh();
    textSession_->setServerSlot(serverSlot_);
  }
  controlClient_.setPort(port_);
  controlClient_.setClientGuid(clientGuid_);

  ServerDescription description = loginDescription();
  Outcome<void> login = userLogin(controlClient_, {sessionUrl_, userName_, password_},
                                  *passwordKey_, description, textSession_);
  takeLoginResults(description);
  if (!login) {
    if (textSession_ != nullptr) textSession_->resetTextSession();
    return login;
  }
  serverVersion_.setFrom(description.serverType, description.version);
  buildCameras(description);
  return {};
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

Outcome<void> CSessionController::logout() {
  if (!connected_) {
    return Failure::of(Failure::Kind::kLocal, "logout", "not logged in");
  }
  snapshots_.cancel();
  controlClient_.setPort(port_);
  Outcome<void> acknowledged =
      userLogout(controlClient_, {sessionUrl_, sessionNumber_}, textSession_);
  connected_ = false;
  if (!acknowledged) logInfo(kLogTag, "logout: ", acknowledged.failure().describe());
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

Outcome<CSessionController::DeviceRequest> CSessionController::deviceRequest(
    std::size_t deviceIndex) const {
  MutexLock lock(ioMutex_);
  if (deviceIndex >= ioDevices_.size()) {
    return Failure::of(Failure::Kind::kLocal, "I/O device " + std::to_string(deviceIndex),
                       "no such device");
  }
  const IoDevice& device = ioDevices_[deviceIndex];
  return DeviceRequest{ioTarget_, device.name, device.moduleId, ioGeneration_};
}

IoDevice* CSessionController::deviceAfter(const DeviceRequest& request, std::size_t deviceIndex) {
  if (request.generation != ioGeneration_ || deviceIndex >= ioDevices_.size()) return nullptr;
  return &ioDevices_[deviceIndex];
}

Outcome<PinMasks> CSessionController::queryPinState(std::size_t deviceIndex) {
  const auto request = deviceRequest(deviceIndex);
  if (!request) return request.failure();
  const auto headers = pocketeye::queryPinState(controlClient_, request->target,
                                                request->deviceName, request->moduleId);
  if (!headers) return headers.failure();
  MutexLock lock(ioMutex_);
  IoDevice* device = deviceAfter(*request, deviceIndex);
  if (device == nullptr) {
    return failedAt(
        answerStep(requests::kQueryPinState.method), requests::kQueryPinState.method,
        Failure::of(Failure::Kind::kLocal, "", "the I/O devices were replaced meanwhile"));
  }
  return applyPinStateHeaders(*headers, *device);
}

Outcome<void> CSessionController::forceOutput(std::size_t deviceIndex, int32_t pinNumber, bool on) {
  const auto request = deviceRequest(deviceIndex);
  if (!request) return request.failure();
  Outcome<void> acknowledged = pocketeye::forceOutput(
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
