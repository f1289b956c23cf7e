// Runs a handler's steps the way every handler of the program works: a step that fails is skipped,
// the next one runs, and the last failure is kept for the report at the end.
#pragma once

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/Failure.h"

namespace kst {

class StepRunner {
 public:
  // For handlers whose failures are skipped and never reported: says so where the steps start.
  struct ReportsNothing {};
  StepRunner() = default;
  explicit StepRunner(ReportsNothing) noexcept : reportsNothing_(true) {}

  // Runs one step. f may return void, Status or Result<T>; a failure, or anything thrown, is kept.
  // Returns whether the step succeeded.
  template <class F>
  bool Step(F&& f) noexcept {
    try {
      using R = std::invoke_result_t<F>;
      if constexpr (std::is_void_v<R>) {
        f();
        return true;
      } else {
        auto r = f();
        if (r.ok()) return true;
        Keep(r.failure());
        return false;
      }
    } catch (...) {
      Keep(FromCurrentException());
      return false;
    }
  }

  // Runs a step that yields a value: the value, or nothing when the step failed.
  template <class F>
  auto Get(F&& f) noexcept -> std::optional<std::decay_t<decltype(*f())>> {
    try {
      auto r = f();
      if (r.ok()) return std::move(r).value();
      Keep(r.failure());
    } catch (...) {
      Keep(FromCurrentException());
    }
    return std::nullopt;
  }

  bool failed() const noexcept { return last_.has_value(); }
  const Failure& last() const {
    if (!last_) ProgrammingError("StepRunner::last() read when no step failed");
    return *last_;
  }
  void Clear() noexcept { last_.reset(); }
  void Keep(Failure f) noexcept;

  // The last failure's line for the error log (ErrorLine), empty when no step failed.
  std::string Compose(std::string_view origin) const;
  bool reportsNothing() const noexcept { return reportsNothing_; }

  static Failure FromCurrentException() noexcept;

 private:
  std::optional<Failure> last_;
  bool reportsNothing_ = false;
};

}  // namespace kst
