#include "settings/server_list.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "base/translation.h"
#include "base/utf8.h"
#include "store/data_protection.h"
#include "store/registry.h"
#include "store/state_folder.h"

namespace pocketeye {

namespace {

const RegistryPath kLiveViewPath = {"SOFTWARE", "ZAVOIP", "LiveView"};
constexpr std::string_view kServerKey = "Server";
constexpr std::string_view kServerCount = "ServerCount";
constexpr std::string_view kEntryKeyPrefix = "Srv";
constexpr std::size_t kEntryNumberDigits = 4;  // "Srv%04d"

constexpr std::string_view kAddress = "Address";
constexpr std::string_view kPort = "Port";
constexpr std::string_view kUserName = "DefaultUserName";
constexpr std::string_view kSavePassword = "SavePassword";
constexpr std::string_view kPassword = "DefaultPassword";
constexpr std::string_view kLastTick = "LastRefTime";
constexpr std::string_view kLastTime = "LastRefSystemTime";

// The buffer a text value is read into, in characters with every terminating zero.
constexpr std::size_t kMaxTextCharacters = 256;
constexpr int kTimeFieldCount = 6;

std::string entryKeyName(uint32_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < kEntryNumberDigits) digits.insert(0, kEntryNumberDigits - digits.size(), '0');
  return std::string(kEntryKeyPrefix) + digits;
}

// The number of a subkey named as entryKeyName names it, compared as key names compare.
std::optional<uint32_t> entryNumberOf(const std::string& keyName) {
  if (keyName.size() <= kEntryKeyPrefix.size()) return std::nullopt;
  const char* digits = keyName.data() + kEntryKeyPrefix.size();
  const char* end = keyName.data() + keyName.size();
  uint32_t number = 0;
  const auto [stop, error] = std::from_chars(digits, end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  const bool sameName = !RegistryNameLess()(keyName, entryKeyName(number)) &&
                        !RegistryNameLess()(entryKeyName(number), keyName);
  if (!sameName) return std::nullopt;
  return number;
}

// The first string of a multi-string that would fit the original's buffer: stored, it ends
// with two zero characters, which an empty multi-string does not.
std::optional<std::string> readText(const CRegistryKey& key, std::string_view name) {
  const auto value = key.queryValue(name);
  const auto* strings = value ? std::get_if<RegistryMultiString>(&*value) : nullptr;
  if (strings == nullptr || strings->empty()) return std::nullopt;
  std::size_t characters = 1;  // the final empty string
  for (const std::string& text : *strings)
    characters += codePointCount(text) + 1;
  if (characters > kMaxTextCharacters) return std::nullopt;
  return strings->front();
}

std::optional<uint32_t> readDword(const CRegistryKey& key, std::string_view name) {
  const auto value = key.queryValue(name);
  const auto* number = value ? std::get_if<uint32_t>(&*value) : nullptr;
  if (number == nullptr) return std::nullopt;
  return *number;
}

// Reads "%d,%d,%d,%d,%d,%d" as the C library would: blanks before a number and a sign are
// allowed, text after the sixth number is ignored.
std::optional<int> readTimeField(std::string_view& text) {
  const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  if (text.front() == '+') text.remove_prefix(1);
  int number = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
  return number;
}

LocalTime parseTime(std::string_view text) {
  int fields[kTimeFieldCount] = {};
  for (int i = 0; i < kTimeFieldCount; ++i) {
    if (i > 0) {
      if (text.empty() || text.front() != ',') return {};
      text.remove_prefix(1);
    }
    const auto field = readTimeField(text);
    if (!field) return {};
    fields[i] = *field;
  }
  LocalTime time;
  time.year = static_cast<uint16_t>(fields[0]);
  time.month = static_cast<uint16_t>(fields[1]);
  time.day = static_cast<uint16_t>(fields[2]);
  time.hour = static_cast<uint16_t>(fields[3]);
  time.minute = static_cast<uint16_t>(fields[4]);
  time.second = static_cast<uint16_t>(fields[5]);
  return time;
}

std::string formatTime(const LocalTime& time) {
  return std::to_string(time.year) + "," + std::to_string(time.month) + "," +
         std::to_string(time.day) + "," + std::to_string(time.hour) + "," +
         std::to_string(time.minute) + "," + std::to_string(time.second);
}

// Protected as this program stores it; none when the registry holds no password for the entry
// (the keyring then has it, if anyone does). A value that does not unprotect gives an empty
// password, never a wrong one. The text that earlier versions stored is read only until the
// first protected password is stored here (the user then has a key), and the next save
// stores it protected: afterwards a text in its place, which anyone who can write the file
// could have put there to choose the password sent, is ignored.
std::optional<std::string> readPassword(const CRegistryKey& key,
                                        const CDataProtection& protection) {
  const auto value = key.queryValue(kPassword);
  if (!value) return std::nullopt;
  if (const auto* stored = std::get_if<RegistryBinary>(&*value)) {
    const auto secret = protection.unprotect(*stored);
    return secret ? std::string(secret->begin(), secret->end()) : std::string();
  }
  if (protection.hasKey()) return std::string();
  return readText(key, kPassword).value_or("");
}

struct ReadEntry {
  ServerEntry entry;
  bool passwordInKeyring = false;  // it saves its password, and the registry holds none
};

ReadEntry readEntry(const CRegistryKey& key, const CDataProtection& protection) {
  ReadEntry read;
  ServerEntry& entry = read.entry;
  entry.address = readText(key, kAddress).value_or(entry.address);
  entry.port = static_cast<int>(readDword(key, kPort).value_or(0));
  entry.userName = readText(key, kUserName).value_or(entry.userName);
  entry.savePassword = readDword(key, kSavePassword).value_or(0) != 0;
  if (entry.savePassword) {
    std::optional<std::string> password = readPassword(key, protection);
    read.passwordInKeyring = !password;
    entry.password = std::move(password).value_or("");
  }
  entry.lastTick = readDword(key, kLastTick).value_or(entry.lastTick);
  if (const auto time = readText(key, kLastTime)) entry.lastTime = parseTime(*time);
  return read;
}

// False when the password was to be protected here and could not be.
bool writeEntry(CRegistryKey& key, const ServerEntry& entry, const CDataProtection& protection,
                bool protectPassword) {
  key.setValue(kAddress, RegistryMultiString{entry.address});
  key.setValue(kPort, static_cast<uint32_t>(entry.port));
  key.setValue(kUserName, RegistryMultiString{entry.userName});
  key.setValue(kSavePassword, uint32_t{entry.savePassword ? 1u : 0u});
  bool passwordStored = true;
  if (protectPassword) {
    const std::string_view password = entry.password;
    const auto bytes =
        std::span(reinterpret_cast<const uint8_t*>(password.data()), password.size());
    // Without a usable key the password is not stored at all rather than stored readable.
    auto stored = protection.protect(bytes);
    passwordStored = stored.has_value();
    if (stored) key.setValue(kPassword, std::move(*stored));
  }
  key.setValue(kLastTick, entry.lastTick);
  key.setValue(kLastTime, RegistryMultiString{formatTime(entry.lastTime)});
  return passwordStored;
}

PasswordOwner ownerOf(const ServerEntry& entry) {
  return {entry.address, entry.port, entry.userName};
}

std::optional<std::string> loadNotice(const KeyringOutcome& keyring, bool withheld) {
  if (withheld) {
    return tr(
        "The keyring stayed locked, so the remembered password could not be read. Type it in to "
        "log in.");
  }
  if (keyring.status != KeyringOutcome::Status::kFailed) return std::nullopt;
  return trf(
      "The keyring could not be read ({0}), so the remembered password is missing. Type it in to "
      "log in.",
      keyring.detail);
}

std::string saveNotice(const KeyringOutcome& keyring) {
  const std::string why =
      keyring.status == KeyringOutcome::Status::kLocked ? tr("it stayed locked") : keyring.detail;
  return trf("The keyring did not take the password ({0}). It is kept enciphered in {1} instead.",
             why, CRegistry::defaultFile().string());
}

auto sortKey(const LocalTime& time) {
  return std::tie(time.year, time.month, time.day, time.hour, time.minute, time.second,
                  time.milliseconds);
}

bool isSameServer(const ServerEntry& left, const ServerEntry& right) {
  return left.address == right.address && left.port == right.port &&
         left.userName == right.userName;
}

}  // namespace

const std::vector<ServerEntry>& ServerList::loadServerList() {
  entries_.clear();
  inKeyring_.clear();
  keyringNotice_.reset();
  moveStateFromConfigFolder();
  const CRegistry registry = CRegistry::load();
  RegistryPath serverPath = kLiveViewPath;
  serverPath.push_back(kServerKey);
  const auto server = registry.openKey(serverPath);
  if (!server) return entries_;
  const auto count = readDword(*server, kServerCount);
  if (!count) return entries_;

  // The subkeys that exist, in number order: the same entries as opening "Srv%04d" for every
  // number below the count, without trying four thousand million numbers for a wild count.
  std::vector<std::pair<uint32_t, std::string>> numbered;
  for (const std::string& name : server->subkeyNames()) {
    const auto number = entryNumberOf(name);
    if (number && *number < *count) numbered.emplace_back(*number, name);
  }
  std::sort(numbered.begin(), numbered.end());

  const CDataProtection protection = CDataProtection::forCurrentUser();
  std::vector<ReadEntry> read;
  for (const auto& numberAndName : numbered) {
    if (const auto entryKey = server->openSubkey(numberAndName.second))
      read.push_back(readEntry(*entryKey, protection));
  }
  std::vector<bool> needed;
  for (ReadEntry& one : read) {
    entries_.push_back(std::move(one.entry));
    needed.push_back(one.passwordInKeyring);
  }
  takePasswordsFromKeyring(needed);
  sort();
  return entries_;
}

Failure ServerList::saveServerList() {
  moveStateFromConfigFolder();
  keyringNotice_.reset();
  CRegistry registry = CRegistry::load();
  const std::string listStep =
      trf("store the list of recent recorders in {0}", registry.file().string());
  auto liveView = registry.createKey(kLiveViewPath);
  if (!liveView)
    return Failure::of(Failure::Kind::kLocal, listStep, tr("the registry refused its keys"));
  liveView->deleteSubkeyTree(kServerKey);
  auto server = liveView->createSubkey(kServerKey);
  if (!server)
    return Failure::of(Failure::Kind::kLocal, listStep, tr("the registry refused its keys"));
  server->setValue(kServerCount, static_cast<uint32_t>(entries_.size()));

  const CDataProtection protection = CDataProtection::forCurrentUser();
  KeyringOutcome keyring;  // how the keyring fared in this save so far
  Failure passwordFailure;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto entryKey = server->createSubkey(entryKeyName(static_cast<uint32_t>(i)));
    if (!entryKey) break;
    const ServerEntry& entry = entries_[i];
    const bool protectHere = entry.savePassword && !passwordGoesToKeyring(entry, keyring);
    if (!writeEntry(*entryKey, entry, protection, protectHere) && passwordFailure.empty()) {
      passwordFailure =
          Failure::of(Failure::Kind::kLocal,
                      trf("store the password of {0} at {1}", entry.userName, entry.address),
                      trf("{0}; the recorder is remembered without it", protection.keyProblem()));
    }
  }
  forgetOtherPasswords(keyring);
  errno = 0;
  if (!registry.save()) {
    // The failed step of the save left its errno; nothing since has changed it.
    const int error = errno;
    Failure failure =
        Failure::of(Failure::Kind::kLocal, listStep,
                    error != 0 ? std::strerror(error) : tr("it could not be written"));
    failure.systemError = error;
    return failure;
  }
  return passwordFailure;
}

// An entry the keyring has no password for saves none there: one it withheld at the load stays
// as it is, one whose password the user left empty has nothing to keep.
void ServerList::takePasswordsFromKeyring(const std::vector<bool>& needed) {
  if (std::ranges::find(needed, true) == needed.end()) return;
  const CSecretService::Passwords stored = CSecretService::passwords(true);
  for (const CSecretService::StoredPassword& item : stored.passwords) {
    if (item.password) inKeyring_.emplace(item.owner, *item.password);
  }
  bool withheld = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!needed[i]) continue;
    ServerEntry& entry = entries_[i];
    const auto found = inKeyring_.find(ownerOf(entry));
    if (found != inKeyring_.end()) {
      entry.password = found->second;
    } else if (stored.someLocked && CSecretService::holdsPassword(ownerOf(entry))) {
      entry.passwordWithheld = true;
      withheld = true;
    }
  }
  keyringNotice_ = loadNotice(stored.outcome, withheld);
}

// True when the keyring keeps the entry's password: it stores it now, or it has it already,
// or there is nothing to keep. After the keyring failed once in a save it is not asked again.
bool ServerList::passwordGoesToKeyring(const ServerEntry& entry, KeyringOutcome& keyring) {
  if (entry.passwordWithheld) return true;
  const PasswordOwner owner = ownerOf(entry);
  const auto held = inKeyring_.find(owner);
  if (entry.password.empty()) {
    if (held != inKeyring_.end()) CSecretService::clearPassword(owner);
    return true;
  }
  if (held != inKeyring_.end() && held->second == entry.password) return true;
  if (!keyring.done()) return false;
  keyring = CSecretService::storePassword(owner, entry.password);
  if (keyring.done()) {
    inKeyring_[owner] = entry.password;
    return true;
  }
  if (keyring.status != KeyringOutcome::Status::kNoService) keyringNotice_ = saveNotice(keyring);
  return false;
}

// The passwords of recorders that left the list, or no longer save theirs, go from the keyring.
void ServerList::forgetOtherPasswords(const KeyringOutcome& keyring) const {
  if (keyring.status == KeyringOutcome::Status::kNoService) return;
  std::set<PasswordOwner> kept;
  for (const ServerEntry& entry : entries_) {
    if (entry.savePassword) kept.insert(ownerOf(entry));
  }
  for (const CSecretService::StoredPassword& item : CSecretService::passwords(false).passwords) {
    if (!kept.contains(item.owner)) CSecretService::clearPassword(item.owner);
  }
}

void ServerList::recordServer(const ServerEntry& entry) {
  const auto same = std::find_if(entries_.begin(), entries_.end(),
                                 [&entry](const ServerEntry& e) { return isSameServer(e, entry); });
  if (same != entries_.end()) {
    *same = entry;
  } else {
    if (entries_.size() > kMaxEntries - 1) entries_.pop_back();
    entries_.push_back(entry);
  }
  sort();
}

void ServerList::sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const ServerEntry& left, const ServerEntry& right) {
                     return sortKey(left.lastTime) > sortKey(right.lastTime);
                   });
}

}  // namespace pocketeye
