// The view set alone, without the window and its logic: ten slots each load a small page of their
// own and come to the front in turn, as tabs do when a person opens them; then the first again.
// Prints "LOADED" when done and stays until ended, so that a script can read its memory.
//   bench_views [--discard N]   also ends the pages of the last N slots afterwards
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/webkit/GlibPtr.h"
#include "platform/webkit/WebKitViewSet.h"
#include "support/LoopbackServer.h"

namespace {

struct Completions : kst::WebViewEvents {
  int completed[10] = {};
  void BeforeNavigate2(int, const std::string&) override {}
  void NewWindow2(int, bool&) override {}
  void DocumentComplete(int index, const std::string& url) override {
    if (url.find("/p") != std::string::npos) ++completed[index];
  }
  void TitleChange(int, const std::string&) override {}
  void StatusTextChange(int, const std::string&) override {}
  void ProgressChange(int, std::int32_t, std::int32_t) override {}
};

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  int discard = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--discard")) discard = std::atoi(argv[i + 1]);
  kst::test::LoopbackServer server;
  for (int i = 1; i <= 10; ++i) {
    server.Route("/p" + std::to_string(i) + ".html", [i](const std::string&) {
      kst::test::HttpResponse r;
      r.body = "<!doctype html><title>P" + std::to_string(i) + "</title><h1>Pagina " + std::to_string(i) + "</h1>";
      return r;
    });
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), gtk_drawing_area_new());
  gtk_container_add(GTK_CONTAINER(window), overlay);
  Completions events;
  auto views = kst::CreateWebKitViewSet(GTK_OVERLAY(overlay), events, 10);
  gtk_widget_show_all(window);
  for (int i = 0; i < 10; ++i) {
    kst::WebView& v = (*views)[i];
    kst::Status s = v.SetWidth(1000 * 15);
    s = v.SetHeight(700 * 15);
    s = v.ZOrder(0);
    s = v.Navigate(server.Url("/p" + std::to_string(i + 1) + ".html"));
    kst::gl::WaitOnMainLoop([&] { return events.completed[i] > 0; }, 20000);
    kst::gl::WaitOnMainLoop([] { return false; }, 300);
  }
  kst::Status s = (*views)[0].ZOrder(0);
  for (int i = 10 - discard; i < 10; ++i) s = (*views)[i].Discard();
  std::printf("LOADED 0\n");
  std::fflush(stdout);
  kst::gl::WaitOnMainLoop([] { return false; }, 600000);
  return 0;
}
