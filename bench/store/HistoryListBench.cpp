// The history list's fill from 100,000 stored visits (read, filter, four columns, sort), next to
// the bare SELECT of the same rows in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "favorites/HistoryList.h"
#include "platform/sqlite/SqliteHistoryStore.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One temporary home holding 100,000 visits written through the store, shared by both benchmarks.
struct Visits {
  Visits() {
    std::string tmpl = (fs::temp_directory_path() / "kst-bench-hl-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the writable buffer in place, which is why tmpl.data() is
    // passed.
    home = ::mkdtemp(tmpl.data());
    store = OpenHistoryStore(home, [](const std::string&) {});
    static const char* const ends[] = {".html", ".jpg", ".zip", "", "/index"};
    for (int i = 0; i < 100'000; ++i)
      store->RecordVisit(std::string(i % 7 == 0 ? "https" : "http") + "://sitio" + std::to_string(i % 9973) +
                         ".example/pagina" + std::to_string(i) + ends[i % 5]);
    // Flushed within 120 seconds, so the rows are on the file before the bare SELECT opens it
    // directly.
    store->Flush(120s);
  }
  ~Visits() {
    // The store is closed before its directory is removed. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    store.reset();
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  fs::path home;
  std::unique_ptr<HistoryStore> store;
};

Visits& Stored() {
  // Built on first use and kept for the whole run, so the 100,000 writes are not timed in any
  // benchmark.
  static Visits visits;
  return visits;
}

// Keeps the rows as the list would: what is measured is the fill's side, not a widget's.
class KeepingList : public HistoryListView {
 public:
  void Clear() override { rows.clear(); }
  Status AddRows(std::vector<HistoryRow> more) override {
    // Replaces the rows, as one fill hands the whole table at once.
    rows = std::move(more);
    return {};
  }
  std::string SelectedText() const override { return {}; }
  std::vector<HistoryRow> rows;
};

void BM_HistoryListFill(benchmark::State& state) {
  auto& v = Stored();
  std::size_t listed = 0;
  for (auto _ : state) {
    // A fresh list each iteration, so every fill starts from no rows.
    KeepingList list;
    auto rows = HistoryRows(*v.store, 3600);
    listed = rows.size();
    (void)list.AddRows(std::move(rows));
    // Keeps the rows in use so the fill cannot be optimised away. listed reports the count of the
    // last iteration.
    benchmark::DoNotOptimize(list.rows.data());
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_HistoryListFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HistoryListBareSelect(benchmark::State& state) {
  const fs::path file = HistoryFilePath(Stored().home);
  std::size_t rows = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    // A new connection and statement each iteration, so opening and preparing are timed along with
    // the read.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT source_name, entry_type, hit_count, last_access, expiry FROM url_cache ORDER BY seq",
                       -1, &s, nullptr);
    std::int64_t sum = 0;
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(s, 0);
      // Every column, including the first byte of the text, goes into the sum, so no column read
      // can be skipped.
      sum += sqlite3_column_bytes(s, 0) + text[0] + sqlite3_column_int64(s, 1) + sqlite3_column_int64(s, 2) +
             sqlite3_column_int64(s, 3) + sqlite3_column_int64(s, 4);
      ++rows;
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HistoryListBareSelect)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kst
