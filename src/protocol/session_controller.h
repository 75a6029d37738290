#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/mutex.h"
#include "base/outcome.h"
#include "base/task_thread.h"
#include "base/time_zone_record.h"
#include "net/wake_signal.h"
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
// stream profiles, I/O devices), the cameras, the I/O devices and pins, the logout, and the
// connection's use of the text session its owner lends it.
//
// Its thread runs the requests the screens post (post): the login, PTZ, presets, output
// switches and the audio switch, one after the other, so that the user-interface thread never
// waits for the recorder. Everything but the I/O state is used by one thread at a time: the
// user-interface thread, or the controller's own while the user-interface thread waits for its
// task (the login). The I/O state is also used by the pin-state poller and the posted output
// switches: they call queryPinState, forceOutput and buildPinLists from their threads, while the
// user-interface thread copies the lists.
//
// A connect without a password key fails without any traffic, and missingPasswordKey() then
// tells it apart from a recorder that cannot be reached.
class CSessionController final {
 public:
  static constexpr int32_t kNoServerSlot = -1;
  static constexpr int32_t kPreparedServerSlot = 1;
  static constexpr int32_t kDefaultAllowedChannels = 256;
  static constexpr int32_t kDefaultIoControl = 1;
  static constexpr int32_t kDefaultEmap = 1;

  // The client GUID goes with every login. The text session, when there is one, serves every
  // connection and must outlive the controller; without one connections have none.
  explicit CSessionController(std::string clientGuid, TextSessionLink* textSession = nullptr);
  // Ends the request under way on its thread, drops those still posted, then logs out a
  // connected session (unless told not to).
  ~CSessionController();
  CSessionController(const CSessionController&) = delete;
  CSessionController& operator=(const CSessionController&) = delete;

  // Any thread: runs the task on the controller's thread after those posted before it. Its
  // socket waits end when the controller goes. False, and the task is dropped, once it is going.
  bool post(CTaskThread::Task task);

  // Forgets the previous connection without a logout (log out first) and keeps only the
  // time-zone record, then takes the data of the next one.
  void prepare(const std::string& address, uint16_t port, const std::string& userName,
               const std::string& password, std::optional<PasswordKey> passwordKey);
  // Logs in and builds the cameras, their profiles and the I/O devices; at once when already
  // connected. Otherwise the login's outcome, whose code lastResult() keeps (loginResult).
  Outcome<void> connect();
  // True when the last connect failed for want of a password key.
  bool missingPasswordKey() const { return missingPasswordKey_; }
  // USERLOGOUT and the end of the text session; succeeds when the recorder acknowledged. The
  // controller is not connected afterwards either way; it fails at once when it was not.
  Outcome<void> logout();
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
  // The code of the last connect's outcome (loginResult).
  int32_t lastResult() const { return lastResult_; }
  const ServerVersion& serverVersion() const { return serverVersion_; }
  const TimeZoneRecord& timeZoneRecord() const { return timeZone_; }
  CControlClient& controlClient() { return controlClient_; }

  // Copies taken under the I/O lock.
  std::vector<IoDevice> ioDevices() const;
  std::size_t ioDeviceCount() const;
  PinLists pinLists() const;

  // QUERYPINSTATE for the device at the index: on status 200 its masks are updated and
  // returned. Fails when the request fails, there is no such device or the devices were
  // replaced meanwhile.
  Outcome<PinMasks> queryPinState(std::size_t deviceIndex);
  // FORCEOUTPUT, succeeding on status 200. The local output bit takes the requested state
  // either way, so the page shows it until the next poll.
  Outcome<void> forceOutput(std::size_t deviceIndex, int32_t pinNumber, bool on);
  // Rebuilds both pin lists from the devices' current masks.
  void buildPinLists();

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
  Outcome<void> logIn();
  ServerDescription loginDescription() const;
  void takeLoginResults(const ServerDescription& description);
  void buildCameras(const ServerDescription& description);
  void fetchProfiles();
  void fetchIoDevices();
  // Also builds the pin lists; the target is what the devices' requests name.
  void replaceIoDevices(std::vector<IoDevice> devices, RequestTarget target);
  Outcome<DeviceRequest> deviceRequest(std::size_t deviceIndex) const;
  // The device, when the list has not been rebuilt since the request was copied.
  IoDevice* deviceAfter(const DeviceRequest& request, std::size_t deviceIndex) REQUIRES(ioMutex_);

  const std::string clientGuid_;
  TextSessionLink* const textSession_;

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
  CCameraList cameras_;
  CControlClient controlClient_;  // has its own lock
  // After the client, which its threads use until it goes.
  CSnapshotFetcher snapshots_{controlClient_};

  // Guards the devices, their pins, the session their requests name, and a count of rebuilds
  // so that an answer to a request on a replaced list is dropped.
  mutable Mutex ioMutex_;
  std::vector<IoDevice> ioDevices_ GUARDED_BY(ioMutex_);
  PinLists pinLists_ GUARDED_BY(ioMutex_);
  RequestTarget ioTarget_ GUARDED_BY(ioMutex_);
  uint64_t ioGeneration_ GUARDED_BY(ioMutex_) = 0;

  // Signalled as the controller goes: a posted request that waits for the recorder ends.
  WakeSignal stopping_;
  CTaskThread requests_;  // made last, stopped first
};

}  // namespace pocketeye
