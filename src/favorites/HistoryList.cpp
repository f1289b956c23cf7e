#include "favorites/HistoryList.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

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
  std::vector<HistoryRow> read;
  std::string keys;  // the addresses without regard to case, one after another in the history's order
  ReadHistoryEntries(cache, [&](const HistoryEntryView& e) {
    if (!CountsAsWebPage(e.address)) return;
    read.push_back(
        HistoryRow{std::string(e.address), e.lastAccess + utcOffsetSeconds, e.expiry + utcOffsetSeconds, e.visits});
    const std::size_t at = keys.size();
    keys.append(e.address);
    for (std::size_t i = at; i < keys.size(); ++i) keys[i] = LowerAscii(keys[i]);
  });

  // Every address of a history starts alike ("visited: user@http"): the sort compares the sixteen
  // characters that follow the part all share as two numbers, and reads the texts only past them.
  struct Key {
    std::uint64_t head, next;  // the first sixteen characters after the shared part, the first one highest
    std::size_t at;            // where the rest starts in `keys`
    std::uint32_t row;         // the row in the history's order, which also orders equal texts
  };
  std::size_t shared = std::string::npos;
  {
    std::size_t at = 0;
    for (const HistoryRow& r : read) {
      const std::size_t n = r.address.size();
      if (shared == std::string::npos) {
        shared = n;
      } else {
        std::size_t k = 0;
        while (k < shared && k < n && keys[k] == keys[at + k]) ++k;
        shared = k;
      }
      at += n;
    }
  }
  std::vector<Key> order;
  std::vector<std::size_t> ends;  // where each row's key ends in `keys`
  order.reserve(read.size());
  ends.reserve(read.size());
  std::size_t at = 0;
  for (std::size_t row = 0; row < read.size(); ++row) {
    const std::size_t from = at + shared, end = at + read[row].address.size();
    std::uint64_t head = 0, next = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      head = (head << 8) | (from + k < end ? static_cast<unsigned char>(keys[from + k]) : 0u);
      next = (next << 8) | (from + 8 + k < end ? static_cast<unsigned char>(keys[from + 8 + k]) : 0u);
    }
    order.push_back(Key{head, next, std::min(from + 16, end), static_cast<std::uint32_t>(row)});
    ends.push_back(end);
    at = end;
  }
  const std::string_view all = keys;
  std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    const int c = all.substr(a.at, ends[a.row] - a.at).compare(all.substr(b.at, ends[b.row] - b.at));
    return c < 0 || (c == 0 && a.row < b.row);
  });
  std::vector<HistoryRow> rows;
  rows.reserve(read.size());
  for (const Key& k : order) rows.push_back(std::move(read[k.row]));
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
