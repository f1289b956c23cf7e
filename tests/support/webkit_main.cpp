// Entry of the engine tests: GTK needs initialising before any view exists. Listing the tests works
// without a display; running them without one fails.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv) && !::testing::GTEST_FLAG(list_tests)) {
    std::fprintf(stderr, "webkit_tests: no display; run under xvfb-run\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();  // some tests drive the program's own gtkmm widgets
  return RUN_ALL_TESTS();
}
