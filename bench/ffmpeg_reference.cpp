#include "ffmpeg_reference.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye::bench {

namespace {

pid_t startChild(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Calls `read` with the /proc folder of each thread the process has now.
template <typename Read>
void forEachThread(pid_t pid, const Read& read) {
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error))
    read(task.path());
}

}  // namespace

double cpuSeconds(const rusage& usage) {
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ownCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return cpuSeconds(usage);
}

double processCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  if (text.empty()) return 0;
  // The fields after the command name, which ends with the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14 || index == 15) ticks += std::stod(field);
    if (index == 15) break;
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double threadsCpuSeconds(pid_t pid) {
  double seconds = 0;
  forEachThread(pid, [&seconds](const std::filesystem::path& task) {
    std::ifstream schedstat(task / "schedstat");
    double nanoseconds = 0;
    if (schedstat >> nanoseconds) seconds += nanoseconds / 1e9;
  });
  return seconds;
}

uint64_t threadsVoluntarySwitches(pid_t pid) {
  constexpr std::string_view kField = "voluntary_ctxt_switches:";
  uint64_t switches = 0;
  forEachThread(pid, [&switches, kField](const std::filesystem::path& task) {
    std::ifstream status(task / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with(kField)) switches += std::stoull(line.substr(kField.size()));
    }
  });
  return switches;
}

pid_t startFfmpegDecode(const std::filesystem::path& file, bool paced) {
  std::vector<std::string> arguments{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin"};
  if (paced) arguments.emplace_back("-re");
  for (const char* argument :
       {"-threads", "1", "-f", "h264", "-framerate", "25", "-i", file.c_str(), "-threads", "1",
        "-filter_threads", "1", "-vf", "format=rgb565le", "-f", "rawvideo", "-y", "/dev/null"})
    arguments.emplace_back(argument);
  return startChild(arguments);
}

pid_t startFfmpegScale(const std::filesystem::path& file, int width, int height,
                       const std::string& pixelFormat) {
  const std::string filter = "scale=" + std::to_string(width) + ":" + std::to_string(height) +
                             ":flags=bilinear,format=" + pixelFormat;
  return startChild({"ffmpeg",      "-hide_banner",
                     "-loglevel",   "error",
                     "-nostdin",    "-threads",
                     "1",           "-f",
                     "h264",        "-framerate",
                     "25",          "-i",
                     file.string(), "-threads",
                     "1",           "-filter_threads",
                     "1",           "-vf",
                     filter,        "-f",
                     "null",        "-"});
}

pid_t startMpvFullScreen(const std::filesystem::path& file) {
  return startChild({"mpv", "--no-config", "--load-scripts=no", "--vo=x11", "--fs",
                     "--no-keepaspect", "--sws-scaler=bilinear", "--ao=null", "--no-terminal",
                     "--no-osc", "--osd-level=0", "--demuxer-lavf-format=h264", "--fps=25",
                     file.string()});
}

pid_t startProgram(const std::vector<std::string>& arguments) {
  return startChild(arguments);
}

pid_t startMpvPlay(const std::filesystem::path& file) {
  return startChild({"mpv", "--no-config", "--load-scripts=no", "--vo=null", "--ao=null",
                     "--no-terminal", "--demuxer-lavf-format=h264", "--fps=25", file.string()});
}

bool hasMpv() {
  return std::system("mpv --version >/dev/null 2>&1") == 0;
}

double waitForReference(pid_t child) {
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return cpuSeconds(usage);
}

}  // namespace pocketeye::bench
