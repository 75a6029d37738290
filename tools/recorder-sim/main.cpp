#include <signal.h>

#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.h"
#include "recorder_config.h"
#include "recorder_simulator.h"
#include "request_log.h"

using namespace pocketeye::recorder_sim;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadSetup = 2;

int complain(const std::string& why, int exitCode) {
  std::cerr << "recorder-sim: " << why << "\n";
  return exitCode;
}

// Blocked in every thread (threads inherit the mask), so that only the wait below takes them.
sigset_t blockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

void waitForStopSignal(const sigset_t& signals) {
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
  }
}

int serve(RecorderConfig config, RequestLog& log, uint16_t port) {
  const sigset_t signals = blockStopSignals();
  RecorderSimulator simulator(std::move(config), log);
  try {
    const uint16_t bound = simulator.start(port);
    std::cout << "listening 127.0.0.1:" << bound << std::endl;
  } catch (const std::system_error& error) {
    return complain(error.what(), kExitFailure);
  }
  waitForStopSignal(signals);
  simulator.stop();
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine commandLine;
  std::optional<RecorderConfig> config;
  std::optional<RequestLog> log;
  try {
    commandLine = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    config = RecorderConfig::load(commandLine.configFile);
    if (commandLine.logFile)
      log.emplace(*commandLine.logFile);
    else
      log.emplace();
  } catch (const UsageError& error) {
    return complain(std::string(error.what()) + "; " + kUsage, kExitBadSetup);
  } catch (const std::runtime_error& error) {
    return complain(error.what(), kExitBadSetup);
  }
  return serve(std::move(*config), *log, commandLine.port);
}
