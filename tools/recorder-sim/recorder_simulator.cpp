#include "recorder_simulator.h"

#include "base/code_page.h"
#include "protocol/framing.h"

namespace pocketeye::recorder_sim {

RecorderSimulator::RecorderSimulator(RecorderConfig config, RequestLog& log)
    : config_(std::move(config)),
      sessions_(config_.firstSessionNumber),
      gate_(config_, sessions_),
      login_(config_, sessions_),
      logout_(sessions_),
      snapshots_(config_),
      profiles_(config_),
      ptz_(config_),
      io_(config_),
      streamSessions_(config_.firstStreamSessionNumber),
      outage_(config_.mediaOutage),
      streams_(config_, streamSessions_, outage_, setupCounts_),
      simControl_(outage_, streamSessions_),
      server_(dispatcher_, log, config_.hostile, config_.methodDelayMs) {
  setDeviceCodePage(config_.codePage);
  dispatcher_.add("USERLOGIN", [this](RequestContext& context) { login_.handle(context); });
  addControlMethods();
  addStreamMethods();
  dispatcher_.add("SIMCONTROL", [this](RequestContext& c) { simControl_.handle(c); });
}

uint16_t RecorderSimulator::start(uint16_t port) {
  // The outage is timed from here; no connection is served before.
  outage_.startClock(MediaOutage::Clock::now());
  // A text channel that stops reading needs its small buffer from the handshake on: a window
  // offered then stays open.
  const auto& stopReading = config_.textSession.stopReading;
  return server_.start(port,
                       stopReading ? std::optional(stopReading->receiveBufferBytes) : std::nullopt);
}

void RecorderSimulator::stop() {
  server_.stop();
}

void RecorderSimulator::addControl(const std::string& method, RequestGate::Versions versions,
                                   RequestDispatcher::Handler handler,
                                   RequestGate::SessionCheck check) {
  dispatcher_.add(method, [this, versions = std::move(versions), handler = std::move(handler),
                           check](RequestContext& context) {
    if (auto refusal = gate_.refusal(context.request(), versions, check))
      return context.answer(*refusal);
    handler(context);
  });
}

void RecorderSimulator::addControlMethods() {
  const RequestGate::Versions version1{kVersion1Token};
  const RequestGate::Versions version2{kVersion2Token};
  // The client picks the PTZ form from the recorder's version.
  const RequestGate::Versions eitherVersion{kVersion1Token, kVersion2Token};
  addControl("USERLOGOUT", version1, [this](RequestContext& c) { logout_.handle(c); });
  addControl("GETSNAPSHOT", version2, [this](RequestContext& c) { snapshots_.handle(c); });
  addControl("GETPROFILES", version2, [this](RequestContext& c) { profiles_.handle(c); });
  addControl("PTZCONTROL", eitherVersion, [this](RequestContext& c) { ptz_.handleControl(c); });
  addControl("PTZGETPRESET", eitherVersion, [this](RequestContext& c) { ptz_.handleGetPreset(c); });
  addControl("QUERYIODEV", version1, [this](RequestContext& c) { io_.handleQueryDevices(c); });
  addControl("QUERYPINSTATE", version1, [this](RequestContext& c) { io_.handleQueryPinState(c); });
  addControl("FORCEOUTPUT", version1, [this](RequestContext& c) { io_.handleForceOutput(c); });
}

void RecorderSimulator::addStreamMethods() {
  const RequestGate::Versions version2{kVersion2Token};
  const auto none = RequestGate::SessionCheck::kNone;
  addControl(
      "DESCRIBE", version2, [this](RequestContext& c) { streams_.handleDescribe(c); }, none);
  addControl("SETUP", version2, [this](RequestContext& c) { streams_.handleSetup(c); });
  addControl(
      "PLAY", version2, [this](RequestContext& c) { streams_.handlePlay(c); }, none);
  addControl(
      "ENABLEAUDIOVIDEO", version2,
      [this](RequestContext& c) { streams_.handleEnableAudioVideo(c); }, none);
}

}  // namespace pocketeye::recorder_sim
