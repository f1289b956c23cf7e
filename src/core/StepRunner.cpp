#include "core/StepRunner.h"

namespace kst {

void StepRunner::Keep(Failure f) noexcept {
  try {
    last_ = std::move(f);
  } catch (...) {
    last_.reset();
    last_.emplace();
    last_->number = 7;
  }
}

std::string StepRunner::Compose(std::string_view origin) const {
  if (!last_) return {};
  std::string text = "Error: ";
  text += std::to_string(last_->number);
  text += " ";
  text += last_->description;
  text += origin;
  text += last_->source;
  return text;
}

Failure StepRunner::FromCurrentException() noexcept {
  try {
    throw;
  } catch (const FailureError& e) {
    return e.failure();
  } catch (const std::bad_alloc&) {
    return Failure{7, "Memoria insuficiente", "KestrunBrowser"};
  } catch (const std::out_of_range& e) {
    return Failure{9, std::string("El subíndice está fuera del intervalo: ") + e.what(), "KestrunBrowser"};
  } catch (const std::exception& e) {
    return Failure{err::kInvalidCall, e.what(), "KestrunBrowser"};
  } catch (...) {
    return Failure{err::kInvalidCall, "Error desconocido", "KestrunBrowser"};
  }
}

}  // namespace kst
