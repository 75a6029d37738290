#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pocketeye {

// Protects a secret (the stored password) for the current user: enciphered and authenticated
// with libsodium's crypto_secretbox under a random key of the user's own, kept in a file only
// the user can read. A protected value is the 24-byte nonce followed by the ciphertext.
class CDataProtection {
 public:
  static constexpr const char* kKeyFileName = "secret.key";
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kNonceBytes = 24;
  static constexpr std::size_t kTagBytes = 16;

  explicit CDataProtection(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

  // secret.key in the state folder found at the time of the call.
  static CDataProtection forCurrentUser();

  // Makes the key on first use. Nothing when no key can be made or the key file is refused:
  // not a regular file of this user, readable or writable by anyone else, or not 32 bytes.
  std::optional<std::vector<uint8_t>> protect(std::span<const uint8_t> secret) const;

  // Nothing for a value that was changed, cut short or protected under another key, and when
  // there is no usable key; never bytes that were not protected.
  std::optional<std::vector<uint8_t>> unprotect(std::span<const uint8_t> stored) const;

  // True once something stands at the key file's place (a key, or a file refused as one):
  // this user has protected a secret here before.
  bool hasKey() const;

  // Why no secret can be protected now, in words for the user; empty when one can.
  std::string keyProblem() const;

 private:
  std::filesystem::path keyFile_;
};

}  // namespace pocketeye
