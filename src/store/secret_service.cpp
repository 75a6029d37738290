#include "store/secret_service.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/log.h"

namespace pocketeye {

namespace {

constexpr const char* kPasswordSchemaName = "org.zavo.Pocketeye.Password";
constexpr const char* kPasswordKeySchemaName = "org.zavo.Pocketeye.PasswordKey";
constexpr const char* kSearchSchemaName = "org.zavo.Pocketeye";
constexpr const char* kApplicationAttribute = "application";
constexpr const char* kAddressAttribute = "address";
constexpr const char* kPortAttribute = "port";
constexpr const char* kUserAttribute = "user";
constexpr const char* kSettingAttribute = "setting";
constexpr const char* kPasswordKeySetting = "passwordKey";

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorDeleter>;

struct ObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename Object>
using Owned = std::unique_ptr<Object, ObjectDeleter>;

struct ValueDeleter {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Value = std::unique_ptr<SecretValue, ValueDeleter>;

struct ListDeleter {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ObjectList = std::unique_ptr<GList, ListDeleter>;

struct TableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Table = std::unique_ptr<GHashTable, TableDeleter>;

// The schemas' names go into the items (xdg:schema), as the desktop's keyring tools expect.
SecretSchema makeSchema(const char* name, SecretSchemaFlags flags,
                        std::initializer_list<const char*> attributes) {
  SecretSchema schema{};
  schema.name = name;
  schema.flags = flags;
  std::size_t index = 0;
  for (const char* attribute : attributes)
    schema.attributes[index++] = {attribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}

const SecretSchema* passwordSchema() {
  static const SecretSchema schema =
      makeSchema(kPasswordSchemaName, SECRET_SCHEMA_NONE,
                 {kApplicationAttribute, kAddressAttribute, kPortAttribute, kUserAttribute});
  return &schema;
}

const SecretSchema* passwordKeySchema() {
  static const SecretSchema schema = makeSchema(kPasswordKeySchemaName, SECRET_SCHEMA_NONE,
                                                {kApplicationAttribute, kSettingAttribute});
  return &schema;
}

// Searches match no schema name: a locked keyring shows its items' attributes only as hashes,
// which a search by value still finds but a check of the schema's name would drop.
const SecretSchema* searchSchema() {
  static const SecretSchema schema =
      makeSchema(kSearchSchemaName, SECRET_SCHEMA_DONT_MATCH_NAME,
                 {kApplicationAttribute, kAddressAttribute, kPortAttribute, kUserAttribute,
                  kSettingAttribute});
  return &schema;
}

class Attributes {
 public:
  Attributes() : table_(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free)) {
    add(kApplicationAttribute, CSecretService::kApplication);
  }

  Attributes& add(const char* name, const std::string& value) {
    g_hash_table_replace(table_.get(), g_strdup(name), g_strdup(value.c_str()));
    return *this;
  }

  GHashTable* table() const { return table_.get(); }

 private:
  Table table_;
};

Attributes ownerAttributes(const PasswordOwner& owner) {
  Attributes attributes;
  attributes.add(kAddressAttribute, owner.address)
      .add(kPortAttribute, std::to_string(owner.port))
      .add(kUserAttribute, owner.user);
  return attributes;
}

Attributes passwordKeyAttributes() {
  Attributes attributes;
  attributes.add(kSettingAttribute, kPasswordKeySetting);
  return attributes;
}

bool meansNoService(const GError& error) {
  if (error.domain == G_IO_ERROR) return error.code != G_IO_ERROR_TIMED_OUT;
  if (error.domain != G_DBUS_ERROR) return false;
  switch (error.code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
      return true;
    default:
      return false;
  }
}

void tellNoServiceOnce(const KeyringOutcome& outcome) {
  static std::atomic<bool> told{false};
  if (told.exchange(true)) return;
  logInfo("store", "no Secret Service on the session bus (", outcome.detail,
          "): secrets are kept in the client's own files instead");
}

KeyringOutcome outcomeOf(const GError& error) {
  KeyringOutcome outcome;
  outcome.detail = error.message != nullptr ? error.message : "";
  if (error.domain == SECRET_ERROR && error.code == SECRET_ERROR_IS_LOCKED) {
    outcome.status = KeyringOutcome::Status::kLocked;
  } else if (meansNoService(error)) {
    outcome.status = KeyringOutcome::Status::kNoService;
  } else {
    outcome.status = KeyringOutcome::Status::kFailed;
  }
  return outcome;
}

KeyringOutcome stayedLocked() {
  return {KeyringOutcome::Status::kLocked, "the keyring stayed locked"};
}

std::string attributeOf(GHashTable* attributes, const char* name) {
  const auto* value = static_cast<const char*>(g_hash_table_lookup(attributes, name));
  return value != nullptr ? value : "";
}

std::optional<std::string> secretOf(SecretRetrievable* item) {
  const Value value(secret_retrievable_retrieve_secret_sync(item, nullptr, nullptr));
  if (!value) return std::nullopt;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::string(bytes, length);
}

struct Search {
  KeyringOutcome outcome;
  ObjectList items;
};

Search search(const Attributes& attributes, bool unlock) {
  const auto flags = static_cast<SecretSearchFlags>(
      unlock ? SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS
             : SECRET_SEARCH_ALL);
  GError* raw = nullptr;
  ObjectList items(
      secret_password_searchv_sync(searchSchema(), attributes.table(), flags, nullptr, &raw));
  const Error error(raw);
  if (error) return {outcomeOf(*error), nullptr};
  return {{}, std::move(items)};
}

// A locked item shows hashes of its attributes only, under other names.
bool isHidden(GHashTable* attributes) {
  return g_hash_table_lookup(attributes, kApplicationAttribute) == nullptr;
}

// Storing into a locked keyring fails rather than asking to unlock it: the keyring is unlocked
// first, which lets the desktop ask the user.
KeyringOutcome unlockDefaultKeyring(SecretService* service) {
  GError* raw = nullptr;
  const Owned<SecretCollection> keyring(secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw));
  Error error(raw);
  if (error) return outcomeOf(*error);
  // Without a default keyring the store makes one, asking the user.
  if (!keyring || !secret_collection_get_locked(keyring.get())) return {};
  GList* objects = g_list_append(nullptr, keyring.get());
  GList* unlocked = nullptr;
  raw = nullptr;
  const int count = secret_service_unlock_sync(service, objects, nullptr, &unlocked, &raw);
  g_list_free(objects);
  g_list_free_full(unlocked, g_object_unref);
  error.reset(raw);
  if (error) return outcomeOf(*error);
  return count > 0 ? KeyringOutcome{} : stayedLocked();
}

KeyringOutcome store(const SecretSchema* schema, const Attributes& attributes,
                     const std::string& label, const std::string& secret) {
  GError* raw = nullptr;
  const Owned<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw));
  Error error(raw);
  if (error) return outcomeOf(*error);
  if (KeyringOutcome unlocked = unlockDefaultKeyring(service.get()); !unlocked.done())
    return unlocked;
  raw = nullptr;
  secret_password_storev_sync(schema, attributes.table(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                              secret.c_str(), nullptr, &raw);
  error.reset(raw);
  return error ? outcomeOf(*error) : KeyringOutcome{};
}

struct Presence {
  KeyringOutcome outcome;
  bool found = false;
};

CSecretService::Passwords readablePasswords(bool unlock) {
  Search found = search(Attributes(), unlock);
  CSecretService::Passwords result{std::move(found.outcome), {}, false};
  for (GList* item = found.items.get(); item != nullptr; item = item->next) {
    auto* retrievable = static_cast<SecretRetrievable*>(item->data);
    const Table attributes(secret_retrievable_get_attributes(retrievable));
    std::optional<std::string> secret;
    if (unlock && !isHidden(attributes.get())) secret = secretOf(retrievable);
    if (isHidden(attributes.get()) || (unlock && !secret)) {
      result.someLocked = true;
      continue;
    }
    if (attributeOf(attributes.get(), kAddressAttribute).empty()) continue;  // the key
    CSecretService::StoredPassword stored;
    stored.owner.address = attributeOf(attributes.get(), kAddressAttribute);
    stored.owner.port = std::atoi(attributeOf(attributes.get(), kPortAttribute).c_str());
    stored.owner.user = attributeOf(attributes.get(), kUserAttribute);
    stored.password = std::move(secret);
    result.passwords.push_back(std::move(stored));
  }
  if (result.someLocked && result.outcome.done()) result.outcome = stayedLocked();
  return result;
}

Presence presenceOf(const PasswordOwner& owner) {
  Search found = search(ownerAttributes(owner), false);
  return {std::move(found.outcome), found.items != nullptr};
}

CSecretService::Key storedPasswordKey() {
  Search found = search(passwordKeyAttributes(), true);
  CSecretService::Key result{std::move(found.outcome), std::nullopt};
  if (GList* first = found.items.get()) {
    result.key = secretOf(static_cast<SecretRetrievable*>(first->data));
    if (!result.key) result.outcome = stayedLocked();
  }
  return result;
}

KeyringOutcome cleared(const PasswordOwner& owner) {
  GError* raw = nullptr;
  secret_password_clearv_sync(passwordSchema(), ownerAttributes(owner).table(), nullptr, &raw);
  const Error error(raw);
  return error ? outcomeOf(*error) : KeyringOutcome{};
}

std::string passwordLabel(const PasswordOwner& owner) {
  return "ZAVO Pocketeye: " + owner.user + "@" + owner.address + ":" + std::to_string(owner.port);
}

const KeyringOutcome& outcomeOf(const KeyringOutcome& outcome) {
  return outcome;
}
const KeyringOutcome& outcomeOf(const CSecretService::Passwords& passwords) {
  return passwords.outcome;
}
const KeyringOutcome& outcomeOf(const CSecretService::Key& key) {
  return key.outcome;
}
const KeyringOutcome& outcomeOf(const Presence& presence) {
  return presence.outcome;
}

// libsecret keeps its connection to the keyring for the process, and does not see the keyring
// go and come back (its daemon restarted) without a main loop: a call that finds no keyring
// is tried once more on a fresh connection.
template <typename Call>
auto withFreshConnectionOnce(Call call) {
  auto result = call();
  if (outcomeOf(result).status != KeyringOutcome::Status::kNoService) return result;
  secret_service_disconnect();
  result = call();
  if (outcomeOf(result).status == KeyringOutcome::Status::kNoService)
    tellNoServiceOnce(outcomeOf(result));
  return result;
}

}  // namespace

CSecretService::Passwords CSecretService::passwords(bool unlock) {
  return withFreshConnectionOnce([unlock] { return readablePasswords(unlock); });
}

bool CSecretService::holdsPassword(const PasswordOwner& owner) {
  return withFreshConnectionOnce([&owner] { return presenceOf(owner); }).found;
}

KeyringOutcome CSecretService::storePassword(const PasswordOwner& owner,
                                             const std::string& password) {
  return withFreshConnectionOnce([&owner, &password] {
    return store(passwordSchema(), ownerAttributes(owner), passwordLabel(owner), password);
  });
}

KeyringOutcome CSecretService::clearPassword(const PasswordOwner& owner) {
  return withFreshConnectionOnce([&owner] { return cleared(owner); });
}

CSecretService::Key CSecretService::passwordKey() {
  return withFreshConnectionOnce([] { return storedPasswordKey(); });
}

KeyringOutcome CSecretService::storePasswordKey(const std::string& key) {
  return withFreshConnectionOnce([&key] {
    return store(passwordKeySchema(), passwordKeyAttributes(), "ZAVO Pocketeye: password key", key);
  });
}

}  // namespace pocketeye
