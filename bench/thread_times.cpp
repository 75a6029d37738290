/*
 * Sums the scheduler's figures for the process's threads by name and turns the difference between
 * two such snapshots into CPU shares. The figures are running totals, so a caller takes one
 * snapshot before the measured stretch and one after it.
 */
#include "thread_times.h"

#include <filesystem>
#include <fstream>

namespace pocketeye::bench {

std::map<std::string, ThreadTime> threadTimesByName() {
  std::map<std::string, ThreadTime> byName;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    double nanoseconds = 0;
    double waitingNanoseconds = 0;
    double runs = 0;
    // The waiting time is read just to reach the run count behind it. A thread that ended since
    // the listing leaves zeros.
    std::ifstream(task.path() / "schedstat") >> nanoseconds >> waitingNanoseconds >> runs;
    byName[name].cpuSeconds += nanoseconds / 1e9;
    byName[name].runs += runs;
  }
  return byName;
}

CpuShares cpuSharesBetween(const std::map<std::string, ThreadTime>& before,
                           const std::map<std::string, ThreadTime>& after) {
  const auto spent = [&](const std::string& name) {
    const auto earlier = before.find(name);
    const auto later = after.find(name);
    if (later == after.end()) return ThreadTime{};
    // A name missing from the earlier snapshot counts from zero: 2.5 s later on means 2.5 s spent.
    const ThreadTime start = earlier == before.end() ? ThreadTime{} : earlier->second;
    return ThreadTime{later->second.cpuSeconds - start.cpuSeconds, later->second.runs - start.runs};
  };
  std::string userInterface;
  // The main thread bears this name.
  std::getline(std::ifstream("/proc/self/comm"), userInterface);
  const ThreadTime receiving = spent("media receiver");
  const ThreadTime decoding = spent("decoder");
  return {receiving.cpuSeconds + decoding.cpuSeconds, receiving.runs + decoding.runs,
          spent("frame tick").cpuSeconds + spent(userInterface).cpuSeconds};
}

}  // namespace pocketeye::bench
