#include "cli/serve_command.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "base/command_line.h"
#include "base/translation.h"
#include "cli/cli_session.h"
#include "cli/serve_options.h"
#include "cli/session_notices.h"
#include "cli/signal_stop.h"
#include "net/cancel_scope.h"
#include "serving/rtsp_server.h"

namespace pocketeye {

namespace {

constexpr int64_t kMsPerSecond = 1000;

// Keeps serve logged in: when the text channel is lost (the recorder restarted, the network
// went), it logs in again, every reopen period until it succeeds, and the cameras' streams open
// again with the new login. A notice of the recorder's own (a kick, a removed account) ends
// serving.
class LoginKeeper {
 public:
  LoginKeeper(CliSession& session, CSessionNotices& notices, std::chrono::milliseconds period,
              std::ostream& err)
      : session_(session),
        notices_(notices),
        period_(period),
        err_(err),
        sessionNumber_(
            std::make_shared<std::atomic<uint32_t>>(session.controller().sessionNumber())) {}

  // The session number the streams open with, as it changes.
  std::shared_ptr<const std::atomic<uint32_t>> sessionNumber() const { return sessionNumber_; }

  // False once the recorder ended the session.
  bool keep(std::chrono::steady_clock::time_point now) {
    if (const std::optional<int32_t> notice = notices_.kicked()) {
      if (!CSessionNotices::isLostChannel(*notice)) return false;
      // The notices of the text session that goes with the old login stop here.
      notices_.forget();
      lost_ = true;
    }
    if (!lost_ || now < nextTry_) return true;
    nextTry_ = now + period_;
    CSessionController& controller = session_.controller();
    // The session was lost: whether the recorder takes its logout changes nothing.
    static_cast<void>(controller.logout());
    if (!controller.connect()) {
      err_ << "pocketeye-cli: "
           << tr("the session with the recorder was lost and logging in again failed; trying "
                 "again")
           << "\n";
      return true;
    }
    lost_ = false;
    sessionNumber_->store(controller.sessionNumber());
    notices_.watch(&session_.textSession());
    err_ << "pocketeye-cli: " << tr("the session with the recorder was lost; logged in again")
         << "\n";
    return true;
  }

 private:
  CliSession& session_;
  CSessionNotices& notices_;
  const std::chrono::milliseconds period_;
  std::ostream& err_;
  const std::shared_ptr<std::atomic<uint32_t>> sessionNumber_;
  std::chrono::steady_clock::time_point nextTry_;
  bool lost_ = false;
};

// Every camera with the profile asked for; false, after saying which, when one lacks it.
bool chooseProfiles(CliSession& session, const std::optional<std::string>& profile) {
  if (!profile) return true;
  for (std::size_t index = 0; index < session.controller().cameraCount(); ++index) {
    if (session.cameraWithProfile(index, profile) == nullptr) return false;
  }
  return true;
}

std::vector<std::unique_ptr<CServedCamera>> servedCameras(
    const CSessionController& controller, uint32_t reopenPeriodMs,
    const std::shared_ptr<const std::atomic<uint32_t>>& sessionNumber) {
  std::vector<std::unique_ptr<CServedCamera>> cameras;
  for (std::size_t index = 0; index < controller.cameraCount(); ++index) {
    const FeedTarget target{controller.camera(index)->streamUrl(), controller.port(), 0,
                            controller.clientGuid()};
    cameras.push_back(std::make_unique<CServedCamera>(
        [target, sessionNumber] {
          FeedTarget now = target;
          now.userSessionNumber = sessionNumber->load();
          return now;
        },
        reopenPeriodMs));
  }
  return cameras;
}

}  // namespace

CLI::App* CServeCommand::addTo(CLI::App& program) {
  CLI::App* command = program.add_subcommand(
      "serve", tr("offers every camera as a standard RTSP stream at rtsp://ADDRESS:PORT/cameraN"));
  command
      ->add_option("--listen", listen_,
                   trf("where to listen, {0} when not given; another address needs --auth-file",
                       ServeOptions::kDefaultListen))
      ->type_name("ADDRESS:PORT");
  command
      ->add_option("--profile", profile_,
                   tr("the cameras' own when not given; Minimum, Low or one every camera lists"))
      ->type_name("NAME");
  command
      ->add_option("--auth-file", authFile_,
                   tr("clients must give USER:PASSWORD, this file's first line (mode 600)"))
      ->type_name("FILE");
  addReopenSeconds(*command, reopenSeconds_, kDefaultReopenSeconds);
  return command;
}

int CServeCommand::run(const CliContext& context) {
  const ServeOptions serve = ServeOptions::from(listen_, authFile_);
  SignalStop stop;
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;
  CSessionController& controller = session.controller();
  if (!chooseProfiles(session, profile_)) return kExitRequestFailed;

  CSessionNotices notices;
  notices.watch(&session.textSession());
  LoginKeeper login(session, notices, std::chrono::seconds(reopenSeconds_), context.err);
  // The cameras outlive the server, which makes their media.
  const std::vector<std::unique_ptr<CServedCamera>> cameras = servedCameras(
      controller, static_cast<uint32_t>(reopenSeconds_ * kMsPerSecond), login.sessionNumber());
  CRtspServer server;
  if (serve.user) server.requireCredentials({*serve.user, serve.password.value_or("")});
  std::vector<std::string> paths;
  for (const auto& camera : cameras)
    paths.push_back(server.addCamera(*camera));
  if (const auto why = server.listen(serve.address, serve.port)) {
    context.err << "pocketeye-cli: "
                << trf("cannot serve on {0}:{1}: {2}", serve.address, serve.port, *why) << "\n";
    return kExitCannotListen;
  }
  const std::string base = "rtsp://" + serve.address + ":" + std::to_string(server.boundPort());
  for (std::size_t index = 0; index < cameras.size(); ++index) {
    context.out << nlohmann::json{{"index", index},
                                  {"name", controller.camera(index)->name()},
                                  {"url", base + paths[index]}}
                << std::endl;
  }

  bool ended = false;
  server.run([&] {
    notices.pump(0);
    const auto now = std::chrono::steady_clock::now();
    for (const auto& camera : cameras)
      camera->closeWhenIdle(now);
    {
      // Ctrl+C ends a login again that hangs.
      const CCancelScope cancel(stop.handle());
      ended = !login.keep(now);
    }
    return !stop.requested() && !ended;
  });
  notices.unwatch();
  {
    const CCancelScope cancel(stop.handle());
    static_cast<void>(controller.logout());
  }
  if (ended) {
    notices.report(context.out, context.err);
    return kExitSessionEnded;
  }
  return kExitOk;
}

}  // namespace pocketeye
