#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/mutex.h"
#include "base/time_zone_record.h"
#include "base/worker_thread.h"
#include "protocol/camera.h"
#include "protocol/camera_list.h"
#include "protocol/control_client.h"
#include "protocol/io_device.h"
#include "protocol/password_key.h"
#include "protocol/server_version.h"
#include "protocol/snapshot_fetcher.h"
#include "protocol/text_session_link.h"

namespace pocketeye {

struct ServerDescription;

// The recorder the user is logged in to: the login data, the connect sequence (login, cameras,
// stream profiles, I/O devices), the cameras, the I/O devices and pins, the text session of the
// connection and the logout.
//
// Everything but the I/O state is used on the user-interface thread only. The I/O state is
// also used by the pin-state poller: it calls queryPinState for each device and then
// buildPinLists from its own thread, while the user-interface thread copies the lists.
//
// A connect without a password key fails with kResultNoConnection without any traffic, and
// missingPasswordKey() then tells it apart from a recorder that cannot be reached.
class CSessionController final : public CWorkerThread {
 public:
  static constexpr int32_t kStopCommand = 6024;
  static constexpr int32_t kNoServerSlot = -1;
  static constexpr int32_t kPreparedServerSlot = 1;
  static constexpr int32_t kDefaultAllowedChannels = 256;
  static constexpr int32_t kDefaultIoControl = 1;
  static constexpr int32_t kDefaultEmap = 1;

  // The client GUID goes with every login. The factory makes the text session of each connect;
  // without one, or when it gives none, connections have no text session.
  explicit CSessionController(std::string clientGuid, TextSessionFactory textSessions = nullptr);
  // Stops the thread and logs out a connected session (unless told not to).
  ~CSessionController() override;

  // Forgets the previous connection without a logout (log out first) and keeps only the
  // time-zone record, then takes the data of the next one.
  void prepare(const std::string& address, uint16_t port, const std::string& userName,
               const std::string& password, std::optional<PasswordKey> passwordKey);
  // Logs in and builds the cameras, their profiles and the I/O devices. 0 at once when already
  // connected; otherwise the login's result (0, 601, 606 or the recorder's status).
  int32_t connect();
  // True when the last connect failed for want of a password key.
  bool missingPasswordKey() const { return missingPasswordKey_; }
  // USERLOGOUT and the end of the text session; true when the recorder acknowledged. The
  // controller is not connected afterwards either way; false at once when it was not.
  bool logout();
  void setLogoutOnDestroy(bool logoutOnDestroy) { logoutOnDestroy_ = logoutOnDestroy; }

  // Fetches every camera's snapshot anew off this thread, a few at a time (only a recorder
  // that serves snapshots is asked); each camera keeps the one it has until its new one is
  // taken. The fetcher's window is told as they come.
  void fetchSnapshots();
  // Stores the snapshots fetched since the last call in their cameras; their indices.
  std::vector<std::size_t> takeFetchedSnapshots();
  CSnapshotFetcher& snapshotFetcher() { return snapshots_; }

  std::size_t cameraCount() const { return cameras_.size(); }
  // Nothing past the end.
  CCamera* camera(std::size_t index) const { return cameras_.at(index); }

  bool isConnected() const { return connected_; }
  const std::string& address() const { return address_; }
  const std::string& sessionUrl() const { return sessionUrl_; }
  uint16_t port() const { return port_; }
  const std::string& userName() const { return userName_; }
  // The identity of this client run, which the stream set-up sends too.
  const std::string& clientGuid() const { return clientGuid_; }
  uint32_t sessionNumber() const { return sessionNumber_; }
  int32_t allowedChannels() const { return allowedChannels_; }
  int32_t ioControl() const { return ioControl_; }
  int32_t emap() const { return emap_; }
  int32_t serverSlot() const { return serverSlot_; }
  int32_t lastResult() const { return lastResult_; }
  // Why the last connect failed (its login, or the password key it lacked); empty after one
  // that succeeded. The screens and the command line show it beside the result.
  const Failure& lastFailure() const { return lastFailure_; }
  const ServerVersion& serverVersion() const { return serverVersion_; }
  const TimeZoneRecord& timeZoneRecord() const { return timeZone_; }
  // The text session of the connection, or nothing.
  TextSessionLink* textSession() const { return textSession_.get(); }
  CControlClient& controlClient() { return controlClient_; }

  // Copies taken under the I/O lock.
  std::vector<IoDevice> ioDevices() const;
  std::size_t ioDeviceCount() const;
  PinLists pinLists() const;

  // QUERYPINSTATE for the device at the index: on status 200 its masks are updated and
  // returned. Nothing when the request fails or there is no such device.
  std::optional<PinMasks> queryPinState(std::size_t deviceIndex);
  // FORCEOUTPUT; true on status 200. The local output bit takes the requested state either
  // way, so the page shows it until the next poll.
  bool forceOutput(std::size_t deviceIndex, int32_t pinNumber, bool on);
  // Rebuilds both pin lists from the devices' current masks.
  void buildPinLists();

 protected:
  uint32_t run() override;

 private:
  // What a per-device request needs, copied out under the I/O lock so that no lock is held
  // while it travels.
  struct DeviceRequest {
    RequestTarget target;
    std::string deviceName;
    uint32_t moduleId = 0;
    uint64_t generation = 0;
  };

  void resetConnectionState();
  ServerDescription loginDescription() const;
  void takeLoginResults(const ServerDescription& description);
  void buildCameras(const ServerDescription& description);
  void fetchProfiles();
  void fetchIoDevices();
  // Also builds the pin lists; the target is what the devices' requests name.
  void replaceIoDevices(std::vector<IoDevice> devices, RequestTarget target);
  std::optional<DeviceRequest> deviceRequest(std::size_t deviceIndex) const;
  // The device, when the list has not been rebuilt since the request was copied.
  IoDevice* deviceAfter(const DeviceRequest& request, std::size_t deviceIndex) REQUIRES(ioMutex_);

  const std::string clientGuid_;
  const TextSessionFactory textSessions_;

  std::string address_;
  std::string sessionUrl_;
  uint16_t port_ = kDefaultRecorderPort;
  std::string userName_;
  std::string password_;
  std::optional<PasswordKey> passwordKey_;
  bool missingPasswordKey_ = false;
  uint32_t sessionNumber_ = 0;
  std::atomic<bool> connected_ = false;  // also read by the pin-state poller
  bool logoutOnDestroy_ = true;
  int32_t allowedChannels_ = kDefaultAllowedChannels;
  int32_t ioControl_ = kDefaultIoControl;
  int32_t emap_ = kDefaultEmap;
  ServerVersion serverVersion_;
  int32_t serverSlot_ = kNoServerSlot;
  TimeZoneRecord timeZone_;
  int32_t lastResult_ = 0;
  Failure lastFailure_;
  CCameraList cameras_;
  std::unique_ptr<TextSessionLink> textSession_;
  CControlClient controlClient_;  // keeps its own lock for each request
  // After the client, which its threads use until it goes.
  CSnapshotFetcher snapshots_{controlClient_};

  // Guards the devices, their pins, the session their requests name, and a count of rebuilds
  // so that an answer to a request on a replaced list is dropped.
  mutable Mutex ioMutex_;
  std::vector<IoDevice> ioDevices_ GUARDED_BY(ioMutex_);
  PinLists pinLists_ GUARDED_BY(ioMutex_);
  RequestTarget ioTarget_ GUARDED_BY(ioMutex_);
  uint64_t ioGeneration_ GUARDED_BY(ioMutex_) = 0;
};

}  // namespace pocketeye
