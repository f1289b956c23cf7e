// The history list (ListView1): its fill from the history every time its pane opens, and the
// double-click that opens an entry in the active tab.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/BrowserState.h"
#include "files/ErrorLog.h"
#include "favorites/HistoryReading.h"
#include "contracts/FavoritesViews.h"
#include "contracts/HistoryStore.h"
#include "contracts/WebView.h"

namespace kst {

inline constexpr const char* kOriginHistoryList = " Origen (getcachentry): ";

// The rows of the web pages of the history, in its order, then sorted by the first column
// (without regard to case; equal texts keep their order). Times turned local with the given offset.
HistoryTable HistoryRows(UrlCache& cache, std::int64_t utcOffsetSeconds);
// A local time as the list shows it: the short date and the time, the date alone at midnight.
std::string HistoryTimeText(std::int64_t localSeconds);

class HistoryList {
 public:
  // cache may be absent: the list stays empty.
  HistoryList(HistoryListView& list, UrlCache* cache, WebViewSet& views, BrowserState& state, ErrorLog& log,
              std::function<std::int64_t()> utcOffset = &kst::CurrentUtcOffsetSeconds);

  // CargarHistorial: empties the list and fills it anew.
  void Fill();
  // ListView1_DblClick: the selected entry's visited address in the active tab.
  void OnDoubleClick();

 private:
  HistoryListView& list_;
  UrlCache* cache_;
  WebViewSet& views_;
  BrowserState& state_;
  ErrorLog& log_;
  std::function<std::int64_t()> utcOffset_;
};

}  // namespace kst
