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
  return std::clamp<int>(state_.statusTextCount, 0, static_cast<int>(state_.statusTexts.size()));
}

void EventsViewer::Fill() {
  const int count = LoggedCount();
  std::vector<std::string> labels(state_.statusTexts.begin(), state_.statusTexts.begin() + count);
  view_.AddItems(labels);
  listed_ = count;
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
  if (count <= listed_) return;
  std::vector<std::string> labels(state_.statusTexts.begin() + listed_, state_.statusTexts.begin() + count);
  view_.AddItems(labels);
  listed_ = count;
}

void EventsViewer::OnSearch() {
  // At most two rounds: from after the last hit to the end, then once more from the first item.
  ComboBox& box = view_.SearchBox();
  for (;;) {
    RememberSearch(box);
    const int count = view_.ItemCount();
    if (searchPosition_ >= count) searchPosition_ = 0;
    const std::int16_t before = searchPosition_;
    const LabelMatcher wanted(box.Text());
    for (int i = searchPosition_ + 1; i <= count; ++i) {
      if (!wanted.FoundIn(view_.ItemLabel(i - 1))) continue;
      view_.SelectItem(i - 1);
      view_.FocusList();
      box.SetFocus();
      searchPosition_ = static_cast<std::int16_t>(std::min(i, 32767));
      break;
    }
    if (searchPosition_ != before) return;
    if (searchPosition_ != 0) {
      searchPosition_ = 0;
      continue;
    }
    messages_.Show(kNothingFoundMessage, MessageBox::Icon::None);
    return;
  }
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
