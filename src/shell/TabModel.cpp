/*
 * Keeps one caption per tab in a vector whose size is the tab count, alongside the 1-based
 * selected position and the 0-based active view. Every write checks its position first. On failure
 * it returns the same out-of-range failure and changes nothing. On success it tells observers
 * after the state has changed, so they read the new values.
 */
#include "shell/TabModel.h"

namespace kst {

namespace {
// The one failure every rejected call returns, whatever bound it broke.
Failure OutOfRange() { return MakeFailure(err::kInvalidCall, "El índice está fuera del intervalo", "BotonesWeb"); }
}  // namespace

// One empty caption, so Count() starts at 1.
TabModel::TabModel() : captions_(1) {}

Result<std::string> TabModel::Caption(int position) const {
  if (position < 1 || position > Count()) return OutOfRange();
  return captions_[static_cast<std::size_t>(position - 1)];
}

Status TabModel::Append() {
  if (Count() >= kMaxTabs) return OutOfRange();
  captions_.emplace_back();
  const int position = Count();
  Tell([&](Observer& o) { o.TabAppended(position); });
  return {};
}

Status TabModel::Remove(int position) {
  // Removing the only tab fails, so Count() never drops below 1.
  if (position < 1 || position > Count() || Count() == 1) return OutOfRange();
  captions_.erase(captions_.begin() + (position - 1));
  Tell([&](Observer& o) { o.TabRemoved(position); });
  // Example: with 3 tabs and tab 3 selected, removing tab 2 leaves 2 tabs. The selection becomes 2
  // and is told after TabRemoved. When the selection still fits, it keeps its number and no
  // SelectionChanged is sent.
  if (selected_ > Count()) {
    selected_ = Count();
    const int s = selected_;
    Tell([&](Observer& o) { o.SelectionChanged(s); });
  }
  return {};
}

Status TabModel::SetCaption(int position, const std::string& caption) {
  if (position < 1 || position > Count()) return OutOfRange();
  captions_[static_cast<std::size_t>(position - 1)] = caption;
  Tell([&](Observer& o) { o.CaptionChanged(position, caption); });
  return {};
}

Status TabModel::Select(int position) {
  if (position < 1 || position > Count()) return OutOfRange();
  // Selecting the current tab again sends nothing.
  if (selected_ == position) return {};
  selected_ = position;
  Tell([&](Observer& o) { o.SelectionChanged(position); });
  return {};
}

Status TabModel::SetActive(int index) {
  // Checked against kMaxTabs, not Count(), so the index may name a view whose tab does not exist
  // yet.
  if (index < 0 || index >= kMaxTabs) return OutOfRange();
  if (active_ == index) return {};
  active_ = index;
  Tell([&](Observer& o) { o.ActiveViewChanged(index); });
  return {};
}

void TabModel::SetWindowCaption(const std::string& caption) {
  windowCaption_ = caption;
  Tell([&](Observer& o) { o.WindowCaptionChanged(caption); });
}

Subscription TabModel::AddObserver(Observer& observer) {
  // The observer is captured by reference and must outlive the returned subscription.
  return observers_.Add([&observer](const std::function<void(Observer&)>& f) { f(observer); });
}

}  // namespace kst
