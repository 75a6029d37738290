/*
 * Enciphers and opens secrets under the key in one file. protect reads the key, making it if it is
 * missing, while unprotect only reads it, since a new key could not open what was stored before.
 * Both read the file anew on each call into a buffer that is wiped on return, so the object itself
 * holds only the path. A file that is refused is never replaced.
 */
#include "store/data_protection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "base/translation.h"
#include "store/registry_folder.h"
#include "store/state_folder.h"

namespace pocketeye {

namespace {

// libsodium reads and writes buffers sized by the class's constants, so a mismatch has to stop the
// build.
static_assert(CDataProtection::kKeyBytes == crypto_secretbox_KEYBYTES);
static_assert(CDataProtection::kNonceBytes == crypto_secretbox_NONCEBYTES);
static_assert(CDataProtection::kTagBytes == crypto_secretbox_MACBYTES);

constexpr mode_t kOthersMayUse = S_IRWXG | S_IRWXO;

// The key, wiped from memory when it goes.
class SecretKey {
 public:
  SecretKey() = default;
  // A plain memset just before the memory goes may be optimised away; sodium_memzero is not.
  ~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;

  unsigned char* data() { return bytes_.data(); }
  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::array<unsigned char, CDataProtection::kKeyBytes> bytes_{};
};

bool sodiumReady() {
  // sodium_init returns 1 when the library was already started, so only a negative result is a
  // failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// One permission bit for group or others is enough to refuse the file: 0600 passes, 0640 does not.
bool isTrustworthy(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & kOthersMayUse) == 0 &&
         status.st_size == static_cast<off_t>(CDataProtection::kKeyBytes);
}

// A read may return fewer bytes than asked for, so it goes on until the size is reached; an
// earlier end of file is a failure.
bool readExactly(int descriptor, unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::read(descriptor, out + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

enum class KeyStatus { kRead, kMissing, kRefused };

KeyStatus readKey(const std::filesystem::path& file, SecretKey& key) {
  // Without waiting, should a FIFO stand there: it is refused like any file that is no key.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Only ENOENT counts as missing. A symbolic link fails to open under O_NOFOLLOW and is refused,
  // even when it points nowhere.
  if (descriptor < 0) return errno == ENOENT ? KeyStatus::kMissing : KeyStatus::kRefused;
  struct stat status {};
  // The checks are made on the open descriptor, so they hold for the very file that is read, even
  // if the name is given to another meanwhile.
  const bool read = ::fstat(descriptor, &status) == 0 && isTrustworthy(status) &&
                    readExactly(descriptor, key.data(), CDataProtection::kKeyBytes);
  ::close(descriptor);
  return read ? KeyStatus::kRead : KeyStatus::kRefused;
}

// Reads the key, making it when there is none yet; when two processes make it at once, both
// end up with the one that got the name first.
bool readOrMakeKey(const std::filesystem::path& file, SecretKey& key) {
  const KeyStatus status = readKey(file, key);
  if (status != KeyStatus::kMissing) return status == KeyStatus::kRead;
  auto folder = CRegistryFolder::open(file.parent_path());
  if (!folder) return false;
  SecretKey fresh;
  randombytes_buf(fresh.data(), CDataProtection::kKeyBytes);
  if (folder->createFile(file.filename().string(), fresh.text()) ==
      CRegistryFolder::CreateResult::kFailed) {
    return false;
  }
  // The file decides, not the fresh key: another process may have put its own there first, and a
  // value protected under the losing key could not be opened later.
  return readKey(file, key) == KeyStatus::kRead;
}

}  // namespace

CDataProtection CDataProtection::forCurrentUser() {
  return CDataProtection(stateFolder() / kKeyFileName);
}

std::optional<std::vector<uint8_t>> CDataProtection::protect(
    std::span<const uint8_t> secret) const {
  SecretKey key;
  if (!sodiumReady() || !readOrMakeKey(keyFile_, key)) return std::nullopt;
  // A 10-byte secret takes 24 + 16 + 10 = 50 bytes.
  std::vector<uint8_t> stored(kNonceBytes + kTagBytes + secret.size());
  // This must come before the cipher call, which reads the nonce from here. A nonce must not
  // repeat under one key, and 24 random bytes make that negligibly rare.
  randombytes_buf(stored.data(), kNonceBytes);
  crypto_secretbox_easy(stored.data() + kNonceBytes, secret.data(), secret.size(), stored.data(),
                        key.data());
  return stored;
}

std::optional<std::vector<uint8_t>> CDataProtection::unprotect(
    std::span<const uint8_t> stored) const {
  // Keeps the subtractions below from wrapping around; exactly 40 bytes is allowed and holds an
  // empty secret.
  if (stored.size() < kNonceBytes + kTagBytes) return std::nullopt;
  SecretKey key;
  if (!sodiumReady() || readKey(keyFile_, key) != KeyStatus::kRead) return std::nullopt;
  std::vector<uint8_t> secret(stored.size() - kNonceBytes - kTagBytes);
  if (crypto_secretbox_open_easy(secret.data(), stored.data() + kNonceBytes,
                                 stored.size() - kNonceBytes, stored.data(), key.data()) != 0) {
    return std::nullopt;
  }
  return secret;
}

// Makes no key itself; the text for a missing one suits a call after protect has tried.
std::string CDataProtection::keyProblem() const {
  SecretKey key;
  if (!sodiumReady()) return tr("libsodium cannot start");
  switch (readKey(keyFile_, key)) {
    case KeyStatus::kRead:
      return {};
    case KeyStatus::kMissing:
      return trf("no key file could be made at {0}", keyFile_.string());
    case KeyStatus::kRefused:
      break;
  }
  return trf(
      "{0} is refused as the key: it must be a regular file of 32 bytes that this user owns and "
      "no one else may read or write",
      keyFile_.string());
}

bool CDataProtection::hasKey() const {
  // The link itself is looked at, so a dangling one counts as present, and so does a place that
  // cannot be examined.
  std::error_code ignored;
  return std::filesystem::symlink_status(keyFile_, ignored).type() !=
         std::filesystem::file_type::not_found;
}

}  // namespace pocketeye
