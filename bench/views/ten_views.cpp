// The view set alone, without the window and its logic: ten slots each load a small page of their
// own and come to the front in turn, as tabs do when a person opens them; then the first again.
// Prints "LOADED" when done and stays until ended, so that a script can read its memory.
//   bench_views [--discard N]   also ends the pages of the last N slots afterwards
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glib/GlibPtr.h"
#include "support/BenchWindow.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  int discard = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--discard")) discard = std::atoi(argv[i + 1]);
  kst::bench::BenchWindow page(10, {}, 1024, 768);
  for (int i = 1; i <= 10; ++i) {
    page.server.Route("/p" + std::to_string(i) + ".html", [i](const std::string&) {
      kst::test::HttpResponse r;
      r.body = "<!doctype html><title>P" + std::to_string(i) + "</title><h1>Pagina " + std::to_string(i) + "</h1>";
      return r;
    });
  }
  for (int i = 0; i < 10; ++i) {
    kst::WebView& v = page[i];
    kst::Status s = v.SetWidth(1000 * 15);
    s = v.SetHeight(700 * 15);
    s = v.ZOrder(0);
    page.Load(i, "/p" + std::to_string(i + 1) + ".html", 20000);
    kst::gl::WaitOnMainLoop([] { return false; }, 300);
  }
  kst::Status s = page[0].ZOrder(0);
  for (int i = 10 - discard; i < 10; ++i) s = page[i].Discard();
  std::printf("LOADED 0\n");
  std::fflush(stdout);
  kst::gl::WaitOnMainLoop([] { return false; }, 600000);
  return 0;
}
