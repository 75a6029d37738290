#include "cli/watch_command.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "cli/cli_session.h"
#include "cli/signal_stop.h"
#include "cli/stream_watcher.h"
#include "cli/wav_file.h"
#include "gfx/dib_section.h"
#include "media/decoder_log.h"
#include "media/stream_answers.h"
#include "media/stream_session.h"
#include "net/cancel_scope.h"

namespace pocketeye {

namespace {

constexpr const char* kDefaultProfile = "Minimum";
constexpr int64_t kDefaultSeconds = 10;
constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr uint32_t kAudioSampleRate = 8000;

struct WatchOptions {
  std::size_t cameraIndex = 0;
  int64_t seconds = kDefaultSeconds;
  std::string profile = kDefaultProfile;
  std::optional<std::string> audioFile;
  std::optional<std::string> lastFrameFile;
};

WatchOptions watchOptions(const CliOptions& options) {
  WatchOptions watch;
  watch.cameraIndex = options.indexArgument(0, "camera INDEX");
  for (std::size_t i = 1; i < options.commandArguments.size(); i += 2) {
    const std::string& name = options.commandArguments[i];
    if (name == "--seconds") {
      watch.seconds = static_cast<int64_t>(options.indexArgument(i + 1, "a number of seconds"));
    } else if (name == "--profile") {
      watch.profile = options.textArgument(i + 1, "a profile NAME");
    } else if (name == "--audio") {
      watch.audioFile = options.textArgument(i + 1, "a FILE.wav");
    } else if (name == "--last-frame") {
      watch.lastFrameFile = options.textArgument(i + 1, "a FILE.png");
    } else {
      throw UsageError("watch does not know " + name);
    }
  }
  return watch;
}

struct OpenOutcome {
  int32_t result = kResultNoConnection;
  std::string why;  // when the result is not kResultOk
};

// The channel engine's open: the stream's result, or 606 when no decoder takes its description.
OpenOutcome openChannel(CStreamSession& stream, const std::string& url) {
  const Outcome<void> opened = stream.openStream(url);
  if (!opened) return {streamResult(opened), opened.failure().describe()};
  if (stream.createDecoder()) return {kResultOk, ""};
  return {kResultNoConnection,
          "no decoder for the codec tag \"" + stream.description().codecTag() + "\""};
}

bool savePicture(const CStreamWatcher::Picture& picture, const std::string& file) {
  const auto surface =
      CDibSection::create(picture.width, picture.height, CDibSection::Format::kRgb565);
  if (!surface || surface->bits().size() != picture.rgb565.size()) return false;
  std::copy(picture.rgb565.begin(), picture.rgb565.end(), surface->bits().begin());
  return surface->saveAsPng(file);
}

bool writeOutputs(const WatchOptions& watch, const CStreamWatcher& watcher, std::ostream& err) {
  bool written = true;
  if (watch.audioFile && !writeWavFile(*watch.audioFile, watcher.audio(), kAudioSampleRate, 1)) {
    err << "pocketeye-cli: cannot write " << *watch.audioFile << "\n";
    written = false;
  }
  if (watch.lastFrameFile) {
    const auto picture = watcher.lastPicture();
    const bool ok = picture && savePicture(*picture, *watch.lastFrameFile);
    if (!ok) {
      err << "pocketeye-cli: no picture written to " << *watch.lastFrameFile << "\n";
      written = false;
    }
  }
  return written;
}

}  // namespace

int runWatch(const CliContext& context) {
  const WatchOptions watch = watchOptions(context.options);
  SignalStop stop;
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(watch.cameraIndex);
  if (camera == nullptr) return kExitRequestFailed;
  camera->selectProfile(watch.profile, 0);

  CSessionController& controller = session.controller();
  CStreamWatcher watcher;
  CStreamSession stream;
  stream.setPort(controller.port());
  stream.setChannel(static_cast<int32_t>(watch.cameraIndex));
  stream.setUserSessionNumber(controller.sessionNumber());
  stream.setClientGuid(controller.clientGuid());
  stream.setCallbacks([&](int32_t, const PictureWriter& write, int32_t width, int32_t height,
                          uint32_t) { watcher.onPicture(write, width, height); },
                      [&](int32_t, const uint8_t* samples, std::size_t bytes, int32_t, int32_t,
                          int32_t) { watcher.onAudio(samples, bytes); });
  stream.setMediaFlags(watch.audioFile.has_value(), true);

  const uint64_t errorsBefore = decodeErrorCount();
  OpenOutcome opened;
  {
    const CCancelScope cancel(stop.handle());
    opened = openChannel(stream, camera->streamUrl());
  }
  const int32_t openResult = opened.result;
  const bool stoppedWhileOpening = stop.requested();
  if (openResult == kResultOk && !stoppedWhileOpening) {
    watcher.start(watch.audioFile.has_value(), watch.lastFrameFile.has_value());
    stream.startStream();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(watch.seconds);
    while (std::chrono::steady_clock::now() < deadline && !stop.requested()) {
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  const bool broken = stream.isBroken();
  const StreamDescription description = stream.description();
  stream.closeStream();

  const CStreamWatcher::Figures figures = watcher.figures();
  const uint64_t decodeErrors = decodeErrorCount() - errorsBefore;
  context.out << nlohmann::json{{"camera", watch.cameraIndex},
                                {"codecTag", description.codecTag()},
                                {"openResult", openResult},
                                {"pictures", figures.pictures},
                                {"width", figures.width},
                                {"height", figures.height},
                                {"audioBytes", figures.audioBytes},
                                {"broken", broken},
                                {"firstPictureMs", figures.firstPictureMs
                                                       ? nlohmann::json(*figures.firstPictureMs)
                                                       : nlohmann::json(nullptr)},
                                {"decodeErrors", decodeErrors}}
              << "\n";
  if (stoppedWhileOpening) return session.stopped("the opening of the stream");
  if (openResult != kResultOk) {
    context.err << "pocketeye-cli: the stream of camera " << watch.cameraIndex << " did not open ("
                << openResult << "): " << opened.why << "\n";
    return kExitStreamNotOpened;
  }
  // A stream that opened but showed nothing did not play, whatever else arrived.
  if (figures.pictures == 0) {
    context.err << "pocketeye-cli: camera " << watch.cameraIndex << " gave no picture in "
                << watch.seconds << " s (" << decodeErrors << " decoding errors"
                << (broken ? ", and its media connection broke" : "") << ")\n";
    return kExitNoPictures;
  }
  return writeOutputs(watch, watcher, context.err) ? kExitOk : kExitRequestFailed;
}

}  // namespace pocketeye
