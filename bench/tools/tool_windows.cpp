// The developer tool windows on large pages, timed in one run next to the page's own markup round
// trip so that the figures read as ratios:
//   - element tree of a 100,000-element page: activation to the tree shown, and one search over
//     every label;
//   - memory of the program (this process) with that tree open, next to the page's markup size;
//   - source viewer on a 59,000-character page: opened to its text shown.
//   xvfb-run -a bench_tools
#include <gtkmm.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Clock.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/gtk/ObjectTreeWindow.h"
#include "platform/gtk/SourceViewerWindow.h"
#include "platform/webkit/GlibPtr.h"
#include "platform/webkit/WebKitViewSet.h"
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
  auto views = CreateWebKitViewSet(overlay.gobj(), events, 1, options);
  main.show_all();
  WebView& view = (*views)[0];
  if (!Load(view, events, server.Url("wide.html"))) {
    std::fprintf(stderr, "the page did not load\n");
    return 1;
  }
  TabModel tabs;
  GtkInputBox input([&] { return &main; });
  NoLauncher launcher;
  SystemClock clock;
  ErrorLog log("", clock, [] { return PageInfo{}; });
  ToolWindowServices services{main, *views, tabs, input, launcher, log, {}};

  auto root = view.Document()->documentElement().value();
  std::vector<double> outer;
  std::size_t markupBytes = 0;
  for (int i = 0; i < 7; ++i) {
    const auto t = Steady::now();
    auto markup = root.backend().Get(root.object_id(), "outerHTML");
    outer.push_back(Ms(t));
    if (markup) markupBytes = std::get<std::string>(*markup).size();
  }
  Settle();
  const long rssBefore = RssKiB();

  std::vector<double> shown, searched;
  std::unique_ptr<ObjectTreeWindow> tree;
  for (int i = 0; i < 5; ++i) {
    tree = std::make_unique<ObjectTreeWindow>(services);
    tree->logic().OnLoad();
    tree->show();
    Settle();
    const auto t = Steady::now();
    tree->logic().OnActivated();  // what an activation runs: the passes, the read, the walk, the model
    Settle();                     // and the tree drawn
    shown.push_back(Ms(t));
    // The last label only: the search goes over every item.
    tree->SearchBox().SetText(tree->logic().items().back().label);
    const auto s = Steady::now();
    tree->logic().OnSearch();
    searched.push_back(Ms(s));
    if (i + 1 < 5) tree.reset();
    Settle();
  }
  const long rssTree = RssKiB();
  const std::size_t items = tree->logic().items().size();

  if (!Load(view, events, server.Url("source.html"))) return 1;
  std::vector<double> sourceShown;
  for (int i = 0; i < 5; ++i) {
    const auto t = Steady::now();
    auto viewer = std::make_unique<SourceViewerWindow>(services);
    viewer->logic().OnLoad();
    viewer->show();
    Settle();
    sourceShown.push_back(Ms(t));
  }

  const double o = Median(outer), s = Median(shown);
  std::printf("outerHTML round trip (%zu bytes): %.1f ms\n", markupBytes, o);
  std::printf("element tree, %zu items, activation to shown: %.1f ms (%.1fx the markup round trip)\n", items, s, s / o);
  std::printf("search over every label: %.2f ms\n", Median(searched));
  std::printf("memory of the program: %ld KiB with the page, %ld KiB with the tree open: +%ld KiB = %.2fx the markup\n",
              rssBefore, rssTree, rssTree - rssBefore,
              static_cast<double>(rssTree - rssBefore) * 1024.0 / static_cast<double>(markupBytes));
  std::printf("source viewer, 59000 characters, open to text shown: %.1f ms\n", Median(sourceShown));
  tree.reset();
  views.reset();
  return 0;
}
