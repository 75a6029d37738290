/*
 * Wraps one GstRTSPServer: each camera becomes a media factory mounted under a numbered path, and
 * listening and the main loop both use the default main context. Credentials have to be required
 * before cameras are added, since addCamera grants the viewer role only once authenticated_ is
 * set. After listen succeeds, run iterates the context that accepts the clients.
 */
#include "serving/rtsp_server.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <mutex>

#include "serving/served_media_factory.h"

namespace pocketeye {

namespace {

// Links the two halves of access control: the token of a logged-in client names this role, and
// each factory's permissions are granted to it.
constexpr const char* kViewerRole = "viewer";

void initGStreamerOnce() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

}  // namespace

CRtspServer::CRtspServer() {
  initGStreamerOnce();
  server_ = gst_rtsp_server_new();
  GstRTSPThreadPool* pool = gst_rtsp_server_get_thread_pool(server_);
  gst_rtsp_thread_pool_set_max_threads(pool, kMaxClientThreads);
  g_object_unref(pool);
}

CRtspServer::~CRtspServer() {
  for (GstRTSPMediaFactory* factory : factories_)
    g_object_unref(factory);
  g_object_unref(server_);
}

void CRtspServer::requireCredentials(const Credentials& credentials) {
  GstRTSPAuth* auth = gst_rtsp_auth_new();
  GstRTSPToken* token =
      gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kViewerRole, nullptr);
  // Digest: the password never crosses the network, not even encoded.
  gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
  gst_rtsp_auth_add_digest(auth, credentials.user.c_str(), credentials.password.c_str(), token);
  gst_rtsp_token_unref(token);
  gst_rtsp_server_set_auth(server_, auth);
  g_object_unref(auth);
  authenticated_ = true;
}

std::string CRtspServer::addCamera(CServedCamera& camera) {
  GstRTSPMediaFactory* factory = newServedMediaFactory(camera);
  if (authenticated_) {
    gst_rtsp_media_factory_add_role(factory, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS,
                                    G_TYPE_BOOLEAN, TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT,
                                    G_TYPE_BOOLEAN, TRUE, nullptr);
  }
  // The number comes from the factories already held, so the path must be built before the
  // push_back: with two held, the next is "/camera3".
  const std::string path = "/camera" + std::to_string(factories_.size() + 1);
  GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server_);
  // The mount points take over the reference they are given, so an extra one is passed; the
  // original stays in factories_ until the destructor.
  gst_rtsp_mount_points_add_factory(mounts, path.c_str(),
                                    GST_RTSP_MEDIA_FACTORY(g_object_ref(factory)));
  g_object_unref(mounts);
  factories_.push_back(factory);
  return path;
}

std::optional<std::string> CRtspServer::listen(const std::string& address, uint16_t port) {
  gst_rtsp_server_set_address(server_, address.c_str());
  gst_rtsp_server_set_service(server_, std::to_string(port).c_str());
  GError* error = nullptr;
  GSource* source = gst_rtsp_server_create_source(server_, nullptr, &error);
  if (source == nullptr) {
    std::string why = error != nullptr ? error->message : "no reason given";
    g_clear_error(&error);
    return why;
  }
  // A null context means the default one, the same that run's loop iterates; the context keeps its
  // own reference to the source.
  g_source_attach(source, nullptr);
  g_source_unref(source);
  return std::nullopt;
}

void CRtspServer::run(const std::function<bool()>& goOn) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  struct Tick {
    const std::function<bool()>& goOn;
    GMainLoop* loop;
  } tick{goOn, loop};
  // The tick lives on this stack frame: the loop quits only from this callback, which then removes
  // its timeout, so nothing uses the tick afterwards.
  g_timeout_add(
      kTickMs,
      [](gpointer data) -> gboolean {
        auto& self = *static_cast<Tick*>(data);
        if (self.goOn()) return G_SOURCE_CONTINUE;
        g_main_loop_quit(self.loop);
        return G_SOURCE_REMOVE;
      },
      &tick);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  gst_rtsp_server_client_filter(
      server_, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; },
      nullptr);
}

// After listening on port 0, this tells which port the system picked.
uint16_t CRtspServer::boundPort() const {
  return static_cast<uint16_t>(gst_rtsp_server_get_bound_port(server_));
}

}  // namespace pocketeye
