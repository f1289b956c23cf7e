/*
 * Keeps a list view in step with the browser state's status texts. Load and refresh copy them all;
 * while following, each log change asks for one scheduled update, which appends only the slots
 * past listed_, or clears the list first when the log was emptied meanwhile.
 */
#include "tools/EventsViewer.h"

#include <algorithm>
#include <vector>

namespace kst {

void EventsViewer::OnLoad() {
  searchPosition_ = 0;
  view_.SetCaption(kEventsViewerCaption);
  Fill();
}

void EventsViewer::OnRefresh() {
  searchPosition_ = 0;
  view_.ClearItems();
  Fill();
}

int EventsViewer::LoggedCount() const {
  // Clamped so the copies never run past the vector: a count of 5 with 3 slots gives 3, and -1
  // gives 0.
  return std::clamp<int>(state_.statusTextCount, 0, static_cast<int>(state_.statusTexts.size()));
}

void EventsViewer::Fill() {
  const int count = LoggedCount();
  std::vector<std::string> labels(state_.statusTexts.begin(), state_.statusTexts.begin() + count);
  view_.AddItems(labels);
  listed_ = count;
  // The snapshot already shows the emptied log, so the next update must not clear it again.
  emptiedSinceUpdate_ = false;
}

void EventsViewer::OnFollowChanged(bool on) {
  if (on == following()) return;
  if (!on) {
    follow_.Reset();
    return;
  }
  // Whatever arrived while the list was a snapshot is read first, so nothing is missed.
  OnRefresh();
  follow_ = state_.statusTextsChanged.Add([this](StatusLogChange change) { OnLogChanged(change); });
}

void EventsViewer::OnLogChanged(StatusLogChange change) {
  if (change == StatusLogChange::Emptied) emptiedSinceUpdate_ = true;
  // Changes that arrive before the update runs share one scheduled update.
  if (updateScheduled_) return;
  updateScheduled_ = true;
  view_.ScheduleUpdate();
}

void EventsViewer::OnUpdateDue() {
  updateScheduled_ = false;
  if (!following()) return;
  if (emptiedSinceUpdate_) {
    // A new page (or the wrap) emptied the log: the list starts again with it, and so does the search.
    emptiedSinceUpdate_ = false;
    view_.ClearItems();
    listed_ = 0;
    searchPosition_ = 0;
  }
  const int count = LoggedCount();
  // Example: listed_ 4 and count 7 append slots 4 to 6; a log that shrank without being emptied
  // leaves the list untouched.
  if (count <= listed_) return;
  std::vector<std::string> labels(state_.statusTexts.begin() + listed_, state_.statusTexts.begin() + count);
  view_.AddItems(labels);
  listed_ = count;
}

void EventsViewer::OnSearch() {
  SearchAround(view_.SearchBox(), messages_, searchPosition_, [this](int after, const std::string& text) {
    auto hit = NextItemWith(text, view_.ItemCount(), after, [this](int i) { return view_.ItemLabel(i); });
    if (hit) {
      // Hits are 1-based; the view's items are 0-based.
      view_.SelectItem(*hit - 1);
      view_.FocusList();
      view_.SearchBox().SetFocus();
      hit = std::min(*hit, 32767);  // the position is kept in 16 bits
    }
    return hit;
  });
}

void EventsViewer::OnSearchKeyDown(int keyCode) {
  if (keyCode != 13) return;
  RememberSearch(view_.SearchBox());
  OnSearch();
}

void EventsViewer::OnResize(int innerWidth, int innerHeight, bool minimized) {
  if (auto place = PlaceBelowButtons(innerWidth, innerHeight, view_.ButtonHeight(), minimized))
    view_.PlaceList(place->left, place->top, place->width, place->height);
}

}  // namespace kst
