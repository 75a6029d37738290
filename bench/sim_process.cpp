#include "sim_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/tcp_socket.h"
#include "protocol/framing.h"

namespace pocketeye::bench {

namespace {

constexpr uint32_t kAnswerTimeoutMs = 5000;

}  // namespace

SimProcess::SimProcess(const std::filesystem::path& config, const std::filesystem::path& log) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("no pipe");
  std::vector<std::string> arguments{RECORDER_SIM_PATH, "--config", config.string(), "--port", "0"};
  if (!log.empty()) arguments.insert(arguments.end(), {"--log", log.string()});
  pid_ = fork();
  if (pid_ == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(RECORDER_SIM_PATH, argv.data());
    _exit(127);
  }
  close(output[1]);
  std::string line;
  char c = 0;
  while (read(output[0], &c, 1) == 1 && c != '\n')
    line += c;
  close(output[0]);
  const auto colon = line.rfind(':');
  if (!line.starts_with("listening") || colon == std::string::npos)
    throw std::runtime_error("recorder-sim did not start: " + line);
  port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
}

SimProcess::~SimProcess() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void SimProcess::control(const std::string& header) const {
  CTcpSocket socket;
  Outcome<void> sent = socket.connectBlocking("127.0.0.1", port_);
  if (sent) sent = socket.sendAll("SIMCONTROL * ZASP/1.0\r\n" + header + "\r\n\r\n");
  if (!sent) throw std::runtime_error("SIMCONTROL: " + sent.failure().describe());
  const Outcome<std::string> answer = readHeaderBlock(socket, "\r\n\r\n", kAnswerTimeoutMs);
  if (!answer) throw std::runtime_error("SIMCONTROL: " + answer.failure().describe());
  if (!answer->starts_with("ZASP/1.0 200")) throw std::runtime_error("SIMCONTROL: " + *answer);
}

std::size_t countPlayRequests(const std::filesystem::path& log) {
  std::ifstream lines(log);
  std::size_t plays = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"method\":\"PLAY\"") != std::string::npos) ++plays;
  }
  return plays;
}

}  // namespace pocketeye::bench
