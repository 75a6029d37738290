/*
 * Exercises CDataProtection with a key file in a temporary folder. What protect() returns must
 * come back from unprotect() under the same key, while altered values, values of another key and
 * unacceptable key files must give an empty result. The key file is made by the first protect(),
 * so tests that need one call protectedPassword() first. Several then change the file on disk and
 * use the same object again, so its state at the time of the call has to count.
 */
#include "store/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <latch>
#include <string>
#include <thread>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

using testing::contentOf;

class DataProtectionTest : public ::testing::Test {
 protected:
  // Also called just to have a key file made. If protection fails, the test is marked as failed
  // and goes on with an empty value.
  Bytes protectedPassword() {
    const auto stored = protection_.protect(password_);
    EXPECT_TRUE(stored);
    return stored.value_or(Bytes());
  }

  // The order of these members matters: the path is built from folder_, and protection_ from the
  // path. The "pocketeye" folder is not made here, so CDataProtection has to make it.
  testing::TemporaryFolder folder_;
  const fs::path keyFile_ = folder_.path() / "pocketeye" / "secret.key";
  const CDataProtection protection_{keyFile_};
  // 13 characters but 15 bytes in UTF-8, since the two umlauts take two bytes each.
  const Bytes password_ = bytesOf("p\u00e4ssw\u00f6rd 1234");
};

TEST_F(DataProtectionTest, ProtectedValueIsNonceAndCiphertextAndUnprotects) {
  const Bytes stored = protectedPassword();
  // An ASSERT, because the nonce comparison below reads kNonceBytes from this value.
  ASSERT_EQ(stored.size(),
            CDataProtection::kNonceBytes + CDataProtection::kTagBytes + password_.size());
  EXPECT_EQ(std::search(stored.begin(), stored.end(), password_.begin(), password_.end()),
            stored.end());
  EXPECT_EQ(protection_.unprotect(stored), password_);
  // Another object on the same key file, as in the next run of the program.
  EXPECT_EQ(CDataProtection(keyFile_).unprotect(stored), password_);

  const Bytes again = protectedPassword();
  EXPECT_FALSE(
      std::equal(stored.begin(), stored.begin() + CDataProtection::kNonceBytes, again.begin()));
  // An empty value is nonce and tag alone, and must come back as empty Bytes rather than as an
  // empty optional.
  EXPECT_EQ(protection_.unprotect(*protection_.protect(Bytes())), Bytes());
}

TEST_F(DataProtectionTest, KeyIsMadeOnFirstProtectionReadableByTheUserAlone) {
  EXPECT_FALSE(protection_.unprotect(Bytes(64)));
  EXPECT_FALSE(fs::exists(keyFile_));  // nothing to unprotect with: no key is made for it

  protectedPassword();
  struct stat status {};
  ASSERT_EQ(::stat(keyFile_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_size, static_cast<off_t>(CDataProtection::kKeyBytes));
  EXPECT_EQ(std::distance(fs::directory_iterator(keyFile_.parent_path()), {}), 1);
}

struct Tampering {
  const char* what;
  std::function<void(Bytes&)> change;
};

TEST_F(DataProtectionTest, ChangedOrShortenedValuesUnprotectToNothing) {
  const Bytes stored = protectedPassword();
  // "only nonce and tag" has the length of a protected empty value, so its length alone cannot get
  // it refused; the next row is one byte shorter.
  const std::vector<Tampering> tamperings = {
      {"nonce byte flipped", [](Bytes& v) { v[0] ^= 0x01; }},
      {"tag byte flipped", [](Bytes& v) { v[CDataProtection::kNonceBytes] ^= 0x80; }},
      {"last byte flipped", [](Bytes& v) { v.back() ^= 0x10; }},
      {"last byte cut", [](Bytes& v) { v.pop_back(); }},
      {"byte added", [](Bytes& v) { v.push_back(0); }},
      {"only nonce and tag", [](Bytes& v) { v.resize(CDataProtection::kNonceBytes + 16); }},
      {"shorter than nonce and tag", [](Bytes& v) { v.resize(CDataProtection::kNonceBytes + 15); }},
      {"shorter than a nonce", [](Bytes& v) { v.resize(CDataProtection::kNonceBytes - 1); }},
      {"empty", [](Bytes& v) { v.clear(); }},
  };
  for (const Tampering& tampering : tamperings) {
    // A fresh copy for each row, so that the changes do not add up.
    Bytes changed = stored;
    tampering.change(changed);
    EXPECT_FALSE(protection_.unprotect(changed)) << tampering.what;
  }
  // The untouched value still works, so the refusals above came from the changes and not from a
  // lost key.
  EXPECT_EQ(protection_.unprotect(stored), password_);
}

TEST_F(DataProtectionTest, ValueOfAnotherKeyUnprotectsToNothing) {
  const testing::TemporaryFolder otherUser;
  const CDataProtection other(otherUser.path() / "secret.key");
  const Bytes foreign = *other.protect(password_);
  protectedPassword();  // our own key exists too
  EXPECT_FALSE(protection_.unprotect(foreign));
}

TEST_F(DataProtectionTest, KeyFileOthersMayUseIsRefusedAndKept) {
  const Bytes stored = protectedPassword();
  const std::string key = contentOf(keyFile_);
  // Each mode adds read or write permission for the group, for others or for both. protect() must
  // not answer by making a new key, as values stored under the old one could then no longer be
  // read.
  for (const mode_t mode : {0640u, 0604u, 0644u, 0620u, 0602u, 0660u}) {
    ASSERT_EQ(::chmod(keyFile_.c_str(), mode), 0);
    EXPECT_FALSE(protection_.unprotect(stored)) << std::oct << mode;
    EXPECT_FALSE(protection_.protect(password_)) << std::oct << mode;
    EXPECT_EQ(contentOf(keyFile_), key) << std::oct << mode;
  }
  ASSERT_EQ(::chmod(keyFile_.c_str(), 0600), 0);
  EXPECT_EQ(protection_.unprotect(stored), password_);
}

TEST_F(DataProtectionTest, KeyFileOfTheWrongSizeALinkOrAFifoIsRefused) {
  const Bytes stored = protectedPassword();
  const fs::path realKey = folder_.path() / "real.key";
  // The real key is moved with its content and mode intact, so the link is the only reason to
  // refuse it.
  fs::rename(keyFile_, realKey);

  fs::create_symlink(realKey, keyFile_);
  EXPECT_FALSE(protection_.unprotect(stored));
  fs::remove(keyFile_);

  // One byte short of a key; the mode is set to 0600 next so that only the size is wrong.
  folder_.write("pocketeye/secret.key", contentOf(realKey).substr(1));
  ::chmod(keyFile_.c_str(), 0600);
  EXPECT_FALSE(protection_.unprotect(stored));
  EXPECT_FALSE(protection_.protect(password_));
  EXPECT_NE(protection_.keyProblem().find("is refused as the key"), std::string::npos);
  fs::remove(keyFile_);

  // Refused at once: nothing waits for a writer of the FIFO.
  ASSERT_EQ(::mkfifo(keyFile_.c_str(), 0600), 0);
  EXPECT_FALSE(protection_.unprotect(stored));
  EXPECT_FALSE(protection_.protect(password_));
}

TEST_F(DataProtectionTest, ProcessesMakingTheKeyAtOnceEndWithOneKey) {
  constexpr int kMakers = 8;
  std::vector<std::optional<Bytes>> stored(kMakers);
  // Holds the threads until all eight have their own object, so that their first protect() calls
  // compete to make the key. Each thread writes only its own element of the vector, which needs no
  // lock.
  std::latch start(kMakers);
  std::vector<std::thread> makers;
  for (int i = 0; i < kMakers; ++i) {
    makers.emplace_back([&, i] {
      const CDataProtection own(keyFile_);
      start.arrive_and_wait();
      stored[static_cast<std::size_t>(i)] = own.protect(password_);
    });
  }
  for (std::thread& maker : makers)
    maker.join();

  for (const auto& value : stored) {
    ASSERT_TRUE(value);
    // A maker that had used a key other than the one left in the file would fail here.
    EXPECT_EQ(protection_.unprotect(*value), password_);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(keyFile_.parent_path()), {}), 1);
}

}  // namespace
}  // namespace pocketeye
