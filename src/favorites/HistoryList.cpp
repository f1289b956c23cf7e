#include "favorites/HistoryList.h"

#include <algorithm>

#include "core/LowerCase.h"
#include "core/StepRunner.h"
#include "favorites/HistoryReading.h"

namespace kst {

namespace {

void Digits(std::string& out, int value, int width) {
  char buf[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n < width) buf[n++] = '0';
  while (n > 0) out += buf[--n];
}

// The same text as the error log's general date ("13/12/2026 9:05:07", the date alone at
// midnight), written without a format parser: the list formats two per row.
}  // namespace

std::string HistoryTimeText(std::int64_t localSeconds) {
  // A stored time beyond the calendar (the file can be edited by anyone) shows no time.
  const Result<LocalTime> local = CacheTimeToLocal(localSeconds, 0);
  if (!local) return {};
  const LocalTime t = *local;
  std::string out;
  out.reserve(20);
  Digits(out, t.day, 2);
  out += '/';
  Digits(out, t.month, 2);
  out += '/';
  Digits(out, t.year, 4);
  if (t.hour == 0 && t.minute == 0 && t.second == 0) return out;
  out += ' ';
  Digits(out, t.hour, 1);
  out += ':';
  Digits(out, t.minute, 2);
  out += ':';
  Digits(out, t.second, 2);
  return out;
}

std::vector<HistoryRow> HistoryRows(UrlCache& cache, std::int64_t utcOffsetSeconds) {
  struct Sorted {
    HistoryRow row;
    std::size_t keyAt;  // the address without regard to case, in `keys`
  };
  std::vector<Sorted> entries;
  std::string keys;
  ReadHistoryEntries(cache, [&](const HistoryEntryView& e) {
    if (!CountsAsWebPage(e.address)) return;
    entries.push_back(Sorted{
        HistoryRow{std::string(e.address), e.lastAccess + utcOffsetSeconds, e.expiry + utcOffsetSeconds, e.visits},
        keys.size()});
    const std::size_t at = keys.size();
    keys.append(e.address);
    for (std::size_t i = at; i < keys.size(); ++i) keys[i] = LowerAscii(keys[i]);
  });
  auto key = [&](const Sorted& e) { return std::string_view(keys).substr(e.keyAt, e.row.address.size()); };
  // Keys are laid out in the history's order: equal texts keep it.
  std::sort(entries.begin(), entries.end(), [&](const Sorted& a, const Sorted& b) {
    const int c = key(a).compare(key(b));
    return c < 0 || (c == 0 && a.keyAt < b.keyAt);
  });
  std::vector<HistoryRow> rows;
  rows.reserve(entries.size());
  for (Sorted& e : entries) rows.push_back(std::move(e.row));
  return rows;
}

HistoryList::HistoryList(HistoryListView& list, UrlCache* cache, WebViewSet& views, BrowserState& state, ErrorLog& log,
                         std::function<std::int64_t()> utcOffset)
    : list_(list), cache_(cache), views_(views), state_(state), log_(log), utcOffset_(std::move(utcOffset)) {}

void HistoryList::Fill() {
  StepRunner run;
  run.Step([&] { list_.Clear(); });
  std::vector<HistoryRow> rows;
  run.Step([&] {
    if (cache_) rows = HistoryRows(*cache_, utcOffset_ ? utcOffset_() : 0);
  });
  run.Step([&] { return list_.AddRows(std::move(rows)); });
  log_.Report(run, kOriginHistoryList);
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
