// Sixteen H.264 CIF cameras of recorder-sim (352 x 288, 25 pictures a second) passed on as they
// came: relayed by `pocketeye-cli serve` to sixteen `ffmpeg -c copy -f null` clients (RTP over the
// RTSP connection, then over UDP), and
// recorded by sixteen `pocketeye-cli record` at once; against them stands the client's own
// decoding of the same streams, `pocketeye-cli wall` (4 x 4, headless), in the same run, measured
// before and after the others so that a change of the shared machine's state shows, and taken as
// the mean of both. For each it prints the CPU per channel-second, its ratio to decoding (goal: at
// most 0.2), the thread hand-overs per picture (the process's waits for something to do, which
// cost more than the work on a virtual machine) and the machine's load. Then
// sixteen RTSP clients of this program's own (RTP over the RTSP connection) read serve's cameras
// and count, from the send time and number that recorder-sim writes into every picture, the
// pictures lost (goal: none) and the latency from the recorder's send to the client's receipt
// (goal: p99 below 50 ms).
//
// relay_bench [--seconds N (20)] [--cli PATH (this build's pocketeye-cli)]
//
// --cli measures another build's pocketeye-cli against this one's wall in the same run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ffmpeg_reference.h"
#include "sim_process.h"
#include "timed_presenter.h"

namespace {

using namespace pocketeye;
using Clock = std::chrono::steady_clock;

constexpr const char* kPasswordKey = "RelayBench01";
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "relay1234";
constexpr int kChannels = 16;
constexpr int kFrameRate = 25;
constexpr auto kSettleTime = std::chrono::seconds(3);
constexpr auto kOpenPatience = std::chrono::seconds(60);
constexpr double kCpuGoal = 0.2;
constexpr double kLatencyGoalMs = 50;
// What recorder-sim writes into each picture (its annex_b.h): the UUID, then n=...;us=...
constexpr std::string_view kSendTimeUuid = "PocketeyeSimTime";

struct Options {
  int seconds = 20;
  std::string cli = POCKETEYE_CLI_PATH;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--seconds" && i + 1 < argc) {
      options.seconds = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--cli" && i + 1 < argc) {
      options.cli = argv[++i];
    } else {
      throw std::runtime_error("usage: relay_bench [--seconds N] [--cli PATH]");
    }
  }
  return options;
}

// With send times, the pictures carry recorder-sim's SEI; the CPU is measured without them, as a
// camera sends its pictures.
nlohmann::json sixteenCameras(bool sendTimes) {
  nlohmann::json cameras = nlohmann::json::array();
  for (int index = 0; index < kChannels; ++index) {
    cameras.push_back({{"id", index + 1},
                       {"channel", index},
                       {"type", 3},
                       {"name", "Camera " + std::to_string(index + 1)},
                       {"profiles", {{{"name", "H.264"}, {"videoFormat", "H.264"}}}},
                       {"stream",
                        {{"codec", "H264"},
                         {"size", "352x288"},
                         {"frameRate", kFrameRate},
                         {"sendTimes", sendTimes}}}});
  }
  return {{"passwordKey", kPasswordKey},
          {"users", {{{"name", kUser}, {"password", kPassword}}}},
          {"hasTextSession", 0},
          {"cameras", cameras}};
}

// A child process with its output in a file; `out` empty leaves it on ours.
pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& out = {},
            bool quiet = false) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    setenv("POCKETEYE_PASSWORD", kPassword, 1);
    setenv("POCKETEYE_PASSWORD_KEY", kPasswordKey, 1);
    if (!out.empty() && !freopen(out.c_str(), "w", stdout)) _exit(126);
    if (quiet && !freopen("/dev/null", "w", stderr)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

std::vector<std::string> cli(const std::string& program, uint16_t port,
                             std::vector<std::string> command) {
  std::vector<std::string> arguments{
      program, "--host", "127.0.0.1", "--port", std::to_string(port), "--user", kUser};
  arguments.insert(arguments.end(), command.begin(), command.end());
  return arguments;
}

void endChild(pid_t child, int signal = SIGINT) {
  kill(child, signal);
  waitpid(child, nullptr, 0);
}

// Waits until the recorder has started `count` more streams than it had; then lets them settle.
void waitForStreams(const std::filesystem::path& simLog, std::size_t before, std::size_t count) {
  const auto deadline = Clock::now() + kOpenPatience;
  while (bench::countPlayRequests(simLog) < before + count) {
    if (Clock::now() > deadline) throw std::runtime_error("the cameras' streams did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(kSettleTime);
}

// The machine's load: the mean number of runnable threads over the last minute.
double machineLoad() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

struct Usage {
  double cpu = 0;  // seconds per channel-second
  double handOversPerPicture = 0;
  double loadBefore = 0;
  double loadAfter = 0;
};

// What the processes spend over the measuring time.
Usage usageOver(const std::vector<pid_t>& processes, int seconds) {
  Usage usage;
  usage.loadBefore = machineLoad();
  double cpuBefore = 0;
  uint64_t switchesBefore = 0;
  for (const pid_t process : processes) {
    cpuBefore += bench::threadsCpuSeconds(process);
    switchesBefore += bench::threadsVoluntarySwitches(process);
  }
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  double cpuAfter = 0;
  uint64_t switchesAfter = 0;
  for (const pid_t process : processes) {
    cpuAfter += bench::threadsCpuSeconds(process);
    switchesAfter += bench::threadsVoluntarySwitches(process);
  }
  usage.cpu = (cpuAfter - cpuBefore) / (elapsed * kChannels);
  usage.handOversPerPicture =
      static_cast<double>(switchesAfter - switchesBefore) / (elapsed * kChannels * kFrameRate);
  usage.loadAfter = machineLoad();
  return usage;
}

// This build's wall, whichever pocketeye-cli is measured.
Usage measureWall(const Options& options, uint16_t port, const std::filesystem::path& simLog) {
  const std::size_t before = bench::countPlayRequests(simLog);
  const pid_t wall = spawn(
      cli(POCKETEYE_CLI_PATH, port, {"wall", "--grid", "3", "--seconds", "3600"}), "/dev/null");
  waitForStreams(simLog, before, kChannels);
  const Usage usage = usageOver({wall}, options.seconds);
  endChild(wall);
  return usage;
}

// serve on a free port; the cameras' URLs once it is ready.
std::vector<std::string> startServe(const Options& options, uint16_t port,
                                    const std::filesystem::path& out, pid_t& serve) {
  // What an earlier serve printed must not be taken for this one's.
  std::filesystem::remove(out);
  serve = spawn(cli(options.cli, port, {"serve", "--listen", "127.0.0.1:0"}), out);
  const auto deadline = Clock::now() + kOpenPatience;
  for (;;) {
    std::vector<std::string> urls;
    std::ifstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      const nlohmann::json camera = nlohmann::json::parse(line, nullptr, false);
      if (camera.is_object() && camera.contains("url")) urls.push_back(camera["url"]);
    }
    if (urls.size() == kChannels) return urls;
    if (Clock::now() > deadline || waitpid(serve, nullptr, WNOHANG) == serve)
      throw std::runtime_error("pocketeye-cli serve did not offer sixteen cameras");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The clients ask for RTP over the RTSP connection ("tcp") or over UDP ("udp").
Usage measureRelay(const Options& options, uint16_t port, const std::filesystem::path& simLog,
                   const std::filesystem::path& folder, const std::string& transport) {
  pid_t serve = -1;
  const std::vector<std::string> urls =
      startServe(options, port, folder / ("serve-" + transport + ".out"), serve);
  const std::size_t before = bench::countPlayRequests(simLog);
  std::vector<pid_t> clients;
  for (const std::string& url : urls) {
    clients.push_back(spawn({"ffmpeg", "-nostdin", "-loglevel", "error", "-rtsp_transport",
                             transport, "-i", url, "-c", "copy", "-f", "null", "-"},
                            {}, true));
  }
  waitForStreams(simLog, before, kChannels);
  const Usage usage = usageOver({serve}, options.seconds);
  for (const pid_t client : clients)
    endChild(client, SIGTERM);
  endChild(serve);
  return usage;
}

// What one RTSP client of this program's own read of a camera.
struct Reading {
  std::vector<double> latenciesMs;
  std::set<uint64_t> numbers;
  std::string failure;
};

int64_t steadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

// The picture's number and send time from recorder-sim's SEI, when the bytes hold one.
bool sendTimeOf(std::string_view data, uint64_t& number, int64_t& microseconds) {
  const std::size_t at = data.find(kSendTimeUuid);
  if (at == std::string_view::npos) return false;
  const std::string text(data.substr(at + kSendTimeUuid.size(), 64));
  unsigned long long n = 0;
  long long us = 0;
  if (std::sscanf(text.c_str(), "n=%llu;us=%lld", &n, &us) != 2) return false;
  number = n;
  microseconds = us;
  return true;
}

// The least an RTSP client does over TCP, so that the time an RTP packet reaches its socket is
// what is measured, not a demuxer's wait for the next picture: DESCRIBE, SETUP of the pictures
// interleaved on the connection, PLAY, then the interleaved packets.
class RtspReader {
 public:
  explicit RtspReader(const std::string& url) : url_(url) {
    const std::size_t hostStart = url.find("//") + 2;
    const std::size_t portStart = url.find(':', hostStart) + 1;
    const int port = std::atoi(url.c_str() + portStart);
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      throw std::runtime_error("cannot connect to " + url);
    // A receive waits at most this long, so that the reader sees its stop.
    timeval timeout{0, 200000};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    request("DESCRIBE " + url_ + " RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n");
    const std::string setup = request("SETUP " + url_ + "/stream=0 RTSP/1.0\r\nCSeq: 2\r\n" +
                                      "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n");
    const std::size_t session = setup.find("Session: ");
    if (session == std::string::npos) throw std::runtime_error("no session from " + url);
    session_ = setup.substr(session + 9, setup.find_first_of(";\r", session + 9) - session - 9);
    request("PLAY " + url_ + " RTSP/1.0\r\nCSeq: 3\r\nSession: " + session_ + "\r\n");
  }
  ~RtspReader() { ::close(socket_); }
  RtspReader(const RtspReader&) = delete;
  RtspReader& operator=(const RtspReader&) = delete;

  // The next RTP packet on channel 0 (the pictures); false at a time-out or the end.
  bool nextPacket(std::string& packet) {
    for (;;) {
      char head[4];
      if (!readExactly(head, 1)) return false;
      if (head[0] != '$') continue;  // an RTSP message between packets: skipped byte by byte
      if (!readExactly(head + 1, 3)) return false;
      const std::size_t length = std::size_t{static_cast<unsigned char>(head[2])} << 8 |
                                 static_cast<unsigned char>(head[3]);
      packet.resize(length);
      if (!readExactly(packet.data(), length)) return false;
      if (head[1] == 0) return true;
    }
  }

 private:
  // Sends the request and reads its answer's header block and body.
  std::string request(const std::string& text) {
    const std::string whole = text + "\r\n";
    if (::send(socket_, whole.data(), whole.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(whole.size())) {
      throw std::runtime_error("cannot send to " + url_);
    }
    std::string answer;
    char c = 0;
    while (answer.find("\r\n\r\n") == std::string::npos) {
      if (!readExactly(&c, 1)) throw std::runtime_error("no answer from " + url_);
      answer.push_back(c);
    }
    if (answer.find(" 200 ") == std::string::npos)
      throw std::runtime_error(url_ + " answered " + answer.substr(0, answer.find('\r')));
    const std::size_t length = answer.find("Content-Length: ");
    if (length != std::string::npos) {
      std::string body(static_cast<std::size_t>(std::atoi(answer.c_str() + length + 16)), '\0');
      if (!readExactly(body.data(), body.size())) throw std::runtime_error("no SDP");
      answer += body;
    }
    return answer;
  }

  bool readExactly(char* into, std::size_t count) {
    std::size_t got = 0;
    int idle = 0;
    while (got < count) {
      const ssize_t read = ::recv(socket_, into + got, count - got, 0);
      if (read > 0) {
        got += static_cast<std::size_t>(read);
      } else if (read < 0 && (errno == EAGAIN || errno == EINTR) && ++idle < kIdleReads) {
        continue;
      } else {
        return false;
      }
    }
    return true;
  }

  static constexpr int kIdleReads = 25;  // five seconds of silence end the reading
  const std::string url_;
  int socket_ = -1;
  std::string session_;
};

void readCamera(const std::string& url, const std::atomic<bool>& counting,
                const std::atomic<bool>& stop, Reading& reading) {
  try {
    RtspReader reader(url);
    std::string packet;
    while (!stop && reader.nextPacket(packet)) {
      const int64_t received = steadyMicroseconds();
      uint64_t number = 0;
      int64_t sent = 0;
      if (counting && sendTimeOf(packet, number, sent)) {
        reading.latenciesMs.push_back(static_cast<double>(received - sent) / 1000.0);
        reading.numbers.insert(number);
      }
    }
  } catch (const std::exception& error) {
    reading.failure = error.what();
  }
}

struct LatencyMeasurement {
  std::vector<double> latenciesMs;
  uint64_t pictures = 0;
  uint64_t lost = 0;
  std::vector<std::string> failures;
};

LatencyMeasurement measureLatency(const Options& options, uint16_t port,
                                  const std::filesystem::path& simLog,
                                  const std::filesystem::path& folder) {
  pid_t serve = -1;
  const std::vector<std::string> urls = startServe(options, port, folder / "serve2.out", serve);
  const std::size_t before = bench::countPlayRequests(simLog);
  std::atomic<bool> counting{false};
  std::atomic<bool> stop{false};
  std::vector<Reading> readings(urls.size());
  std::vector<std::thread> clients;
  for (std::size_t index = 0; index < urls.size(); ++index) {
    clients.emplace_back([&, index] { readCamera(urls[index], counting, stop, readings[index]); });
  }
  waitForStreams(simLog, before, kChannels);
  counting = true;
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  counting = false;
  stop = true;
  for (std::thread& client : clients)
    client.join();
  endChild(serve);
  LatencyMeasurement measured;
  for (const Reading& reading : readings) {
    if (!reading.failure.empty()) measured.failures.push_back(reading.failure);
    measured.latenciesMs.insert(measured.latenciesMs.end(), reading.latenciesMs.begin(),
                                reading.latenciesMs.end());
    measured.pictures += reading.numbers.size();
    if (reading.numbers.size() >= 2) {
      const uint64_t span = *reading.numbers.rbegin() - *reading.numbers.begin() + 1;
      measured.lost += span - reading.numbers.size();
    }
  }
  return measured;
}

struct RecordMeasurement {
  Usage usage;
  uint64_t pictures = 0;
  uint64_t lost = 0;
};

RecordMeasurement measureRecord(const Options& options, uint16_t port,
                                const std::filesystem::path& simLog,
                                const std::filesystem::path& folder) {
  const std::size_t before = bench::countPlayRequests(simLog);
  std::vector<pid_t> recorders;
  for (int index = 0; index < kChannels; ++index) {
    const std::string clip = (folder / ("camera" + std::to_string(index) + ".mkv")).string();
    recorders.push_back(
        spawn(cli(options.cli, port, {"record", std::to_string(index), "--output", clip}),
              folder / ("record" + std::to_string(index) + ".json")));
  }
  waitForStreams(simLog, before, kChannels);
  RecordMeasurement measured;
  measured.usage = usageOver(recorders, options.seconds);
  for (const pid_t recorder : recorders)
    endChild(recorder);
  for (int index = 0; index < kChannels; ++index) {
    std::ifstream report(folder / ("record" + std::to_string(index) + ".json"));
    const nlohmann::json clip = nlohmann::json::parse(report, nullptr, false);
    if (!clip.is_object()) {
      measured.lost += 1;
      continue;
    }
    const auto pictures = clip["pictures"].get<uint64_t>();
    // The clip's length in pictures, counting the one whose time it ends with.
    const auto expected = static_cast<uint64_t>(clip["seconds"].get<double>() * kFrameRate + 0.5);
    measured.pictures += pictures;
    measured.lost += expected > pictures + 1 ? expected - pictures - 1 : 0;
  }
  return measured;
}

void printUsage(const std::string& what, const Usage& usage) {
  std::printf(
      "  %s: %.2f ms CPU per channel-second, %.2f hand-overs a picture, load %.1f to %.1f\n",
      what.c_str(), 1000 * usage.cpu, usage.handOversPerPicture, usage.loadBefore, usage.loadAfter);
}

void printRatio(const std::string& what, const Usage& usage, double decoding) {
  printUsage(what, usage);
  std::printf("    %.3f of decoding (goal: at most %.1f)\n", usage.cpu / decoding, kCpuGoal);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parseOptions(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("relay_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path config = folder / "recorder.json";
    std::ofstream(config) << sixteenCameras(false).dump(2);
    const std::filesystem::path simLog = folder / "requests.jsonl";
    const bench::SimProcess sim(config, simLog);
    std::printf("%d H.264 cameras of recorder-sim, 352x288 at %d pictures a second, %d s each\n",
                kChannels, kFrameRate, options.seconds);

    if (options.cli != POCKETEYE_CLI_PATH)
      std::printf("serve and record of %s\n", options.cli.c_str());

    const Usage decodingBefore = measureWall(options, sim.port(), simLog);
    printUsage("decoding (pocketeye-cli wall, 4 x 4), first", decodingBefore);
    std::vector<std::pair<std::string, Usage>> measured;
    for (const std::string transport : {"tcp", "udp"}) {
      measured.emplace_back(
          "relaying (serve to 16 ffmpeg -c copy clients, RTP over " + transport + ")",
          measureRelay(options, sim.port(), simLog, folder, transport));
    }
    const RecordMeasurement recording = measureRecord(options, sim.port(), simLog, folder);
    measured.emplace_back("recording (16 record at once, Matroska)", recording.usage);
    const Usage decodingAfter = measureWall(options, sim.port(), simLog);
    printUsage("decoding again, last", decodingAfter);
    const double decoding = (decodingBefore.cpu + decodingAfter.cpu) / 2;
    std::printf("  decoding, the mean of both: %.2f ms CPU per channel-second\n", 1000 * decoding);
    for (const auto& [what, usage] : measured)
      printRatio(what, usage, decoding);
    std::printf("  recorded pictures: %llu, lost: %llu (goal: none)\n",
                static_cast<unsigned long long>(recording.pictures),
                static_cast<unsigned long long>(recording.lost));

    const std::filesystem::path stampedConfig = folder / "stamped.json";
    std::ofstream(stampedConfig) << sixteenCameras(true).dump(2);
    const std::filesystem::path stampedLog = folder / "stamped.jsonl";
    const bench::SimProcess stampedSim(stampedConfig, stampedLog);
    const LatencyMeasurement latency =
        measureLatency(options, stampedSim.port(), stampedLog, folder);
    for (const std::string& failure : latency.failures)
      std::printf("  client failure: %s\n", failure.c_str());
    std::printf("  relayed pictures read by 16 RTSP clients: %llu, lost: %llu (goal: none)\n",
                static_cast<unsigned long long>(latency.pictures),
                static_cast<unsigned long long>(latency.lost));
    std::printf(
        "  recorder's send to the RTSP client's receipt: median %.1f ms, p99 %.1f ms, max %.1f ms "
        "(goal: p99 below %.0f ms)\n",
        bench::percentile(latency.latenciesMs, 0.5), bench::percentile(latency.latenciesMs, 0.99),
        bench::percentile(latency.latenciesMs, 1.0), kLatencyGoalMs);
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "relay_bench: %s\n", error.what());
    return 1;
  }
}
