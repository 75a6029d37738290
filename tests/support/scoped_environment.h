#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace pocketeye::testing {

// Environment variables set (or, given no value, removed) for the object's life; each is put
// back as it was when the object goes.
class ScopedEnvironment {
 public:
  using Change = std::pair<std::string, std::optional<std::string>>;

  explicit ScopedEnvironment(std::initializer_list<Change> changes) {
    for (const auto& [name, value] : changes) {
      const char* before = std::getenv(name.c_str());
      before_[name] = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
      put(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : before_)
      put(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

  std::map<std::string, std::optional<std::string>> before_;
};

}  // namespace pocketeye::testing
