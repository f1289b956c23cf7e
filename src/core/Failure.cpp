/*
 * Builds failures and error log lines, and prints a message then aborts on programming errors.
 */
#include "core/Failure.h"

#include <cstdio>
#include <cstdlib>

namespace kst {

void ProgrammingError(const char* what) noexcept {
  std::fprintf(stderr, "kestrun: programming error: %s\n", what);
  std::abort();
}

Failure MakeFailure(long number, std::string description, std::string source) {
  return Failure{number, std::move(description), std::move(source)};
}

Failure StandardFailure(long number, std::string source) {
  // A number without an entry in err::kTexts gets an empty description.
  return Failure{number, std::string(err::TextOf(number)), std::move(source)};
}

std::string ErrorLine(const Failure& f, std::string_view origin) {
  std::string text = "Error: ";
  text += std::to_string(f.number);
  text += ' ';
  text += f.description;
  // Origin and source follow with no separator of their own, e.g. "Error: 6 Desbordamiento Origen
  // (X): KestrunBrowser".
  text += origin;
  text += f.source;
  return text;
}

}  // namespace kst
