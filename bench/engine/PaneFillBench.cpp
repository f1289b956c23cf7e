// What the window's side of the pane fills costs: the favorites tree widget taking 10,101 nodes
// (10,000 shortcuts in 100 folders) and the history list widget taking 60,000 rows.
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include "favorites/HistoryList.h"
#include "gtk/SidePanesGtk.h"

namespace kst {
namespace {

void InitGtkmm() {
  // Shared by both benchmarks, so gtkmm's internals are set up only once per process.
  static bool done = false;
  if (!done) Gtk::Main::init_gtkmm_internals();
  done = true;
}

void BM_FavoritesTreeWidgetShow(benchmark::State& state) {
  InitGtkmm();
  FavoritesTree tree;
  tree.nodes.push_back(FavoriteNode{.key = "R", .text = "Internet Favorites", .image = kRootImage, .expanded = true});
  for (int d = 0; d < 100; ++d) {
    // Taken before the push, so it is the folder's own index. For d = 0 the folder is node 1 and
    // its shortcuts are 2–101; for d = 1 the folder is node 102. The total is 1 + 100 × 101 =
    // 10,101 nodes.
    const int folder = static_cast<int>(tree.nodes.size());
    tree.nodes.push_back(FavoriteNode{.key = "Carpeta " + std::to_string(d),
                                      .text = "Carpeta " + std::to_string(d),
                                      .image = kClosedFolderImage,
                                      .selectedImage = kOpenFolderImage,
                                      .parent = 0});
    for (int i = 0; i < 100; ++i) {
      const std::string stem = "Sitio número " + std::to_string(d * 100 + i);
      tree.nodes.push_back(FavoriteNode{.key = stem + "_URL",
                                        .text = stem,
                                        .image = kShortcutImage,
                                        .tag = "http://sitio.example/" + std::to_string(i),
                                        .parent = folder});
    }
  }
  GtkFavoritesTree widget;
  // The same widget is given the whole tree on every iteration.
  for (auto _ : state) widget.Show(tree);
  state.counters["nodes"] = static_cast<double>(tree.nodes.size());
}
BENCHMARK(BM_FavoritesTreeWidgetShow)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HistoryListWidgetAddRows(benchmark::State& state) {
  InitGtkmm();
  HistoryTable rows;
  // Sixty thousand rows over 9973 distinct site names. The last field cycles through 1 to 5, and
  // each row's second time is the first plus 1728000.
  for (int i = 0; i < 60'000; ++i)
    rows.Add("Visited: yo@http://sitio" + std::to_string(i % 9973) + ".example/pagina" + std::to_string(i) + ".html",
             1797157230 + i, 1797157230 + i + 1728000, 1 + i % 5);
  GtkHistoryList widget(&HistoryTimeText);
  for (auto _ : state) {
    // Cleared first, so every AddRows call starts from an empty list.
    widget.Clear();
    (void)widget.AddRows(rows);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_HistoryListWidgetAddRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace kst
