#include "support/recorder_sim_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace pocketeye::testing {

namespace {

// The first line the child writes, read without buffering past it.
std::string readFirstLine(int handle) {
  std::string line;
  char c = 0;
  while (::read(handle, &c, 1) == 1 && c != '\n')
    line.push_back(c);
  return line;
}

}  // namespace

RecorderSimProcess::RecorderSimProcess(const nlohmann::json& config)
    : configFile_(folder_.write("recorder.json", config.dump(2)).string()) {
  launch(0);
}

void RecorderSimProcess::launch(uint16_t port) {
  const std::string logFile = (folder_.path() / "requests.jsonl").string();
  const std::string program = RECORDER_SIM_PATH;
  std::vector<std::string> arguments{
      program, "--config", configFile_, "--port", std::to_string(port), "--log", logFile};
  std::vector<char*> argv;
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  int output[2] = {-1, -1};
  if (::pipe(output) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ == 0) {
    // A test that crashes must not leave the recorder behind: it would hold the test's output
    // open, and ctest would wait for it until the time-out. Only calls safe after fork here.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(output[1]);
  const std::string line = pid_ > 0 ? readFirstLine(output[0]) : std::string();
  ::close(output[0]);
  const std::string prefix = "listening 127.0.0.1:";
  if (!line.starts_with(prefix)) {
    throw std::runtime_error("recorder-sim did not start: \"" + line + "\"");
  }
  port_ = static_cast<uint16_t>(std::stoi(line.substr(prefix.size())));
}

RecorderSimProcess::~RecorderSimProcess() {
  stop();
}

void RecorderSimProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

void RecorderSimProcess::start() {
  stop();
  launch(port_);
}

namespace {

std::vector<nlohmann::json> readLog(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream log(file);
  std::string line;
  while (std::getline(log, line)) {
    // The recorder may still be writing the last line: only whole lines count.
    if (log.eof()) break;
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

}  // namespace

std::vector<nlohmann::json> RecorderSimProcess::requests(std::size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<nlohmann::json> lines = readLog(folder_.path() / "requests.jsonl");
  while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = readLog(folder_.path() / "requests.jsonl");
  }
  return lines;
}

}  // namespace pocketeye::testing
