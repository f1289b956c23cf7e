// Failures as the handlers see them: a number, a description and the component that raised it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kst {

// A programmer's mistake (reading the failure of a success, say) stops the program at once with a
// message, in every build, instead of reading memory that holds nothing.
[[noreturn]] void ProgrammingError(const char* what) noexcept;

struct Failure {
  long number = 0;
  std::string description;
  std::string source;
};

// Error numbers in one fixed numbering, so that log lines read the same from one version to the next.
namespace err {
inline constexpr long kInvalidCall = 5;
inline constexpr long kOverflow = 6;
inline constexpr long kOutOfMemory = 7;
inline constexpr long kSubscriptOutOfRange = 9;
inline constexpr long kTypeMismatch = 13;
inline constexpr long kBadFileName = 52;
inline constexpr long kFileNotFound = 53;
inline constexpr long kPermissionDenied = 70;
inline constexpr long kPathAccess = 75;
inline constexpr long kNoObject = 91;
inline constexpr long kInvalidPropertyValue = 380;
inline constexpr long kMemberMissing = 438;
inline constexpr long kAutomation = -2147467259;  // unspecified failure of the web view
inline constexpr long kTimeout = -2147023436;     // the page did not answer in time

// The texts that go with a number wherever nothing more precise is said.
struct Text {
  long number;
  std::string_view text;
};
inline constexpr Text kTexts[] = {
    {kOverflow, "Desbordamiento"},
    {kOutOfMemory, "Memoria insuficiente"},
    {kSubscriptOutOfRange, "El subíndice está fuera del intervalo"},
    {kTypeMismatch, "No coinciden los tipos"},
    {kInvalidPropertyValue, "Valor de propiedad no válido"},
};
// The text of a failure nothing is known about (something thrown that is not an exception).
inline constexpr std::string_view kUnknownText = "Error desconocido";
// The text of `number` in kTexts; empty for a number that has none.
constexpr std::string_view TextOf(long number) {
  for (const Text& t : kTexts)
    if (t.number == number) return t.text;
  return {};
}
}  // namespace err

Failure MakeFailure(long number, std::string description, std::string source = "KestrunBrowser");
// A failure with its number's own text (err::kTexts).
Failure StandardFailure(long number, std::string source = "KestrunBrowser");

// The line the error log gets for a failure: "Error: " number " " description, then the handler's
// origin text (" Origen (Name): ") and the source.
std::string ErrorLine(const Failure& f, std::string_view origin);

// Thrown by code that wants a step to fail with a given number; StepRunner catches it.
class FailureError : public std::runtime_error {
 public:
  explicit FailureError(Failure f) : std::runtime_error(f.description), failure_(std::move(f)) {}
  const Failure& failure() const noexcept { return failure_; }

 private:
  Failure failure_;
};

// A value or the failure that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Failure f) : v_(std::in_place_index<1>, std::move(f)) {}    // NOLINT(google-explicit-constructor)

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  const T& value() const& { return Get(); }
  T& value() & { return const_cast<T&>(Get()); }
  T&& value() && { return std::move(const_cast<T&>(Get())); }
  const T& operator*() const& { return Get(); }
  const T* operator->() const { return &Get(); }

  const Failure& failure() const& {
    if (ok()) ProgrammingError("Result::failure() read on a success");
    return std::get<1>(v_);
  }
  T value_or(T fallback) const { return ok() ? std::get<0>(v_) : std::move(fallback); }

 private:
  const T& Get() const {
    if (!ok()) throw FailureError(std::get<1>(v_));
    return std::get<0>(v_);
  }
  std::variant<T, Failure> v_;
};

// Success or a failure, for operations without a value.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure f) : failure_(std::move(f)) {}  // NOLINT(google-explicit-constructor)
  static Status Ok() { return {}; }

  bool ok() const noexcept { return !failure_; }
  explicit operator bool() const noexcept { return ok(); }
  const Failure& failure() const {
    if (!failure_) ProgrammingError("Status::failure() read on a success");
    return *failure_;
  }

 private:
  std::optional<Failure> failure_;
};

// Unwraps a result inside a step: a failure becomes a FailureError that the StepRunner keeps.
template <class T>
T Must(Result<T> r) {
  return std::move(r).value();
}
inline void Must(const Status& s) {
  if (!s.ok()) throw FailureError(s.failure());
}

}  // namespace kst
