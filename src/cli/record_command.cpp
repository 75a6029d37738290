#include "cli/record_command.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_session.h"
#include "cli/profile_choice.h"
#include "cli/session_notices.h"
#include "cli/signal_stop.h"
#include "net/cancel_scope.h"
#include "recording/clip_recorder.h"

namespace pocketeye {

namespace {

constexpr int64_t kDefaultReopenSeconds = 15;  // as the client's main screen
// How soon Ctrl+C, a kick or the clip's end is seen: soon enough for a person, seldom enough
// that sixteen recordings at once cost nothing while they wait.
constexpr uint32_t kPollMs = 500;
constexpr int64_t kMsPerSecond = 1000;
// The clip's length counts the stream's own times; a stream that stops coming (a camera gone,
// a recorder that refuses every reopen) ends the command this long after that length in wall
// time instead of holding it for ever.
constexpr std::chrono::seconds kStalledStreamGrace{3};

struct RecordOptions {
  std::size_t cameraIndex = 0;
  std::optional<int64_t> seconds;
  std::filesystem::path output;
  std::optional<std::string> profile;
  int64_t reopenSeconds = kDefaultReopenSeconds;
};

RecordOptions recordOptions(const CliOptions& options) {
  RecordOptions record;
  record.cameraIndex = options.indexArgument(0, "camera INDEX");
  for (std::size_t i = 1; i < options.commandArguments.size(); i += 2) {
    const std::string& name = options.commandArguments[i];
    if (name == "--seconds") {
      record.seconds = static_cast<int64_t>(options.indexArgument(i + 1, "a number of seconds"));
    } else if (name == "--output") {
      record.output = options.textArgument(i + 1, "an output FILE");
    } else if (name == "--profile") {
      record.profile = options.textArgument(i + 1, "a profile NAME");
    } else if (name == "--reopen-seconds") {
      record.reopenSeconds =
          static_cast<int64_t>(options.indexArgument(i + 1, "a number of seconds"));
    } else {
      throw UsageError("record does not know " + name);
    }
  }
  if (record.output.empty()) throw UsageError("record needs --output FILE.mkv or FILE.mp4");
  if (!CClipWriter::containerOf(record.output)) {
    throw UsageError("record writes a .mkv or .mp4 file, not " + record.output.string());
  }
  if (record.seconds && *record.seconds == 0) throw UsageError("--seconds must be at least 1");
  return record;
}

// Waits for the first open; nothing when a stop or a kick came first.
std::optional<int32_t> firstOpen(CClipRecorder& recorder, SignalStop& stop,
                                 CSessionNotices& notices) {
  for (;;) {
    if (const auto result = recorder.waitFirstOpen(0)) return result;
    if (stop.requested() || notices.kicked()) return std::nullopt;
    notices.pump(kPollMs);
  }
}

nlohmann::json resultJson(const RecordOptions& record, const CClipRecorder& recorder,
                          bool stopped) {
  const CClipRecorder::Status status = recorder.status();
  const CCameraFeed::Figures feed = recorder.feedFigures();
  return {{"camera", record.cameraIndex},
          {"file", record.output.string()},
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

int runRecord(const CliContext& context) {
  const RecordOptions record = recordOptions(context.options);
  SignalStop stop;
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(record.cameraIndex);
  if (camera == nullptr) return kExitRequestFailed;
  if (record.profile) {
    if (const auto missing = missingProfile(*camera, *record.profile)) {
      context.err << "pocketeye-cli: camera " << record.cameraIndex << ": " << *missing << "\n";
      return kExitRequestFailed;
    }
    camera->selectProfile(*record.profile, 0);
  }
  const CSessionController& controller = session.controller();
  const FeedTarget target{camera->streamUrl(), controller.port(), controller.sessionNumber(),
                          controller.clientGuid()};
  CClipRecorder recorder(
      [target] { return target; }, static_cast<uint32_t>(record.reopenSeconds * kMsPerSecond),
      record.seconds ? std::optional(*record.seconds * kMsPerSecond) : std::nullopt);
  if (!recorder.create(record.output)) {
    context.err << "pocketeye-cli: " << recorder.status().writeFailure << "\n";
    return kExitRequestFailed;
  }
  CSessionNotices notices;
  notices.watch(session.textSession());
  recorder.start();

  const std::optional<int32_t> opened = firstOpen(recorder, stop, notices);
  if (opened == kResultOk) {
    const auto deadline = record.seconds
                              ? std::chrono::steady_clock::now() +
                                    std::chrono::seconds(*record.seconds) + kStalledStreamGrace
                              : std::chrono::steady_clock::time_point::max();
    while (!recorder.waitEnded(0) && !stop.requested() && !notices.kicked() &&
           std::chrono::steady_clock::now() < deadline)
      notices.pump(kPollMs);
  }
  // Every road from here logs out, which ends the text session.
  notices.unwatch();
  const bool written = recorder.stop();
  removeIfEmpty(recorder, record.output);
  const bool stopped = stop.requested();
  context.out << resultJson(record, recorder, stopped) << "\n";
  if (!opened) {
    if (notices.kicked()) {
      notices.report(context.out, context.err);
      return kExitSessionEnded;
    }
    return session.stopped("the opening of the stream");
  }
  {
    // A second Ctrl+C ends a logout that hangs.
    const CCancelScope cancel(stop.handle());
    session.controller().logout();
  }
  if (*opened != kResultOk) {
    context.err << "pocketeye-cli: the stream of camera " << record.cameraIndex << " did not open ("
                << *opened << "): " << recorder.feedFigures().lastFailure << "\n";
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
    context.err << "pocketeye-cli: camera " << record.cameraIndex << " gave no picture to record\n";
    return kExitNoPictures;
  }
  return kExitOk;
}

}  // namespace pocketeye
