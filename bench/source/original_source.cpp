// The original-source window on a 20 MB page: how long the user-interface thread goes without
// answering, from the command until every byte is in the window. A 5 ms timer notes the longest gap
// between its ticks (the longest stall); the same timer over a plain 20 MB text view insertion in
// one piece, in the same run, is the reference.
//   xvfb-run -a bench_source [megabytes]
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gtk/OriginalSourceWindow.h"
#include "support/BenchWindow.h"
#include "webkit/WebKitPageSources.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the longest gap between the ticks of a 5 ms timer while it runs.
struct StallMeter {
  Clock::time_point last = Clock::now();
  Clock::time_point begin = last;
  double longestMs = 0;
  guint source = 0;
  StallMeter() {
    source = g_timeout_add(
        5,
        [](gpointer self) -> gboolean {
          auto* m = static_cast<StallMeter*>(self);
          const auto now = Clock::now();
          const double gap = std::chrono::duration<double, std::milli>(now - m->last).count();
          m->longestMs = std::max(m->longestMs, gap);
          if (std::getenv("KST_BENCH_GAPS") && gap > 40)
            std::printf("gap %.0f ms ending at %.0f ms\n", gap,
                        std::chrono::duration<double, std::milli>(now - m->begin).count());
          m->last = now;
          return G_SOURCE_CONTINUE;
        },
        this);
  }
  ~StallMeter() { g_source_remove(source); }
};

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Gtk::Main::init_gtkmm_internals();
  const std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 20;
  std::string page = "<!DOCTYPE html><title>Grande</title>\n";
  while (page.size() < megabytes * 1024 * 1024)
    page += "<div class=\"fila\"><span>Una línea de la página grande</span> <a href=\"#\">enlace</a></div>\n";
  kst::bench::BenchWindow window(1);
  window.server.Route("/grande.html", [&](const std::string&) {
    kst::test::HttpResponse r;
    r.body = page;
    // As a web server sends a static page: kept in the engine's cache.
    r.headers = {{"Cache-Control", "max-age=600"}, {"Last-Modified", "Sun, 13 Dec 2026 10:00:00 GMT"}};
    return r;
  });
  if (!window.Load(0, "/grande.html", 120000)) return 1;

  Gtk::Window parent;
  kst::WebKitPageSources sources(*window.views);
  double sourceStall = 0, sourceTotal = 0;
  {
    StallMeter meter;
    const auto start = Clock::now();
    auto shown = std::make_unique<kst::OriginalSourceWindow>(sources, 0, &parent);
    kst::OriginalSourceWindow* w = shown.get();
    std::string note;
    while (!w->Loaded()) {
      g_main_context_iteration(nullptr, TRUE);
      if (std::getenv("KST_BENCH_GAPS") && w->Note() != note) {
        note = w->Note();
        std::printf("note \"%s\" at %.0f ms\n", note.c_str(),
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    }
    sourceTotal = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    sourceStall = meter.longestMs;
    w->window().hide();
  }
  double referenceStall = 0;
  {
    GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_text_view_new();
    gtk_container_add(GTK_CONTAINER(top), view);
    gtk_widget_show_all(top);
    std::string copy = page;
    StallMeter meter;
    const auto start = Clock::now();
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), copy.data(),
                             static_cast<gint>(copy.size()));
    // The insertion holds the thread by itself; the timer's next tick only comes after it.
    const double insertion = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const auto settled = Clock::now();
    while (std::chrono::duration<double, std::milli>(Clock::now() - settled).count() < 200)
      g_main_context_iteration(nullptr, FALSE);
    referenceStall = std::max(insertion, meter.longestMs);
    gtk_widget_destroy(top);
  }
  std::printf(
      "source of %zu MB: open to last byte %.0f ms, longest stall %.1f ms; "
      "one-piece insertion into a text view (reference): longest stall %.1f ms\n",
      megabytes, sourceTotal, sourceStall, referenceStall);
  return 0;
}
