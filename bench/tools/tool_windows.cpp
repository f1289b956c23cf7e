// The developer tool windows on large pages, timed in one run next to the page's own markup round
// trip so that the figures read as ratios:
//   - element tree of a 100,000-element page: activation to the tree shown, and one search over
//     every label;
//   - memory of the program (this process) with that tree open, next to the page's markup size:
//     the whole program against the page alone, and what the tree itself adds against the same
//     window showing the tree of a small page;
//   - source viewer on a 59,000-character page: opened to its text shown.
//   xvfb-run -a bench_tools
#include <gtkmm.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "gtk/GtkWidgets.h"
#include "app/ToolAssembly.h"
#include "glib/GlibPtr.h"
#include "webkit/WebKitViewSet.h"
#include "support/LoopbackServer.h"

namespace {

using namespace kst;
using Steady = std::chrono::steady_clock;

struct Quiet : WebViewEvents {
  void BeforeNavigate2(int, const std::string&) override {}
  void NewWindow2(int, bool& cancel) override { cancel = true; }
  void DocumentComplete(int, const std::string& url) override { completed = url; }
  void TitleChange(int, const std::string&) override {}
  void StatusTextChange(int, const std::string&) override {}
  void ProgressChange(int, std::int32_t, std::int32_t) override {}
  std::string completed;
};

class NoLauncher final : public Launcher {
 public:
  Status OpenFile(const std::filesystem::path&) override { return {}; }
  std::optional<std::filesystem::path> FindProgram(const std::vector<std::string>&) override { return {}; }
  Status Start(const std::filesystem::path&, const std::vector<std::string>&) override { return {}; }
  void Beep() override {}
  std::optional<DesktopProgram> DefaultProgramFor(const std::filesystem::path&) override { return {}; }
  bool HasTerminal() override { return false; }
  bool CanRun(const std::filesystem::path&) override { return false; }
};

double Ms(Steady::time_point from) { return std::chrono::duration<double, std::milli>(Steady::now() - from).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Resident memory once the allocator has handed back what it keeps of freed blocks.
long RssKiB() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Resident memory once it has settled. The engine keeps each script answer in a script context of
// its own in this process and lets that context go some ten seconds after the last read; a reading
// taken before then counts the transport of the answer, not what the program keeps.
long SettledRssKiB() {
  long last = RssKiB();
  for (int second = 1; second <= 60; ++second) {
    gl::WaitOnMainLoop([] { return false; }, 1000);
    const long now = RssKiB();
    if (second >= 12 && std::abs(now - last) < 64) return now;
    last = now;
  }
  return last;
}

// What the allocator has handed out and not had back: the program's own data, without the
// allocator's free pages and the engine's script heap that make resident memory move.
long MallocInUseKiB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

// Runs the main loop until everything pending, drawing included, is done.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    gl::WaitOnMainLoop([] { return false; }, 20);
  }
}

bool Load(WebView& view, Quiet& events, const std::string& url) {
  events.completed.clear();
  return view.Navigate(url).ok() && gl::WaitOnMainLoop([&] { return events.completed == url; }, 60000);
}

}  // namespace

int main(int argc, char** argv) {
  auto app = Gtk::Application::create(argc, argv, "org.kestrun.BenchTools", Gio::APPLICATION_NON_UNIQUE);
  app->register_application();

  test::LoopbackServer server;
  server.Route("/wide.html", [](const std::string&) {
    return test::HttpResponse{200, "text/html", test::WidePage(100000), {}};
  });
  server.Route("/small.html", [](const std::string&) {
    return test::HttpResponse{200, "text/html", "<html><head></head><body><p>x</p></body></html>", {}};
  });
  const std::string source(59000 - 26, 'a');
  server.Route("/source.html", [&](const std::string&) {
    return test::HttpResponse{200, "text/html", "<html><head></head><body>" + source + "</body></html>", {}};
  });

  Gtk::Window main;
  Gtk::Overlay overlay;
  Gtk::DrawingArea area;
  overlay.add(area);
  main.add(overlay);
  main.set_default_size(1000, 800);
  Quiet events;
  WebKitOptions options;
  options.scriptTimeoutMs = 30000;
  // Tab 1 holds the large page, tab 0 a small one.
  auto views = CreateWebKitViewSet(overlay.gobj(), events, 2, options);
  main.show_all();
  WebView& view = (*views)[1];
  if (!Load((*views)[0], events, server.Url("small.html")) || !Load(view, events, server.Url("wide.html"))) {
    std::fprintf(stderr, "the page did not load\n");
    return 1;
  }
  TabModel tabs;
  if (!tabs.Append().ok() || !tabs.SetActive(1).ok()) return 1;
  GtkInputBox input([&] { return &main; });
  NoLauncher launcher;
  SystemClock clock;
  ErrorLog log("", clock, [] { return PageInfo{}; });
  ToolWindowServices services{main, *views, tabs, input, launcher, log, {}};

  Settle();
  const long rssPage = SettledRssKiB();

  // The window first shows the small page's tree: what it costs by itself is no part of the tree's.
  if (!tabs.SetActive(0).ok()) return 1;
  auto tree = MakeObjectTree(services);
  tree.logic().OnLoad();
  tree.window->show();
  Settle();
  tree.logic().OnActivated();
  Settle();
  const long rssWindow = SettledRssKiB(), heapWindow = MallocInUseKiB();

  if (!tabs.SetActive(1).ok()) return 1;
  std::vector<double> shown, searched;
  for (int i = 0; i < 5; ++i) {
    const auto t = Steady::now();
    tree.logic().OnActivated();  // what an activation runs: the passes, the read, the walk, the model
    Settle();                    // and the tree drawn
    shown.push_back(Ms(t));
    // The last label only: the search goes over every item.
    const TreeItems& all = tree.logic().items();
    tree.window->SearchBox().SetText(std::string(all.label(all.size() - 1)));
    const auto s = Steady::now();
    tree.logic().OnSearch();
    searched.push_back(Ms(s));
    Settle();
  }
  const long rssTree = SettledRssKiB(), heapTree = MallocInUseKiB();
  const std::size_t items = tree.logic().items().size();

  // The markup round trip last: the memory readings above are of the page as it loaded.
  auto root = view.Document()->documentElement().value();
  std::vector<double> outer;
  std::size_t markupBytes = 0;
  for (int i = 0; i < 7; ++i) {
    const auto t = Steady::now();
    auto markup = root.backend().Get(root.object_id(), "outerHTML");
    outer.push_back(Ms(t));
    if (markup) markupBytes = std::get<std::string>(*markup).size();
  }

  if (!Load(view, events, server.Url("source.html"))) return 1;
  std::vector<double> sourceShown;
  for (int i = 0; i < 5; ++i) {
    const auto t = Steady::now();
    auto viewer = MakeSourceViewer(services);
    viewer.logic().OnLoad();
    viewer.window->show();
    Settle();
    sourceShown.push_back(Ms(t));
  }

  const double o = Median(outer), s = Median(shown);
  std::printf("outerHTML round trip (%zu bytes): %.1f ms\n", markupBytes, o);
  std::printf("element tree, %zu items, activation to shown: %.1f ms (%.1fx the markup round trip)\n", items, s, s / o);
  std::printf("search over every label: %.2f ms\n", Median(searched));
  const auto ofMarkup = [&](long kib) { return static_cast<double>(kib) * 1024.0 / static_cast<double>(markupBytes); };
  std::printf("memory of the program: %ld KiB with the page, %ld KiB with the tree open: +%ld KiB = %.2fx the markup\n",
              rssPage, rssTree, rssTree - rssPage, ofMarkup(rssTree - rssPage));
  std::printf(
      "what the tree adds: %ld KiB with the window on a small page, +%ld KiB with this tree = %.2fx the markup"
      " (memory allocated and in use: +%ld KiB = %.2fx)\n",
      rssWindow, rssTree - rssWindow, ofMarkup(rssTree - rssWindow), heapTree - heapWindow,
      ofMarkup(heapTree - heapWindow));
  std::printf("source viewer, 59000 characters, open to text shown: %.1f ms\n", Median(sourceShown));
  tree.window.reset();
  views.reset();
  return 0;
}
