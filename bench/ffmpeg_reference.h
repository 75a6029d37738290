#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>

namespace pocketeye::bench {

// User plus system time of a resource usage, in seconds.
double cpuSeconds(const rusage& usage);
// This process's, every thread's, so far.
double ownCpuSeconds();

// The reference every benchmark compares with: the ffmpeg command decoding an H.264 file to
// RGB565 on one thread, output thrown away. Starts it as a child process.
pid_t startFfmpegDecode(const std::filesystem::path& file);

// Waits for a child started by startFfmpegDecode; its CPU seconds, or a negative number when it
// failed.
double waitForFfmpeg(pid_t child);

}  // namespace pocketeye::bench
