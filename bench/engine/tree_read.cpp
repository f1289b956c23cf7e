// Whole-tree read of a 100,000-element page (one round trip through the isolated world, parsed
// with simdjson) next to the round trip of the same page's markup as one string.
//   xvfb-run -a bench_engine
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "support/BenchWindow.h"

namespace {

using namespace kst;

HtmlElement* root = nullptr;

void BM_ReadTree(benchmark::State& state) {
  std::size_t elements = 0;
  for (auto _ : state) {
    auto tree = root->ReadTree();
    if (!tree.ok()) {
      state.SkipWithError(tree.failure().description.c_str());
      return;
    }
    elements = tree->size();
    benchmark::DoNotOptimize(tree);
  }
  state.counters["elements"] = static_cast<double>(elements);
}

// The element tree's read: the page also keeps the elements, so that a selected item can be outlined.
void BM_ReadTreeKeepingElements(benchmark::State& state) {
  std::size_t elements = 0;
  for (auto _ : state) {
    std::optional<ElementCollection> kept;
    auto tree = root->ReadTree(kept);
    if (!tree.ok() || !kept) {
      state.SkipWithError(tree.ok() ? "nothing kept" : tree.failure().description.c_str());
      return;
    }
    elements = tree->size();
    benchmark::DoNotOptimize(tree);
  }
  state.counters["elements"] = static_cast<double>(elements);
}

void BM_OuterHtmlRoundTrip(benchmark::State& state) {
  std::size_t chars = 0;
  for (auto _ : state) {
    auto markup = root->backend().Get(root->object_id(), "outerHTML");
    if (!markup.ok()) {
      state.SkipWithError(markup.failure().description.c_str());
      return;
    }
    chars = std::get<std::string>(*markup).size();
    benchmark::DoNotOptimize(markup);
  }
  state.counters["bytes"] = static_cast<double>(chars);
}

// One small read: what every member access of the document model costs.
void BM_OneMemberRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    auto tag = root->tagName();
    benchmark::DoNotOptimize(tag);
  }
}

BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ReadTreeKeepingElements)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OuterHtmlRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OneMemberRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Keeps the real time of each run so that the ratio can be told at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (!run.error_occurred) ms[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);

  WebKitOptions options;
  options.scriptTimeoutMs = 30000;
  bench::BenchWindow page(1, options);
  if (!page.LoadWidePage(100000)) return 1;
  auto doc = page[0].Document();
  if (!doc.ok()) return 1;
  auto element = doc->documentElement();
  if (!element.ok()) return 1;
  HtmlElement html = element.value();
  root = &html;

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto tree = reporter.ms.find("BM_ReadTree/min_time:2.000/real_time");
  auto markup = reporter.ms.find("BM_OuterHtmlRoundTrip/min_time:2.000/real_time");
  auto keeping = reporter.ms.find("BM_ReadTreeKeepingElements/min_time:2.000/real_time");
  if (tree != reporter.ms.end() && markup != reporter.ms.end())
    std::printf("ReadTree / outerHTML round trip = %.2f\n", tree->second / markup->second);
  if (keeping != reporter.ms.end() && tree != reporter.ms.end())
    std::printf("ReadTree keeping the elements / ReadTree = %.2f\n", keeping->second / tree->second);
  benchmark::Shutdown();
  root = nullptr;
  return 0;
}
