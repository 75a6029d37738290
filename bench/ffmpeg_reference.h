#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
// The same flat out, scaling the pictures to width x height with the bilinear filter on the way
// into the pixel format (rgb565le, bgr0, ...).
pid_t startFfmpegScale(const std::filesystem::path& file, int width, int height,
                       const std::string& pixelFormat);

// mpv playing the file in real time without scripts, configuration, picture or sound output;
// a negative number when mpv cannot be started.
pid_t startMpvPlay(const std::filesystem::path& file);
// Whether mpv is on the path; it is optional.
bool hasMpv();
// mpv playing the file in real time full screen on this process's X display through its X11
// output (shared memory, libswscale's bilinear filter), the picture stretched over the whole
// screen as the client's full screen stretches it, without scripts, configuration or sound.
pid_t startMpvFullScreen(const std::filesystem::path& file);

// Any program as a child process, its output where this process's goes.
pid_t startProgram(const std::vector<std::string>& arguments);

// Waits for a child started by one of the above; its CPU seconds, or a negative number when it
// failed.
double waitForReference(pid_t child);

}  // namespace pocketeye::bench
