/*
 * Keeps a step's failure, turns the exception being handled into a Failure, and builds the
 * error-log line. Step and Get in the header call Keep and FromCurrentException from their catch
 * blocks.
 */
#include "core/StepRunner.h"

namespace kst {

void StepRunner::Keep(Failure f) noexcept {
  try {
    last_ = std::move(f);
  } catch (...) {
    // If the assignment throws, a bare out-of-memory failure is kept instead, so failed() still
    // reports that a step failed.
    last_.reset();
    last_.emplace();
    last_->number = err::kOutOfMemory;
  }
}

std::string StepRunner::Compose(std::string_view origin) const {
  return last_ ? ErrorLine(*last_, origin) : std::string();
}

Failure StepRunner::FromCurrentException() noexcept {
  try {
    // This rethrows the exception being handled, so it must only run inside a catch block.
    throw;
  } catch (const FailureError& e) {
    return e.failure();
  } catch (const std::bad_alloc&) {
    return StandardFailure(err::kOutOfMemory);
  } catch (const std::out_of_range& e) {
    return MakeFailure(err::kSubscriptOutOfRange,
                       std::string(err::TextOf(err::kSubscriptOutOfRange)) + ": " + e.what());
  } catch (const std::exception& e) {
    return MakeFailure(err::kInvalidCall, e.what());
  } catch (...) {
    return MakeFailure(err::kInvalidCall, std::string(err::kUnknownText));
  }
}

}  // namespace kst
