// Kestrun Browser: start-up.
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/AppFolder.h"
#include "core/Clock.h"
#include "files/ErrorLog.h"
#include "app/Program.h"
#include "app/Splash.h"
#include "gtk/GtkLauncher.h"
#include "gtk/GtkWidgets.h"
#include "gtk/SplashGtk.h"
#include "webkit/AccessibilityBus.h"

namespace {

// The desktop entry and the icon are installed under this name too (set by the build).
constexpr const char* kApplicationId = KST_APPLICATION_ID;
constexpr const char* kApplicationName = "Kestrun Browser";
constexpr const char* kNoAccessibilityBusText =
    "El bus de accesibilidad no responde: el programa se ejecuta sin accesibilidad";

}  // namespace

int main(int argc, char** argv) {
  // The whole command line is the first address. Neither GTK nor GIO is given any of it, so
  // nothing is parsed or taken away.
  const std::string commandLine = kst::JoinCommandLine(argc, argv);

  // Before GTK and the first web process: a bus that no longer answers would stop both.
  const std::string deadBus = kst::LeaveDeadAccessibilityBus();

  // The window class and the application name match the desktop entry.
  Glib::set_prgname(kApplicationId);
  Glib::set_application_name(kApplicationName);
  // Non-unique: every start is a process of its own with its own window, as a second start
  // handing its address to a first one would change what the command line does.
  auto app = Gtk::Application::create(kApplicationId, Gio::APPLICATION_NON_UNIQUE);

  std::filesystem::path appFolder = kst::ApplicationFolder();
  if (appFolder.empty()) {
    // No shared temporary folder instead: the settings file cannot be opened, the load tells the
    // person so, and the error log stays silent.
    std::fprintf(stderr,
                 "kestrun: no folder to keep settings in (neither the program's nor the configuration folder)\n");
  }

  if (!deadBus.empty()) {
    const std::string line = std::string(kNoAccessibilityBusText) + " (" + deadBus + ")";
    kst::SystemClock clock;
    if (appFolder.empty())
      std::fprintf(stderr, "kestrun: %s\n", line.c_str());
    else
      kst::ErrorLog(appFolder / "Errores.Log", clock, [] { return kst::PageInfo{}; }).LogError(line);
  }

  // Declared after the application: the program and its window go first, while GTK is still up.
  std::unique_ptr<kst::Program> program;
  app->signal_activate().connect([&] {
    if (program) {
      program->window().present();
      return;
    }
    // The splash first; the main window loads hidden after it, its favorites filled, then shows.
    kst::SplashGtk splash;
    kst::GtkEventLoop loop;
    kst::SystemClock clock;
    kst::GtkLauncher launcher;
    kst::GtkMessageBox messages([]() -> Gtk::Window* { return nullptr; });
    // KST_REPORT_LOAD=1: the moment the splash closes, for bench/ to set beside the first page.
    if (const char* report = std::getenv("KST_REPORT_LOAD"); report && std::string(report) == "1") {
      splash.signal_hide().connect([] {
        std::printf("SPLASH-CLOSED\n");
        std::fflush(stdout);
      });
    }
    kst::StartUpSteps steps;
    // While the splash runs: the window built hidden, the engine started, the window's styles and
    // sizes worked out, so that the load and the showing after the splash find them ready. None of
    // them runs a step of the load.
    steps.prepare = {[&] {
                       program = std::make_unique<kst::Program>(appFolder);
                       // The application runs while its window is shown; hiding it (the exit
                       // command, the title bar) ends the run.
                       app->add_window(program->window());
                     },
                     [&] { program->PrepareEngine(); }, [&] { program->PrepareWindow(); }};
    steps.loadMainWindow = [&] { program->LoadHidden(commandLine); };
    steps.showMainWindow = [&] { program->ShowMaximized(); };
    const bool started = kst::RunStartUp(splash, loop, clock, launcher, messages, steps);
    // A start-up that failed before the window showed leaves nothing to use: the program ends.
    if (!started && !(program && program->window().get_visible())) app->quit();
  });
  return app->run();
}
