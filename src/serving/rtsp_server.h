#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serving/served_camera.h"

typedef struct _GstRTSPServer GstRTSPServer;
typedef struct _GstRTSPMediaFactory GstRTSPMediaFactory;

namespace pocketeye {

// GStreamer's RTSP server offering cameras at rtsp://ADDRESS:PORT/cameraN, N from 1. Requests
// are served on threads of their own, so that a client waiting for its camera's stream to open
// holds nobody else up; the rest runs on the default main context, which the owner runs.
class CRtspServer {
 public:
  struct Credentials {
    std::string user;
    std::string password;
  };

  static constexpr int kMaxClientThreads = 64;
  static constexpr unsigned kTickMs = 100;

  // Starts GStreamer once per process.
  CRtspServer();
  ~CRtspServer();
  CRtspServer(const CRtspServer&) = delete;
  CRtspServer& operator=(const CRtspServer&) = delete;

  // Clients must give these (digest authentication) from now on.
  void requireCredentials(const Credentials& credentials);
  // The path the camera is served at ("/camera1" for the first one). The camera must outlive
  // the server.
  std::string addCamera(CServedCamera& camera);
  // Listens on the address and port (0: any free one); the reason when it cannot.
  std::optional<std::string> listen(const std::string& address, uint16_t port);
  uint16_t boundPort() const;
  // Serves on the calling thread, asking `goOn` every kTickMs, until it says no; then drops
  // every client.
  void run(const std::function<bool()>& goOn);

 private:
  GstRTSPServer* server_ = nullptr;
  bool authenticated_ = false;
  std::vector<GstRTSPMediaFactory*> factories_;
};

}  // namespace pocketeye
