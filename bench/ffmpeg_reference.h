#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>

namespace pocketeye::bench {

// User plus system time of a resource usage, in seconds.
double cpuSeconds(const rusage& usage);
// This process's, every thread's, so far.
double ownCpuSeconds();
// Another process's so far, from /proc; 0 once it has gone.
double processCpuSeconds(pid_t pid);
// The same to the nanosecond the scheduler counts (rather than in clock ticks), over the threads
// the process has now: for differences over a time its threads all live through.
double threadsCpuSeconds(pid_t pid);
// How often those threads have waited for something to do so far: each wait and the wake that
// ends it is a thread hand-over.
uint64_t threadsVoluntarySwitches(pid_t pid);

// The reference every benchmark compares with: the ffmpeg command decoding an H.264 file (25
// pictures a second) to RGB565 on one thread, output thrown away. Paced, it reads the file in
// real time (-re) as a player would, otherwise flat out. Starts it as a child process.
pid_t startFfmpegDecode(const std::filesystem::path& file, bool paced = false);

// mpv playing the file in real time without scripts, configuration, picture or sound output;
// a negative number when mpv cannot be started.
pid_t startMpvPlay(const std::filesystem::path& file);
// Whether mpv is on the path; it is optional.
bool hasMpv();

// Waits for a child started by one of the above; its CPU seconds, or a negative number when it
// failed.
double waitForReference(pid_t child);

}  // namespace pocketeye::bench
