#include "favorites/HistoryList.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

#include "core/LowerCase.h"
#include "core/StepRunner.h"
#include "favorites/HistoryReading.h"

namespace kst {

namespace {

// A bound from a file anyone can edit may be absurd: room beyond these comes as rows do.
constexpr std::size_t kMostRowsReserved = std::size_t{1} << 22;
constexpr std::size_t kMostTextReserved = std::size_t{1} << 28;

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

HistoryTable HistoryRows(UrlCache& cache, std::int64_t utcOffsetSeconds) {
  // The addresses are copied once, into one text, in the history's order; the sort moves small
  // keys and the rows only point into that text. Room made once, for as much as the cache can
  // hold, saves copying both while they grow: what is never written is never given memory.
  HistoryTable read;
  try {
    const CacheExtent extent = cache.Extent();
    read.rows.reserve(std::min(extent.records, kMostRowsReserved));
    read.text.reserve(std::min(extent.nameBytes + extent.records, kMostTextReserved));
  } catch (const std::exception&) {
    // No room made: the rows still come, at the price of a few copies.
  }
  ReadHistoryEntries(cache, [&](const HistoryEntryView& e) {
    if (CountsAsWebPage(e.address))
      read.Add(e.address, e.lastAccess + utcOffsetSeconds, e.expiry + utcOffsetSeconds, e.visits);
  });
  const char* const text = read.text.data();
  const auto lower = [text](std::size_t k) { return static_cast<unsigned char>(LowerAscii(text[k])); };

  // Every address of a history starts alike ("visited: user@http"): the sort compares the sixteen
  // characters that follow the part all share as two numbers, and reads the texts only past them.
  std::size_t shared = read.empty() ? 0 : read.rows[0].size;
  for (const HistoryRow& r : read.rows) {
    std::size_t k = 0;
    while (k < shared && k < r.size && lower(r.at + k) == lower(read.rows[0].at + k)) ++k;
    shared = k;
  }
  struct Key {
    std::uint64_t head, next;  // the first sixteen characters after the shared part, the first one highest
    std::uint32_t row;         // the row in the history's order, which also orders equal texts
  };
  std::vector<Key> order;
  order.reserve(read.size());
  for (std::size_t row = 0; row < read.size(); ++row) {
    const HistoryRow& r = read.rows[row];
    const std::size_t from = r.at + shared, end = r.at + r.size;
    std::uint64_t head = 0, next = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      head = (head << 8) | (from + k < end ? lower(from + k) : 0u);
      next = (next << 8) | (from + 8 + k < end ? lower(from + 8 + k) : 0u);
    }
    order.push_back(Key{head, next, static_cast<std::uint32_t>(row)});
  }
  std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    // The rest of both texts, past the characters the keys hold, without regard to case.
    const HistoryRow& x = read.rows[a.row];
    const HistoryRow& y = read.rows[b.row];
    std::size_t i = x.at + std::min(shared + 16, x.size), j = y.at + std::min(shared + 16, y.size);
    const std::size_t xEnd = x.at + x.size, yEnd = y.at + y.size;
    for (; i < xEnd && j < yEnd; ++i, ++j)
      if (lower(i) != lower(j)) return lower(i) < lower(j);
    if (i != xEnd || j != yEnd) return i == xEnd;
    if (x.size != y.size) return x.size < y.size;  // the keys padded the shorter one with NULs
    return a.row < b.row;
  });

  // The rows take their places in the sorted order where they are, cycle by cycle.
  constexpr std::uint32_t kPlaced = UINT32_MAX;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].row == kPlaced) continue;
    const HistoryRow first = read.rows[i];
    std::size_t to = i;
    for (;;) {
      const std::size_t from = std::exchange(order[to].row, kPlaced);
      if (from == i) {
        read.rows[to] = first;
        break;
      }
      read.rows[to] = read.rows[from];
      to = from;
    }
  }
  return read;
}

HistoryList::HistoryList(HistoryListView& list, UrlCache* cache, WebViewSet& views, BrowserState& state, ErrorLog& log,
                         std::function<std::int64_t()> utcOffset)
    : list_(list), cache_(cache), views_(views), state_(state), log_(log), utcOffset_(std::move(utcOffset)) {}

void HistoryList::Fill() {
  StepRunner run;
  run.Step([&] { list_.Clear(); });
  HistoryTable rows;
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
