#pragma once

#include <map>
#include <string>

namespace pocketeye::bench {

// CPU seconds and times put on a processor of this process's threads, summed by thread name.
struct ThreadTime {
  double cpuSeconds = 0;
  double runs = 0;
};

std::map<std::string, ThreadTime> threadTimesByName();

// Where the CPU went: the threads that receive and decode the streams (the work the ffmpeg
// command does too), and those that compose the wall and the screen from it.
struct CpuShares {
  double decoding = 0;
  double decodingRuns = 0;
  double display = 0;
};

CpuShares cpuSharesBetween(const std::map<std::string, ThreadTime>& before,
                           const std::map<std::string, ThreadTime>& after);

}  // namespace pocketeye::bench
