// Kestrun Browser: start-up.
#include <gtkmm.h>

#include <cstdio>

#include "app/AppFolder.h"
#include "platform/gtk/MainWindowGtk.h"

int main(int argc, char** argv) {
  // The whole command line is the first address; GTK gets none of it, so nothing is taken away.
  const std::string commandLine = kst::JoinCommandLine(argc, argv);
  int gtkArgc = 1;
  char** gtkArgv = argv;
  Gtk::Main kit(gtkArgc, gtkArgv);

  std::filesystem::path appFolder = kst::ApplicationFolder();
  if (appFolder.empty()) {
    std::fprintf(stderr, "kestrun: no folder to keep settings in (neither the program's nor the configuration folder)\n");
    appFolder = std::filesystem::temp_directory_path();
  }

  kst::MainWindowGtk window(appFolder);
  window.LoadAndShow(commandLine);
  Gtk::Main::run(window);
  return 0;
}
