/*
 * Builds a Failure from its number, description and source, moving both texts in.
 */
#include "app/Failure.h"

namespace kst {

Failure MakeFailure(long number, std::string description, std::string source) {
  return Failure{number, std::move(description), std::move(source)};
}

}  // namespace kst
