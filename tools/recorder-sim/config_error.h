#pragma once

#include <stdexcept>

namespace pocketeye::recorder_sim {

// A configuration that cannot be used; the message names the file or key at fault.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pocketeye::recorder_sim
