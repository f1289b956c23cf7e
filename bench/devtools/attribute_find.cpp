// The attribute editor's find-and-read on a 100,000-element page whose id is used 10,000 times,
// next to one getElementById round trip in the same run; and the events viewer's fill from a full
// status-text log.
//   xvfb-run -a bench_devtools
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <cstdio>
#include <map>
#include <string>

#include "doubles/AttributeEditorDoubles.h"
#include "app/ToolAssembly.h"
#include "glib/GlibPtr.h"
#include "webkit/WebKitViewSet.h"
#include "support/LoopbackServer.h"
#include "tools/AttributeEditor.h"

namespace {

using namespace kst;

// Ignores every web view event except two: each new-window request is cancelled, and the address
// of each finished document is kept in `completed`, which main polls to know that a navigation has
// loaded.
struct Quiet : WebViewEvents {
  void BeforeNavigate2(int, const std::string&) override {}
  void NewWindow2(int, bool& cancel) override { cancel = true; }
  void DocumentComplete(int, const std::string& url) override { completed = url; }
  void TitleChange(int, const std::string&) override {}
  void StatusTextChange(int, const std::string&) override {}
  void ProgressChange(int, std::int32_t, std::int32_t) override {}
  std::string completed;
};

// An event loop whose calls return at once, so the editor's read never runs or waits on the main
// loop while it is timed.
struct NoPasses : EventLoop {
  void RunPending() override {}
  void Wait(double) override {}
};

// 100,000 elements: 10,000 of them share the id "Fila"; the first or the last of those has the attribute.
std::string Page(bool attributeOnLast) {
  std::string html = "<!DOCTYPE html><html><head><title>ids</title></head><body>";
  int shared = 0;
  for (int i = 0; i < 100000 - 3; ++i) {
    if (i % 10 == 0) {
      ++shared;
      const bool has = attributeOnLast ? shared == 10000 : shared == 1;
      html += has ? "<p id=\"Fila\" data-v=\"valor\">x</p>" : "<p id=\"Fila\">x</p>";
    } else {
      html += "<i id=\"e" + std::to_string(i) + "\">y</i>";
    }
  }
  return html + "</body></html>";
}

// Both are set by main before any benchmark runs and read by the benchmarks, which have no other
// way to receive them. `views` is cleared before the set is destroyed.
WebViewSet* views = nullptr;
BrowserState* state = nullptr;

// The editor's own read, its window a double: id "fila" typed in lower case, attribute "data-v".
void BM_FindAndRead(benchmark::State& s) {
  test::FakeAttributeEditorView view;
  test::FakeMessageBox messages;
  NoPasses loop;
  AttributeEditor editor(view, *views, *state, messages, loop);
  view.id.text = "fila";
  view.attribute.text = "data-v";
  for (auto _ : s) {
    // Cleared each iteration, so a "valor" left by the previous read cannot pass the check. Since
    // the page's id is "Fila", the check passes only if OnRead matches the lower-case "fila" to
    // it.
    view.current.text.clear();
    editor.OnRead();
    if (view.current.text != "valor") {
      s.SkipWithError("not found");
      return;
    }
  }
}

void BM_GetElementByIdRoundTrip(benchmark::State& s) {
  auto doc = (*views)[0].Document();
  if (!doc) {
    s.SkipWithError("no document");
    return;
  }
  for (auto _ : s) {
    // One script round trip per iteration, with the id spelled exactly as the page has it.
    auto found = doc->backend().Call(doc->object_id(), "getElementById", {DomValue(std::string("Fila"))});
    if (!found) {
      s.SkipWithError(found.failure().description.c_str());
      return;
    }
    // A returned object handle is released in the same iteration, so the iterations do not pile up
    // handles on the backend.
    if (auto* id = std::get_if<DomObjectId>(&*found)) doc->backend().Release(*id);
  }
}

// The fill alone (the list cleared and 5000 rows added), and the fill with the window drawn after it.
void EventsViewerFill(benchmark::State& s, bool draw) {
  // The log is filled once, outside the timed loop. The count is set by hand to match the 5000
  // entries written by index.
  BrowserState full;
  for (int i = 0; i < 5000; ++i)
    full.statusTexts[static_cast<std::size_t>(i)] = "http://127.0.0.1:8080/recurso/" + std::to_string(i) + ".png";
  full.statusTextCount = 5000;
  auto window = MakeEventsViewer(full);
  // Shown before timing, so that with `draw` each iteration's drain of pending events includes
  // painting a mapped window.
  window.window->show();
  for (auto _ : s) {
    // Each refresh clears the list and adds the 5000 rows again, so every iteration does the same
    // work.
    window.logic().OnRefresh();
    if (draw)
      while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  }
  // Taken after the last iteration, as a check that the list holds every row.
  s.counters["items"] = window.window->ItemCount();
}
// A page requesting 2000 resources while "Seguir" is on: the texts logged one by one, then the
// pending events run (the list's one update and the drawing).
// With `oneByOne`, every text has a pass of its own: each reaches a list already shown.
void EventsViewerFollow(benchmark::State& s, bool oneByOne) {
  BrowserState log;
  auto window = MakeEventsViewer(log);
  window.window->show();
  // Follow is turned on before any text is logged, so each append reaches the viewer's follow
  // path.
  window.logic().OnFollowChanged(true);
  auto runPending = [] {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  };
  for (auto _ : s) {
    // Emptied at the start of each iteration, so every iteration logs exactly 2000 texts into an
    // empty log.
    log.EmptyStatusTexts();
    for (int i = 0; i < 2000; ++i) {
      log.AppendStatusText("http://127.0.0.1:8080/recurso/" + std::to_string(i) + ".png");
      if (oneByOne) runPending();
    }
    // Runs whatever updates and drawing are still pending, so the iteration's time includes them
    // even when `oneByOne` is false.
    runPending();
  }
  s.counters["items"] = window.window->ItemCount();
}
// Fixed-argument wrappers, so the two shared bodies can be registered under separate names.
void BM_EventsViewerFollow2000(benchmark::State& s) { EventsViewerFollow(s, false); }
void BM_EventsViewerFollow2000OneByOne(benchmark::State& s) { EventsViewerFollow(s, true); }
void BM_EventsViewerFill5000(benchmark::State& s) { EventsViewerFill(s, false); }
void BM_EventsViewerFillAndDraw5000(benchmark::State& s) { EventsViewerFill(s, true); }

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (!run.error_occurred) ms[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
  auto app = Gtk::Main(argc, argv);
  benchmark::Initialize(&argc, argv);

  test::LoopbackServer server;
  // The page is built anew on each request. Both routes share one generator and differ only in
  // which "Fila" element has the attribute.
  server.Route("/first.html", [](const std::string&) { return test::HttpResponse{200, "text/html", Page(false), {}}; });
  server.Route("/last.html", [](const std::string&) { return test::HttpResponse{200, "text/html", Page(true), {}}; });
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), gtk_drawing_area_new());
  gtk_container_add(GTK_CONTAINER(window), overlay);
  // A drawing area sits as the overlay's base child, and the web view set is created into this
  // overlay.
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 800);
  Quiet events;
  WebKitOptions options;
  // A long script timeout, since reads over 100,000 elements can run long.
  options.scriptTimeoutMs = 30000;
  auto set = CreateWebKitViewSet(GTK_OVERLAY(overlay), events, 1, options);
  gtk_widget_show_all(window);
  BrowserState browserState;
  views = set.get();
  state = &browserState;

  RatioReporter reporter;
  for (const char* page : {"first.html", "last.html"}) {
    const std::string url = server.Url(page);
    Status navigated = (*set)[0].Navigate(url);
    // Waits up to 60 s for the DocumentComplete of this exact address, which the Quiet handler
    // records.
    if (!navigated.ok() || !gl::WaitOnMainLoop([&] { return events.completed == url; }, 60000)) {
      std::fprintf(stderr, "the page did not load\n");
      return 1;
    }
    std::printf("page: %s (attribute on the %s of 10,000 elements with the id)\n", page,
                std::string(page) == "first.html" ? "first" : "last");
    // Registrations are cleared for each page, so each run holds only that page's benchmarks. The
    // events viewer benchmarks do not depend on the page and are added on the first pass only.
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("BM_FindAndRead", BM_FindAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_GetElementByIdRoundTrip", BM_GetElementByIdRoundTrip)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (std::string(page) == "first.html") {
      benchmark::RegisterBenchmark("BM_EventsViewerFill5000", BM_EventsViewerFill5000)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark("BM_EventsViewerFillAndDraw5000", BM_EventsViewerFillAndDraw5000)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark("BM_EventsViewerFollow2000", BM_EventsViewerFollow2000)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark("BM_EventsViewerFollow2000OneByOne", BM_EventsViewerFollow2000OneByOne)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    // Cleared so the ratio uses only this page's times.
    reporter.ms.clear();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto find = reporter.ms.find("BM_FindAndRead");
    auto byId = reporter.ms.find("BM_GetElementByIdRoundTrip");
    if (find != reporter.ms.end() && byId != reporter.ms.end())
      std::printf("find-and-read / getElementById round trip = %.1f\n", find->second / byId->second);
  }
  benchmark::Shutdown();
  // Cleared before the set is destroyed, and the window is destroyed last, after the views it
  // holds.
  views = nullptr;
  set.reset();
  gtk_widget_destroy(window);
  return 0;
}
