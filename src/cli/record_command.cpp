#include "cli/record_command.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "base/command_line.h"
#include "base/translation.h"
#include "cli/cli_session.h"
#include "cli/output_file.h"
#include "cli/session_notices.h"
#include "cli/signal_stop.h"
#include "net/cancel_scope.h"
#include "recording/clip_recorder.h"

namespace pocketeye {

namespace {

// How soon Ctrl+C, a kick or the clip's end is seen: soon enough for a person, seldom enough
// that sixteen recordings at once cost nothing while they wait.
constexpr uint32_t kPollMs = 500;
constexpr int64_t kMsPerSecond = 1000;
// The clip's length counts the stream's own times; a stream that stops coming (a camera gone,
// a recorder that refuses every reopen) ends the command this long after that length in wall
// time instead of holding it for ever.
constexpr std::chrono::seconds kStalledStreamGrace{3};

// Waits for the first open; nothing when a stop or a kick came first.
std::optional<int32_t> firstOpen(CClipRecorder& recorder, SignalStop& stop,
                                 CSessionNotices& notices) {
  for (;;) {
    if (const auto result = recorder.waitFirstOpen(0)) return result;
    if (stop.requested() || notices.kicked()) return std::nullopt;
    notices.pump(kPollMs);
  }
}

nlohmann::json resultJson(std::size_t cameraIndex, const std::filesystem::path& file,
                          const CClipRecorder& recorder, bool stopped) {
  const CClipRecorder::Status status = recorder.status();
  const CCameraFeed::Figures feed = recorder.feedFigures();
  return {{"camera", cameraIndex},
          {"file", file.string()},
          {"codecTag", feed.codecTag},
          {"openResult", feed.firstOpenResult},
          {"pictures", status.pictures},
          {"audio", status.audioCodec ? nlohmann::json(*status.audioCodec) : nullptr},
          {"audioBlocks", status.audioBlocks},
          {"seconds", static_cast<double>(status.clipMs) / kMsPerSecond},
          {"breaks", feed.breaks},
          {"reopened", feed.opens > 0 ? feed.opens - 1 : 0},
          {"stopped", stopped}};
}

// A file that never got a header holds nothing worth keeping.
void removeIfEmpty(const CClipRecorder& recorder, const std::filesystem::path& file) {
  if (recorder.status().begun) return;
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace

CLI::App* CRecordCommand::addTo(CLI::App& program) {
  CLI::App* command =
      program.add_subcommand("record", tr("records a camera's live stream into a clip file"));
  addCameraIndex(*command, cameraIndex_);
  command->add_option("--output", output_, tr("the clip: FILE.mkv (Matroska) or FILE.mp4"))
      ->required()
      ->type_name("FILE");
  command
      ->add_option("--seconds", seconds_,
                   tr("how long the clip is to be; until Ctrl+C when not given"))
      ->type_name("S")
      ->check(CCommandLine::wholeNumber(kMaxCount, 1));
  command
      ->add_option("--profile", profile_,
                   tr("the camera's own when not given; Minimum, Low or one the camera lists"))
      ->type_name("NAME");
  addReopenSeconds(*command, reopenSeconds_, kDefaultReopenSeconds);
  return command;
}

int CRecordCommand::run(const CliContext& context) {
  if (!CClipWriter::containerOf(output_)) {
    throw UsageError(trf("record writes a .mkv or .mp4 file, not {0}", output_.string()));
  }
  if (!checkOutputFile(output_, context.err)) return kExitRequestFailed;
  SignalStop stop;
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;
  // The camera's own stream unless a profile is named: a clip wants the best it has.
  CCamera* camera =
      profile_ ? session.cameraWithProfile(cameraIndex_, profile_) : session.camera(cameraIndex_);
  if (camera == nullptr) return kExitRequestFailed;
  const CSessionController& controller = session.controller();
  const FeedTarget target{camera->streamUrl(), controller.port(), controller.sessionNumber(),
                          controller.clientGuid()};
  CClipRecorder recorder([target] { return target; },
                         static_cast<uint32_t>(reopenSeconds_ * kMsPerSecond),
                         seconds_ ? std::optional(*seconds_ * kMsPerSecond) : std::nullopt);
  if (!recorder.create(output_)) {
    context.err << "pocketeye-cli: " << recorder.status().writeFailure << "\n";
    return kExitRequestFailed;
  }
  CSessionNotices notices;
  notices.watch(&session.textSession());
  recorder.start();

  const std::optional<int32_t> opened = firstOpen(recorder, stop, notices);
  if (opened == kResultOk) {
    const auto deadline = seconds_ ? std::chrono::steady_clock::now() +
                                         std::chrono::seconds(*seconds_) + kStalledStreamGrace
                                   : std::chrono::steady_clock::time_point::max();
    while (!recorder.waitEnded(0) && !stop.requested() && !notices.kicked() &&
           std::chrono::steady_clock::now() < deadline)
      notices.pump(kPollMs);
  }
  // Every road from here logs out, which ends the text session.
  notices.unwatch();
  const bool written = recorder.stop();
  removeIfEmpty(recorder, output_);
  const bool stopped = stop.requested();
  context.out << resultJson(cameraIndex_, output_, recorder, stopped) << "\n";
  if (!opened) {
    if (notices.kicked()) {
      notices.report(context.out, context.err);
      return kExitSessionEnded;
    }
    return session.stopped(tr("the opening of the stream"));
  }
  {
    // A second Ctrl+C ends a logout that hangs.
    const CCancelScope cancel(stop.handle());
    static_cast<void>(session.controller().logout());
  }
  if (*opened != kResultOk) {
    context.err << "pocketeye-cli: "
                << trf("the stream of camera {0} did not open ({1}): {2}", cameraIndex_, *opened,
                       recorder.feedFigures().lastFailure)
                << "\n";
    return kExitStreamNotOpened;
  }
  if (!written) {
    context.err << "pocketeye-cli: " << recorder.status().writeFailure << "\n";
    return kExitRequestFailed;
  }
  if (notices.kicked()) {
    notices.report(context.out, context.err);
    return kExitSessionEnded;
  }
  if (recorder.status().pictures == 0) {
    context.err << "pocketeye-cli: " << trf("camera {0} gave no picture to record", cameraIndex_)
                << "\n";
    return kExitNoPictures;
  }
  return kExitOk;
}

}  // namespace pocketeye
