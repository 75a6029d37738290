#include "store/password_key_store.h"

#include "base/translation.h"
#include "store/secret_service.h"
#include "store/settings.h"

namespace pocketeye {

namespace {

std::optional<std::string> keyringTrouble(const KeyringOutcome& keyring) {
  switch (keyring.status) {
    case KeyringOutcome::Status::kLocked:
      return std::string(tr("the keyring stayed locked"));
    case KeyringOutcome::Status::kFailed:
      return trf("the keyring failed: {0}", keyring.detail);
    case KeyringOutcome::Status::kDone:
    case KeyringOutcome::Status::kNoService:
      break;
  }
  return std::nullopt;
}

}  // namespace

CPasswordKeyStore::Found CPasswordKeyStore::find() const {
  if (std::optional<std::string> set = settings_.value(Settings::kPasswordKey);
      set && !set->empty())
    return {std::move(set), std::nullopt};
  if (given_) return {given_, std::nullopt};
  CSecretService::Key stored = CSecretService::passwordKey();
  if (stored.key) return {std::move(stored.key), std::nullopt};
  const std::optional<std::string> trouble = keyringTrouble(stored.outcome);
  if (!trouble) return {};
  return {std::nullopt,
          trf("The password key could not be read from the keyring ({0}).", *trouble)};
}

CPasswordKeyStore::Kept CPasswordKeyStore::keep(const std::string& key) {
  given_ = key;
  const KeyringOutcome keyring = CSecretService::storePasswordKey(key);
  if (keyring.done()) return {true, std::nullopt};
  const std::optional<std::string> trouble = keyringTrouble(keyring);
  const std::string file = settings_.source().string();
  if (!settings_.writeValue(Settings::kPasswordKey, key)) {
    return {false, trouble ? trf("The password key could not be kept in the keyring ({0}) nor in "
                                 "{1}: it is used until the program ends.",
                                 *trouble, file)
                           : trf("The password key could not be kept in {0}: it is used until "
                                 "the program ends.",
                                 file)};
  }
  if (!trouble) return {true, std::nullopt};
  return {true, trf("The keyring did not take the password key ({0}). It is kept in {1} instead, "
                    "readable by you only.",
                    *trouble, file)};
}

}  // namespace pocketeye
