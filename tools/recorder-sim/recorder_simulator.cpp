#include "recorder_simulator.h"

#include "platform/code_page.h"

namespace pocketeye::recorder_sim {

RecorderSimulator::RecorderSimulator(RecorderConfig config, RequestLog& log)
    : config_(std::move(config)),
      sessions_(config_.firstSessionNumber),
      login_(config_, sessions_),
      server_(dispatcher_, log) {
  setDeviceCodePage(config_.codePage);
  dispatcher_.add("USERLOGIN", [this](RequestContext& context) { return login_.handle(context); });
}

uint16_t RecorderSimulator::start(uint16_t port) {
  return server_.start(port);
}

void RecorderSimulator::stop() {
  server_.stop();
}

}  // namespace pocketeye::recorder_sim
