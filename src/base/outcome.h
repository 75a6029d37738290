#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "base/failure.h"

namespace pocketeye {

// What an operation that can fail gives back: its value, or the Failure that says why there is
// none. The cause travels with the result, so that no caller reads it from somewhere else, where
// another request may have left its own.
template <typename T>
class [[nodiscard]] Outcome {
 public:
  // Implicit both ways, so that an operation returns either its value or its failure as it is.
  Outcome(T value) : state_(std::in_place_index<kValue>, std::move(value)) {}
  Outcome(Failure failure) : state_(std::in_place_index<kFailure>, std::move(failure)) {}

  bool ok() const { return state_.index() == kValue; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return std::get<kValue>(state_); }
  const T& value() const& { return std::get<kValue>(state_); }
  T&& value() && { return std::get<kValue>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Why there is no value; only when not ok().
  const Failure& failure() const& { return std::get<kFailure>(state_); }
  Failure&& failure() && { return std::get<kFailure>(std::move(state_)); }

 private:
  static constexpr std::size_t kValue = 0;
  static constexpr std::size_t kFailure = 1;

  std::variant<T, Failure> state_;
};

// An operation that has nothing to give but its success.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  // Success.
  Outcome() = default;
  Outcome(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }

  // Only when not ok().
  const Failure& failure() const& { return *failure_; }
  Failure&& failure() && { return std::move(*failure_); }

 private:
  std::optional<Failure> failure_;
};

}  // namespace pocketeye
