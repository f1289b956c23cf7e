/*
 * Puts a view set of count slots into an overlay above a drawing area in a top-level window,
 * served from the loopback server. Load navigates one slot and runs the main loop until
 * QuietEvents records that slot completing that very address.
 */
#include "support/BenchWindow.h"

#include <cstdio>

#include "glib/GlibPtr.h"

namespace kst::bench {

// events is sized to count in the initializer list, before CreateWebKitViewSet is given it, so
// DocumentComplete has one entry for each slot.
BenchWindow::BenchWindow(int count, WebKitOptions options, int width, int height) : events(count) {
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), gtk_drawing_area_new());
  gtk_container_add(GTK_CONTAINER(window), overlay);
  views = CreateWebKitViewSet(GTK_OVERLAY(overlay), events, count, std::move(options));
  gtk_widget_show_all(window);
}

BenchWindow::~BenchWindow() {
  // The view set goes first, while the overlay it was placed in still exists. Then the window is
  // destroyed.
  views.reset();
  gtk_widget_destroy(window);
}

bool BenchWindow::Load(int index, const std::string& path, int timeoutMs) {
  const std::string url = server.Url(path);
  const auto slot = static_cast<std::size_t>(index);
  if (!(*views)[index].Navigate(url).ok() ||
      !gl::WaitOnMainLoop([&] { return events.completed.at(slot) == url; }, timeoutMs)) {
    std::fprintf(stderr, "the page %s did not load\n", url.c_str());
    return false;
  }
  return true;
}

bool BenchWindow::LoadWidePage(int elements) {
  // The route replies 200 with a page of `elements` elements. The count is captured by value, so
  // the handler keeps it after this call returns.
  server.Route("/wide.html", [elements](const std::string&) {
    return test::HttpResponse{200, "text/html", test::WidePage(elements), {}};
  });
  return Load(0, "wide.html");
}

}  // namespace kst::bench
