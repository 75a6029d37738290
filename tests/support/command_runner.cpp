#include "support/command_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "support/temporary_folder.h"

extern char** environ;

namespace pocketeye::testing {

namespace {

// The programs speak English whatever the developer's language, unless the test asks for one:
// their messages are what the tests read.
std::map<std::string, std::string> inEnglishUnlessAsked(
    std::map<std::string, std::string> changes) {
  for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LANG"})
    changes.emplace(name, "");
  changes.emplace("LC_ALL", "C");
  return changes;
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& asked) {
  const std::map<std::string, std::string> changes = inEnglishUnlessAsked(asked);
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    if (!changes.contains(variable.substr(0, variable.find('=')))) result.push_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) result.push_back(name + "=" + value);
  }
  return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::chrono::milliseconds millisecondsOf(const timeval& time) {
  return std::chrono::milliseconds(time.tv_sec * 1000 + time.tv_usec / 1000);
}

// Whether the program ended before the time.
bool endsBefore(pid_t pid, std::chrono::steady_clock::time_point time, int& status, rusage& usage) {
  while (std::chrono::steady_clock::now() < time) {
    if (::wait4(pid, &status, WNOHANG, &usage) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

pid_t spawnWithOutputs(const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment,
                       const std::string& outFile, const std::string& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> argv = arguments;
  std::vector<std::string> envp = environmentWith(environment);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointersTo(argv).data(),
                                  pointersTo(envp).data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

int exitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         std::optional<std::chrono::milliseconds> interruptAfter) {
  TemporaryFolder folder;
  const std::string outFile = (folder.path() / "out").string();
  const std::string errFile = (folder.path() / "err").string();
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = spawnWithOutputs(arguments, environment, outFile, errFile);
  int status = 0;
  rusage usage{};
  auto interrupted = started;
  if (!interruptAfter || !endsBefore(pid, started + *interruptAfter, status, usage)) {
    if (interruptAfter) {
      interrupted = std::chrono::steady_clock::now();
      ::kill(pid, SIGINT);
    }
    ::wait4(pid, &status, 0, &usage);
  }
  const auto ended = std::chrono::steady_clock::now();
  CommandResult result{exitCodeOf(status), contentOf(outFile), contentOf(errFile)};
  result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(ended - started);
  if (interruptAfter) {
    result.afterInterrupt =
        std::chrono::duration_cast<std::chrono::milliseconds>(ended - interrupted);
  }
  result.cpu = millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
  result.maxResidentKiB = usage.ru_maxrss;
  return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>& environment)
    : pid_(spawnWithOutputs(arguments, environment, (folder_.path() / "out").string(),
                            (folder_.path() / "err").string())) {}

BackgroundProcess::~BackgroundProcess() {
  if (exitCode_) return;
  ::kill(pid_, SIGTERM);
  if (!waitForExit(std::chrono::seconds(10))) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::optional<int> BackgroundProcess::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exitCode_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = exitCodeOf(status);
    } else if (std::chrono::steady_clock::now() >= deadline) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return exitCode_;
}

std::string BackgroundProcess::out() const {
  return contentOf(folder_.path() / "out");
}

std::string BackgroundProcess::err() const {
  return contentOf(folder_.path() / "err");
}

}  // namespace pocketeye::testing
