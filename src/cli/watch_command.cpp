#include "cli/watch_command.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/translation.h"
#include "cli/cli_session.h"
#include "cli/output_file.h"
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

constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr uint32_t kAudioSampleRate = 8000;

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
          trf("no decoder for the codec tag \"{0}\"", stream.description().codecTag())};
}

bool savePicture(const CStreamWatcher::Picture& picture, const std::string& file) {
  const auto surface =
      CDibSection::create(picture.width, picture.height, CDibSection::Format::kRgb565);
  if (!surface || surface->bits().size() != picture.rgb565.size()) return false;
  std::copy(picture.rgb565.begin(), picture.rgb565.end(), surface->bits().begin());
  return surface->saveAsPng(file);
}

// The files asked for, written at the end; false after saying which could not be.
bool writeOutputs(const std::optional<std::string>& audioFile,
                  const std::optional<std::string>& lastFrameFile, const CStreamWatcher& watcher,
                  std::ostream& err) {
  bool written = true;
  if (audioFile) {
    const std::vector<uint8_t> wav = wavFileBytes(watcher.audio(), kAudioSampleRate, 1);
    if (const auto why = writeWholeFile(*audioFile, wav)) {
      err << "pocketeye-cli: " << trf("cannot write {0}: {1}", *audioFile, *why) << "\n";
      written = false;
    }
  }
  if (lastFrameFile) {
    const auto picture = watcher.lastPicture();
    if (!picture) {
      err << "pocketeye-cli: " << trf("no picture to write to {0}", *lastFrameFile) << "\n";
      written = false;
    } else if (const auto why = writeWith([&] { return savePicture(*picture, *lastFrameFile); })) {
      err << "pocketeye-cli: " << trf("cannot write {0}: {1}", *lastFrameFile, *why) << "\n";
      written = false;
    }
  }
  return written;
}

}  // namespace

CLI::App* CWatchCommand::addTo(CLI::App& program) {
  CLI::App* command = program.add_subcommand("watch", tr("plays a camera's live stream headless"));
  addCameraIndex(*command, cameraIndex_);
  addSeconds(*command, seconds_, kDefaultSeconds);
  addProfile(*command, profile_);
  command->add_option("--audio", audioFile_, tr("plays the sound too and writes it as WAV"))
      ->type_name("FILE.wav");
  command->add_option("--last-frame", lastFrameFile_, tr("writes the last picture as PNG"))
      ->type_name("FILE.png");
  return command;
}

int CWatchCommand::run(const CliContext& context) {
  for (const std::optional<std::string>& file : {audioFile_, lastFrameFile_}) {
    if (file && !checkOutputFile(*file, context.err)) return kExitRequestFailed;
  }
  SignalStop stop;
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.cameraWithProfile(cameraIndex_, profile_);
  if (camera == nullptr) return kExitRequestFailed;

  CSessionController& controller = session.controller();
  CStreamWatcher watcher;
  CStreamSession stream;
  stream.setPort(controller.port());
  stream.setChannel(static_cast<int32_t>(cameraIndex_));
  stream.setUserSessionNumber(controller.sessionNumber());
  stream.setClientGuid(controller.clientGuid());
  stream.setCallbacks([&](int32_t, const PictureWriter& write, int32_t width, int32_t height,
                          uint32_t) { watcher.onPicture(write, width, height); },
                      [&](int32_t, const uint8_t* samples, std::size_t bytes, int32_t, int32_t,
                          int32_t) { watcher.onAudio(samples, bytes); });
  stream.setMediaFlags(audioFile_.has_value(), true);

  const uint64_t errorsBefore = decodeErrorCount();
  OpenOutcome opened;
  {
    const CCancelScope cancel(stop.handle());
    opened = openChannel(stream, camera->streamUrl());
  }
  const int32_t openResult = opened.result;
  const bool stoppedWhileOpening = stop.requested();
  if (openResult == kResultOk && !stoppedWhileOpening) {
    watcher.start(audioFile_.has_value(), lastFrameFile_.has_value());
    stream.startStream();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    while (std::chrono::steady_clock::now() < deadline && !stop.requested()) {
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  const bool broken = stream.isBroken();
  const StreamDescription description = stream.description();
  stream.closeStream();

  const CStreamWatcher::Figures figures = watcher.figures();
  const uint64_t decodeErrors = decodeErrorCount() - errorsBefore;
  context.out << nlohmann::json{{"camera", cameraIndex_},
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
  if (stoppedWhileOpening) return session.stopped(tr("the opening of the stream"));
  if (openResult != kResultOk) {
    context.err << "pocketeye-cli: "
                << trf("the stream of camera {0} did not open ({1}): {2}", cameraIndex_, openResult,
                       opened.why)
                << "\n";
    return kExitStreamNotOpened;
  }
  // A stream that opened but showed nothing did not play, whatever else arrived.
  if (figures.pictures == 0) {
    context.err << "pocketeye-cli: "
                << (broken
                        ? trf("camera {0} gave no picture in {1} s ({2} decoding errors, and its "
                              "media connection broke)",
                              cameraIndex_, seconds_, decodeErrors)
                        : trf("camera {0} gave no picture in {1} s ({2} decoding errors)",
                              cameraIndex_, seconds_, decodeErrors))
                << "\n";
    return kExitNoPictures;
  }
  return writeOutputs(audioFile_, lastFrameFile_, watcher, context.err) ? kExitOk
                                                                        : kExitRequestFailed;
}

}  // namespace pocketeye
