// Cost of one key press in the address bar as the list grows: the completion must not make a
// person feel the size of the list.
#include <benchmark/benchmark.h>

#include <random>

#include "core/Clock.h"
#include "doubles/Doubles.h"
#include "files/ErrorLog.h"
#include "core/Text.h"
#include "nav/AddressBar.h"
#include "contracts/AddressListModel.h"

namespace kst {
namespace {

std::vector<std::string> Addresses(int n) {
  std::mt19937 rng(7);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i)
    out.push_back("http://www.sitio" + std::to_string(rng() % 1000000) + ".example/pagina/" + std::to_string(i));
  return out;
}

// Types "http://www.sitio12" one key at a time over a list of state.range(0) addresses.
void BM_KeyPress(benchmark::State& state) {
  test::FakeComboBox combo;
  combo.AddItems(Addresses(static_cast<int>(state.range(0))));
  combo.text.clear();
  test::FakeViewSet views(nullptr, 0);
  BrowserState browser;
  SystemClock clock;
  ErrorLog log("/dev/null", clock, [] { return PageInfo{}; });
  AddressBar bar(combo, views, browser, log);
  const std::string typed = "http://www.sitio12";
  std::size_t i = 0;
  for (auto _ : state) {
    if (i == typed.size()) {
      state.PauseTiming();
      combo.text.clear();
      combo.selStart = combo.selLength = 0;
      i = 0;
      state.ResumeTiming();
    }
    bar.OnKeyPress(static_cast<unsigned char>(typed[i]), std::string(1, typed[i]));
    ++i;
  }
}
BENCHMARK(BM_KeyPress)->Arg(1000)->Arg(100000);

// Filling the list from the history at start-up.
void BM_FillList(benchmark::State& state) {
  auto addresses = Addresses(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    AddressListModel list;
    list.AddMany(addresses);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_FillList)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kst
