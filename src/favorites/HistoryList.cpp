#include "favorites/HistoryList.h"

#include <algorithm>

#include "app/StepRunner.h"
#include "favorites/HistoryReading.h"

namespace kst {

namespace {

unsigned char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

}  // namespace

std::vector<HistoryRow> HistoryRows(UrlCache& cache, std::int64_t utcOffsetSeconds) {
  std::vector<HistoryRow> rows;
  ReadHistoryEntries(cache, [&](const HistoryEntryView& e) {
    if (!CountsAsWebPage(e.address)) return;
    rows.push_back(HistoryRow{std::string(e.address),
                              ErrorLog::GeneralDate(CacheTimeToLocal(e.lastAccess, utcOffsetSeconds)),
                              ErrorLog::GeneralDate(CacheTimeToLocal(e.expiry, utcOffsetSeconds)),
                              std::to_string(e.visits)});
  });
  std::stable_sort(rows.begin(), rows.end(), [](const HistoryRow& a, const HistoryRow& b) {
    return std::lexicographical_compare(a.address.begin(), a.address.end(), b.address.begin(), b.address.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
  });
  return rows;
}

HistoryList::HistoryList(HistoryListView& list, UrlCache* cache, WebViewSet& views, BrowserState& state,
                         ErrorLog& log, std::function<std::int64_t()> utcOffset)
    : list_(list), cache_(cache), views_(views), state_(state), log_(log), utcOffset_(std::move(utcOffset)) {}

void HistoryList::Fill() {
  StepRunner run;
  run.Step([&] { list_.Clear(); });
  std::vector<HistoryRow> rows;
  run.Step([&] {
    if (cache_) rows = HistoryRows(*cache_, utcOffset_ ? utcOffset_() : 0);
  });
  run.Step([&] { return list_.AddRows(std::move(rows)); });
  run.Report(log_, kOriginHistoryList);
}

void HistoryList::OnDoubleClick() {
  try {
    const std::string text = list_.SelectedText();
    if (text.empty()) return;
    (void)views_[state_.tabs.ActiveIndex()].Navigate(std::string(VisitedAddress(text)));
  } catch (...) {
    // Errors ignored, as the list always did.
  }
}

}  // namespace kst
