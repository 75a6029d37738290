#include "cli/serve_command.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "cli/cli_session.h"
#include "cli/profile_choice.h"
#include "cli/serve_options.h"
#include "cli/session_notices.h"
#include "cli/signal_stop.h"
#include "net/cancel_scope.h"
#include "serving/rtsp_server.h"

namespace pocketeye {

namespace {

constexpr int64_t kMsPerSecond = 1000;

// Every camera with the profile asked for; false, saying which, when one lacks it.
bool chooseProfiles(CSessionController& controller, const ServeOptions& serve, std::ostream& err) {
  if (!serve.profile) return true;
  for (std::size_t index = 0; index < controller.cameraCount(); ++index) {
    CCamera& camera = *controller.camera(index);
    if (const auto missing = missingProfile(camera, *serve.profile)) {
      err << "pocketeye-cli: camera " << index << ": " << *missing << "\n";
      return false;
    }
    camera.selectProfile(*serve.profile, 0);
  }
  return true;
}

std::vector<std::unique_ptr<CServedCamera>> servedCameras(const CSessionController& controller,
                                                          const ServeOptions& serve) {
  std::vector<std::unique_ptr<CServedCamera>> cameras;
  for (std::size_t index = 0; index < controller.cameraCount(); ++index) {
    const FeedTarget target{controller.camera(index)->streamUrl(), controller.port(),
                            controller.sessionNumber(), controller.clientGuid()};
    cameras.push_back(std::make_unique<CServedCamera>(
        [target] { return target; }, static_cast<uint32_t>(serve.reopenSeconds * kMsPerSecond)));
  }
  return cameras;
}

}  // namespace

int runServe(const CliContext& context) {
  const ServeOptions serve = ServeOptions::parse(context.options);
  SignalStop stop;
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;
  CSessionController& controller = session.controller();
  if (!chooseProfiles(controller, serve, context.err)) return kExitRequestFailed;

  // The cameras outlive the server, which makes their media.
  const std::vector<std::unique_ptr<CServedCamera>> cameras = servedCameras(controller, serve);
  CRtspServer server;
  if (serve.user) server.requireCredentials({*serve.user, serve.password.value_or("")});
  std::vector<std::string> paths;
  for (const auto& camera : cameras)
    paths.push_back(server.addCamera(*camera));
  if (const auto why = server.listen(serve.address, serve.port)) {
    context.err << "pocketeye-cli: cannot serve on " << serve.address << ":" << serve.port << ": "
                << *why << "\n";
    return kExitCannotListen;
  }
  const std::string base = "rtsp://" + serve.address + ":" + std::to_string(server.boundPort());
  for (std::size_t index = 0; index < cameras.size(); ++index) {
    context.out << nlohmann::json{{"index", index},
                                  {"name", controller.camera(index)->name()},
                                  {"url", base + paths[index]}}
                << std::endl;
  }

  CSessionNotices notices;
  notices.watch(session.textSession());
  server.run([&] {
    notices.pump(0);
    const auto now = std::chrono::steady_clock::now();
    for (const auto& camera : cameras)
      camera->closeWhenIdle(now);
    return !stop.requested() && !notices.kicked();
  });
  {
    const CCancelScope cancel(stop.handle());
    controller.logout();
  }
  if (notices.kicked()) {
    notices.report(context.out, context.err);
    return kExitSessionEnded;
  }
  return kExitOk;
}

}  // namespace pocketeye
