// The history store on a real file: the address-list fill at start-up and the history list's fill
// (read, filter, four columns, sort), each next to a bare SELECT of the same rows, and how long the
// user-interface thread waits while pages complete in a row. Under a display, the opening of the
// history pane is also measured the whole way a person waits for it: into the GTK list, until it
// is drawn.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "favorites/HistoryAddresses.h"
#include "favorites/HistoryList.h"
#include "gtk/SidePanesGtk.h"
#include "doubles/Doubles.h"
#include "contracts/AddressListModel.h"
#include "contracts/Widgets.h"
#include "sqlite/SqliteHistoryStore.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRecords = 100'000;

// A list that only appends, so that what is measured is the history's side of the fill.
class AppendingList : public ComboBox {
 public:
  std::string Text() const override { return {}; }
  void SetText(const std::string&) override {}
  void AddItem(const std::string& item) override { items.push_back(item); }
  int ListCount() const override { return static_cast<int>(items.size()); }
  std::string List(int index) const override { return items.at(static_cast<std::size_t>(index)); }
  void SetFocus() override {}
  std::vector<std::string> items;
};

std::string Address(int i) {
  static const char* const kinds[] = {"/articulos/", "/img/foto", "/descargas/", "/buscar?q=", "/"};
  static const char* const ends[] = {".html", ".jpg", ".zip", "", "index"};
  int k = i % 5;
  return std::string(i % 7 == 0 ? "https" : "http") + "://sitio" + std::to_string(i % 9973) + ".example" + kinds[k] +
         std::to_string(i) + ends[k];
}

struct Home {
  Home() {
    std::string tmpl = (fs::temp_directory_path() / "kst-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~Home() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// 100,000 visits written through the store itself, once for the whole run.
struct FilledStore {
  FilledStore() {
    store = OpenHistoryStore(home.path, [](const std::string&) {});
    for (int i = 0; i < kRecords; ++i) store->RecordVisit(Address(i));
    store->Flush(120s);
  }
  Home home;
  std::unique_ptr<HistoryStore> store;
};

FilledStore& Filled() {
  static FilledStore filled;
  return filled;
}

void BM_FillAddressList(benchmark::State& state) {
  auto& filled = Filled();
  std::size_t listed = 0;
  for (auto _ : state) {
    AppendingList url;
    HistoryAddresses(*filled.store).FillAddressList(url);
    listed = url.items.size();
    benchmark::DoNotOptimize(url.items.data());
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_FillAddressList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same fill into the address bar's own sorted model, taken in one batch as the window's list
// takes it: the list's cost, not the history's.
void BM_FillAddressListIntoSortedModel(benchmark::State& state) {
  struct SortedList : AppendingList {
    void AddItem(const std::string& item) override { model.Add(item); }
    void AddItems(const std::vector<std::string>& batch) override { model.AddMany(batch); }
    AddressListModel model;
  };
  auto& filled = Filled();
  for (auto _ : state) {
    SortedList url;
    HistoryAddresses(*filled.store).FillAddressList(url);
    benchmark::DoNotOptimize(url.model.Count());
  }
}
BENCHMARK(BM_FillAddressListIntoSortedModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the rows as the history list would: what is measured is the fill's side, not a widget's.
class KeepingList : public HistoryListView {
 public:
  void Clear() override { rows = {}; }
  Status AddRows(HistoryTable more) override {
    rows = std::move(more);
    return {};
  }
  std::string SelectedText() const override { return {}; }
  HistoryTable rows;
};

void BM_HistoryListFill(benchmark::State& state) {
  auto& filled = Filled();
  std::size_t listed = 0;
  for (auto _ : state) {
    KeepingList list;
    auto rows = HistoryRows(*filled.store, 3600);
    listed = rows.size();
    (void)list.AddRows(std::move(rows));
    benchmark::DoNotOptimize(list.rows.rows.data());
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_HistoryListFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

bool haveDisplay = false;

// What opening the history pane costs the person: the list emptied, the rows read, sorted and
// handed to the GTK list, and the wait until the list has drawn itself.
void BM_HistoryPaneOpening(benchmark::State& state) {
  if (!haveDisplay) {
    state.SkipWithError("no display");
    return;
  }
  auto& filled = Filled();
  GtkHistoryList view(&HistoryTimeText);
  Gtk::Window window;
  Gtk::ScrolledWindow scroll;
  scroll.add(view.widget());
  window.add(scroll);
  window.set_default_size(800, 600);
  window.show_all();
  bool drawn = false;
  auto drawing = view.widget().signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      false);
  auto waitForDraw = [&] {
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!drawn && std::chrono::steady_clock::now() < limit)
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(100);
  };
  waitForDraw();
  test::FakeViewSet views;
  BrowserState browser;
  test::FakeClock clock;
  ErrorLog log(Filled().home.path / "Errores.Log", clock, [] { return PageInfo{}; });
  HistoryList history(view, filled.store.get(), views, browser, log);
  for (auto _ : state) {
    drawn = false;
    history.Fill();
    waitForDraw();
    if (!drawn) state.SkipWithError("the list was not drawn");
  }
  drawing.disconnect();
}
BENCHMARK(BM_HistoryPaneOpening)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor of both fills: one connection, the same query, every column of every row looked at.
void BM_BareSelect(benchmark::State& state) {
  fs::path file = HistoryFilePath(Filled().home.path);
  std::size_t rows = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT source_name, entry_type, hit_count, last_access, expiry FROM url_cache ORDER BY seq",
                       -1, &s, nullptr);
    std::int64_t sum = 0;
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(s, 0);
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
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What start-up costs the user-interface thread before the fill: open, schema, expired records.
void BM_OpenStore(benchmark::State& state) {
  fs::path home = Filled().home.path;
  for (auto _ : state) {
    auto store = OpenHistoryStore(home, [](const std::string&) {});
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// 1,000 pages completing in a row: each RecordVisit timed on the calling thread. The writer
// works at the same time on the same file.
void BM_RecordThousandVisits(benchmark::State& state) {
  Home home;
  auto store = OpenHistoryStore(home.path, [](const std::string&) {});
  store->Flush(10s);
  double longestUs = 0;
  std::vector<double> waits;
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      std::string address = Address(round * 1000 + i);
      auto start = std::chrono::steady_clock::now();
      store->RecordVisit(address);
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      waits.push_back(us);
      longestUs = std::max(longestUs, us);
    }
    state.PauseTiming();
    store->Flush(60s);
    ++round;
    state.ResumeTiming();
  }
  std::sort(waits.begin(), waits.end());
  state.counters["longest_wait_us"] = longestUs;
  state.counters["p99_wait_us"] = waits[waits.size() * 99 / 100];
  state.counters["median_wait_us"] = waits[waits.size() / 2];
}
BENCHMARK(BM_RecordThousandVisits)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace kst

int main(int argc, char** argv) {
  kst::haveDisplay = gtk_init_check(&argc, &argv);
  if (kst::haveDisplay) Gtk::Main::init_gtkmm_internals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
