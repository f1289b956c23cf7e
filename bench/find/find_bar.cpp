// The find bar's search over a 100,000-element page (the engine's find controller: first match
// shown and the matches counted) next to a `window.find` round trip of the same text in the same
// run, so that the figure is a ratio.
//   xvfb-run -a bench_find
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "glib/GlibPtr.h"
#include "webkit/WebKitFinder.h"
#include "support/BenchWindow.h"

namespace {

using namespace kst;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
  bench::BenchWindow page(1);
  if (!page.LoadWidePage(std::getenv("KST_ELEMENTS") ? std::atoi(std::getenv("KST_ELEMENTS")) : 100000)) return 1;
  WebKitWebView* view = page.views->EngineView(0);

  // The find bar's way: the program's finder, until the first match is shown with its count.
  WebKitFinder finder(*page.views);
  unsigned matches = 0;
  bool answered = false, shown = false;
  Subscription firstMatch = finder.OnFirstMatch([&] { shown = true; });
  Subscription result = finder.OnResult([&](int, unsigned n) {
    matches = n;
    answered = true;
  });
  const char* texts[] = {"t42", "t98"};
  std::vector<double> findBar, counted, windowFind;
  for (int i = 0; i < runs; ++i) {
    const char* text = texts[i % 2];
    answered = shown = false;
    auto start = Clock::now();
    finder.Find(0, text, false);
    if (!gl::WaitOnMainLoop([&] { return shown; }, 60000)) {
      std::fprintf(stderr, "the find bar showed no match\n");
      return 1;
    }
    findBar.push_back(Ms(start));
    if (!gl::WaitOnMainLoop([&] { return answered; }, 60000)) {
      std::fprintf(stderr, "the find bar got no count\n");
      return 1;
    }
    counted.push_back(Ms(start));
    finder.Finish();

    // window.find in the page: the first match selected, one script round trip.
    struct Wait {
      bool done = false;
    };
    auto wait = std::make_shared<Wait>();
    const std::string script = std::string("getSelection().removeAllRanges(); window.find('") + text + "')";
    start = Clock::now();
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Wait>> w(static_cast<std::shared_ptr<Wait>*>(data));
          GError* raw = nullptr;
          gl::Object<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
          gl::Error error(raw);
          (*w)->done = true;
        },
        new std::shared_ptr<Wait>(wait));
    if (!gl::WaitOnMainLoop([&] { return wait->done; }, 30000)) {
      std::fprintf(stderr, "window.find did not answer\n");
      return 1;
    }
    windowFind.push_back(Ms(start));
  }
  const double a = Median(findBar), b = Median(windowFind);
  std::printf("matches of the last text: %u\n", matches);
  std::printf("find bar, first match shown:             median %.2f ms over %d runs\n", a, runs);
  std::printf("find bar, matches counted:                median %.2f ms\n", Median(counted));
  std::printf("window.find round trip:                  median %.2f ms over %d runs\n", b, runs);
  std::printf("find bar / window.find = %.2f\n", a / b);
  return 0;
}
