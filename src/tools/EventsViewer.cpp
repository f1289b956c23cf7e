#include "tools/EventsViewer.h"

#include <algorithm>
#include <vector>

#include "app/LowerCase.h"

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

void EventsViewer::Fill() {
  const int count = std::clamp<int>(state_.statusTextCount, 0, static_cast<int>(state_.statusTexts.size()));
  std::vector<std::string> labels(state_.statusTexts.begin(), state_.statusTexts.begin() + count);
  view_.AddItems(labels);
}

void EventsViewer::RememberSearch() {
  const std::string text = view_.SearchText();
  if (text.empty()) return;
  const int n = view_.SearchEntryCount();
  for (int i = 0; i < n; ++i)
    if (view_.SearchEntry(i) == text) return;
  view_.AddSearchEntry(text);
}

void EventsViewer::OnSearch() {
  // At most two rounds: from after the last hit to the end, then once more from the first item.
  for (;;) {
    RememberSearch();
    const int count = view_.ItemCount();
    if (searchPosition_ >= count) searchPosition_ = 0;
    const std::int16_t before = searchPosition_;
    const std::string wanted = LowerCase(view_.SearchText());
    for (int i = searchPosition_ + 1; i <= count; ++i) {
      if (LowerCase(view_.ItemLabel(i - 1)).find(wanted) == std::string::npos) continue;
      view_.SelectItem(i - 1);
      view_.FocusList();
      view_.FocusSearch();
      searchPosition_ = static_cast<std::int16_t>(std::min(i, 32767));
      break;
    }
    if (searchPosition_ != before) return;
    if (searchPosition_ != 0) {
      searchPosition_ = 0;
      continue;
    }
    messages_.Show(kNoMatchesMessage, MessageBox::Icon::None);
    return;
  }
}

void EventsViewer::OnSearchKeyDown(int keyCode) {
  if (keyCode != 13) return;
  RememberSearch();
  OnSearch();
}

void EventsViewer::OnResize(int innerWidth, int innerHeight, bool minimized) {
  const int h = kEventsButtonHeight;
  if (innerHeight - h > 0 && !minimized) view_.PlaceList(0, h, innerWidth, innerHeight - h);
}

}  // namespace kst
