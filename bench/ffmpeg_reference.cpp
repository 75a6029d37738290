#include "ffmpeg_reference.h"

#include <sys/wait.h>
#include <unistd.h>

namespace pocketeye::bench {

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

pid_t startFfmpegDecode(const std::filesystem::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    execlp("ffmpeg", "ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", "1", "-f", "h264",
           "-i", file.c_str(), "-threads", "1", "-filter_threads", "1", "-f", "rawvideo",
           "-pix_fmt", "rgb565le", "-y", "/dev/null", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

double waitForFfmpeg(pid_t child) {
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return cpuSeconds(usage);
}

}  // namespace pocketeye::bench
