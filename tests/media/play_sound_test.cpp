#include "media/play_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "media/audio_codec_info.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

using Samples = std::vector<int16_t>;

// Counts the blocks the player releases, through its own release path.
class ReleaseCounter {
 public:
  CPlaySound::ReleaseObserver observer() {
    return [this](std::size_t byteCount) {
      std::lock_guard lock(mutex_);
      ++count_;
      bytes_ += byteCount;
      changed_.notify_all();
    };
  }

  // Generous, for a loaded machine: a block that is never released fails here.
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return count_ >= count; });
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

  std::size_t bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t count_ = 0;  // guarded by mutex_
  std::size_t bytes_ = 0;  // guarded by mutex_
};

// Samples that are never 0, so that the silence SDL writes between blocks can be told apart.
Samples tone(std::size_t count, int16_t first) {
  Samples samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<int16_t>(first + static_cast<int16_t>(i % 1000));
  }
  return samples;
}

Samples joined(const std::vector<Samples>& blocks) {
  Samples all;
  for (const Samples& block : blocks)
    all.insert(all.end(), block.begin(), block.end());
  return all;
}

// SDL's disk driver writes what the device plays to a file, in real time scaled by its delay.
class PlaySoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
  }

  void SetUp() override {
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    player_ = std::make_unique<CPlaySound>(released_.observer());
  }

  void play(const Samples& samples, int32_t channels = 1) {
    player_->playBlock(reinterpret_cast<const uint8_t*>(samples.data()),
                       samples.size() * sizeof(int16_t), channels, 16, 8000);
  }

  // Ends the player, which closes the device and so the file, and reads back what was played
  // without the silence around it.
  Samples playedSamples() {
    player_.reset();
    std::ifstream file(file_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    Samples played;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                               static_cast<uint8_t>(bytes[i + 1]) << 8);
      if (sample != 0) played.push_back(sample);
    }
    return played;
  }

  testing::TemporaryFolder folder_;
  const std::filesystem::path file_ = folder_.path() / "played.raw";
  ReleaseCounter released_;
  std::unique_ptr<CPlaySound> player_;  // before released_ in destruction
};

TEST_F(PlaySoundTest, PlaysEveryBlockInOrderInTheInitialFormat) {
  std::vector<Samples> blocks;
  for (int16_t i = 0; i < 12; ++i)
    blocks.push_back(tone(320, static_cast<int16_t>(1 + 1000 * i)));
  player_->startAudio();
  for (const Samples& block : blocks)
    play(block);
  ASSERT_TRUE(released_.waitFor(blocks.size()));
  EXPECT_EQ(released_.bytes(), 12u * 640u);
  EXPECT_EQ(player_->waveFormat(), WaveFormat{});
  EXPECT_EQ(playedSamples(), joined(blocks));
}

// The disk driver starts its file afresh when the device opens, so only the stereo block is
// left once the format change has closed and reopened the device.
TEST_F(PlaySoundTest, BlockInAnotherFormatReopensTheDevice) {
  const Samples mono = tone(320, 1);
  const Samples stereo = tone(640, 5001);
  player_->startAudio();
  play(mono);
  ASSERT_TRUE(released_.waitFor(1));
  play(stereo, 2);
  const WaveFormat format = player_->waveFormat();
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.blockAlign, 4);
  EXPECT_EQ(format.avgBytesPerSec, 32000u);
  ASSERT_TRUE(released_.waitFor(2));
  EXPECT_EQ(playedSamples(), stereo);
}

TEST_F(PlaySoundTest, SetFormatDerivesAlignmentAndRateOrRefuses) {
  struct Case {
    int32_t channels, bits, rate;
    bool accepted;
    uint16_t blockAlign;
    uint32_t avgBytesPerSec;
  };
  const Case cases[] = {
      {1, 16, 8000, true, 2, 16000},   {2, 16, 8000, true, 4, 32000},
      {1, 8, 11025, true, 1, 11025},   {2, 32, 48000, true, 8, 384000},
      {0, 16, 8000, false, 0, 0},      {-2, 16, 8000, false, 0, 0},
      {1, 12, 8000, false, 0, 0},      {1, 16, 0, false, 0, 0},
      {70000, 16, 8000, false, 0, 0},  {65535, 64, 8000, false, 0, 0},
      {8, 32, 200000000, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " x " << c.bits << " @ " << c.rate);
    const WaveFormat before = player_->waveFormat();
    ASSERT_EQ(player_->setFormat(c.channels, c.bits, c.rate), c.accepted);
    const WaveFormat after = player_->waveFormat();
    if (!c.accepted) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(after.formatTag, WaveFormat::kPcmTag);
    EXPECT_EQ(after.channels, c.channels);
    EXPECT_EQ(after.bitsPerSample, c.bits);
    EXPECT_EQ(after.samplesPerSec, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(after.blockAlign, c.blockAlign);
    EXPECT_EQ(after.avgBytesPerSec, c.avgBytesPerSec);
  }
}

// Paused, the device takes the blocks but plays none; the reset must hand every one back, and
// none of them may be heard when the device runs again.
TEST_F(PlaySoundTest, ResetReleasesEverythingQueued) {
  player_->startAudio();
  player_->pauseAudio();
  for (int16_t i = 0; i < 8; ++i)
    play(tone(320, static_cast<int16_t>(1 + 1000 * i)));
  player_->stopAudio();
  ASSERT_TRUE(released_.waitFor(8));
  const Samples afterRestart = tone(320, 20001);
  player_->startAudio();
  play(afterRestart);
  ASSERT_TRUE(released_.waitFor(9));
  EXPECT_EQ(playedSamples(), afterRestart);
}

TEST_F(PlaySoundTest, BlocksWithoutAnOpenDeviceAreReleased) {
  for (int16_t i = 0; i < 3; ++i)
    play(tone(160, 1));
  ASSERT_TRUE(released_.waitFor(3));
  EXPECT_EQ(released_.bytes(), 3u * 320u);
}

// 24-bit samples pass the header's rules but not the device's: nothing opens, the block goes
// back, and the next open tries again.
TEST_F(PlaySoundTest, FailedOpenLeavesNoDeviceUntilTheNextOpen) {
  player_->startAudio();
  const std::vector<uint8_t> packed(300, 0x11);
  player_->playBlock(packed.data(), packed.size(), 1, 24, 8000);
  player_->pauseAudio();
  player_->stopAudio();
  ASSERT_TRUE(released_.waitFor(1));
  const Samples heard = tone(320, 7001);
  play(heard);
  ASSERT_TRUE(released_.waitFor(2));
  EXPECT_EQ(player_->waveFormat(), WaveFormat{});
  EXPECT_EQ(playedSamples(), heard);
}

// The disk driver cannot open a device whose file cannot be made: the open says why, a block
// then goes nowhere, and an open once the file can be made plays.
TEST_F(PlaySoundTest, OpenAudioTellsWhyThereIsNoSoundAndTriesAgainNextTime) {
  setenv("SDL_DISKAUDIOFILE", (folder_.path() / "missing" / "played.raw").c_str(), 1);
  const std::optional<std::string> noSound = player_->openAudio();
  ASSERT_TRUE(noSound);
  EXPECT_EQ(noSound->rfind("the sound device cannot be opened (", 0), 0U) << *noSound;
  play(tone(320, 1));
  ASSERT_TRUE(released_.waitFor(1)) << "no device took the block";

  setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  EXPECT_EQ(player_->openAudio(), std::nullopt);
  EXPECT_EQ(player_->openAudio(), std::nullopt) << "an open device is restarted";
  const Samples heard = tone(320, 7001);
  play(heard);
  ASSERT_TRUE(released_.waitFor(2));
  EXPECT_EQ(playedSamples(), heard);
}

TEST_F(PlaySoundTest, EndingThePlayerReleasesEverythingQueued) {
  player_->startAudio();
  player_->pauseAudio();
  for (int16_t i = 0; i < 6; ++i)
    play(tone(320, 1));
  player_.reset();
  EXPECT_EQ(released_.count(), 6u);
  EXPECT_EQ(released_.bytes(), 6u * 640u);
}

TEST(AudioCodecInfoTest, StartsAsEightKilohertzSixteenBitMonoWithoutData) {
  const AudioCodecInfo info;
  EXPECT_EQ(info.kind, 0);
  EXPECT_EQ(info.bitsPerSample, 16);
  EXPECT_EQ(info.sampleRate, 8000);
  EXPECT_EQ(info.codec, 101);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.dataLength(), 0);
  EXPECT_TRUE(info.data.empty());
}

TEST(AudioCodecInfoTest, AssignmentCopiesTheFieldsAndItsOwnData) {
  AudioCodecInfo source;
  source.kind = 2;
  source.bitsPerSample = 8;
  source.sampleRate = 16000;
  source.codec = 7;
  source.channels = 2;
  source.data = {1, 2, 3};
  AudioCodecInfo copy;
  copy = source;
  source.data[0] = 9;
  EXPECT_EQ(copy.kind, 2);
  EXPECT_EQ(copy.bitsPerSample, 8);
  EXPECT_EQ(copy.sampleRate, 16000);
  EXPECT_EQ(copy.codec, 7);
  EXPECT_EQ(copy.channels, 2);
  EXPECT_EQ(copy.dataLength(), 3);
  EXPECT_EQ(copy.data, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace pocketeye
