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

}  // namespace kst
