// The reference for whole-program measurements: a window holding one web view and nothing else.
//   minimal_browser [--report-load] [--exit-after-load] [--windows N] ADDRESS
//   minimal_browser [--report-load] --views ADDRESS...
// --report-load prints "LOADED <ms since the process started>" at the first finished load;
// --exit-after-load quits once every window has finished its first load.
// --views: one window holding one independent web view per address, the first shown and the
// others hidden behind it, as a tabbed browser holds its tabs; "LOADED" once all have loaded.
// --show-each (with --views): once all have loaded, shows each view in turn for a moment, as a
// person looks at each tab, then the first again; "LOADED" after that.
// The web process sandbox is on where bubblewrap exists, as in the program, so runs compare alike.
#include <gtk/gtk.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool reportLoad = false;
bool exitAfterLoad = false;
bool reported = false;
bool reportAfterAll = false;  // "LOADED" once every view has loaded, not at the first
int windowsLeft = 0;

// Milliseconds since the kernel started this process, so that start-up before main() counts too.
double MsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = stat.rfind(')');
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 22) {
      startTicks = std::strtoull(field.c_str(), nullptr, 10);
      break;
    }
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool showEach = false;
GtkWidget* viewStack = nullptr;

void ReportLoaded() {
  std::printf("LOADED %.0f\n", MsSinceProcessStart());
  std::fflush(stdout);
}

// Brings the views forward one after another, 300 ms each, then the first again.
void ShowEachThenReport() {
  static GList* children = nullptr;
  static GList* at = nullptr;
  children = gtk_container_get_children(GTK_CONTAINER(viewStack));
  at = children;
  g_timeout_add(
      300,
      [](gpointer) -> gboolean {
        if (at) {
          gtk_stack_set_visible_child(GTK_STACK(viewStack), GTK_WIDGET(at->data));
          at = at->next;
          return G_SOURCE_CONTINUE;
        }
        gtk_stack_set_visible_child(GTK_STACK(viewStack), GTK_WIDGET(children->data));
        g_list_free(children);
        ReportLoaded();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* done = static_cast<bool*>(data);
  if (event != WEBKIT_LOAD_FINISHED || *done) return;
  *done = true;
  const bool last = --windowsLeft == 0;
  if (reportLoad && !reported && showEach && last) {
    reported = true;
    ShowEachThenReport();
  }
  if (reportLoad && !reported && (!reportAfterAll || last)) {
    reported = true;
    std::printf("LOADED %.0f\n", MsSinceProcessStart());
    std::fflush(stdout);
  }
  if (exitAfterLoad && last) gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* address = nullptr;
  int windows = 1;
  bool views = false;
  std::vector<const char*> addresses;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--report-load"))
      reportLoad = true;
    else if (!std::strcmp(argv[i], "--exit-after-load"))
      exitAfterLoad = true;
    else if (!std::strcmp(argv[i], "--windows") && i + 1 < argc)
      windows = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--views"))
      views = true;
    else if (!std::strcmp(argv[i], "--show-each"))
      showEach = true;
    else
      addresses.push_back(address = argv[i]);
  }
  if (!address || windows < 1) {
    std::fprintf(stderr, "uso: %s [--report-load] [--exit-after-load] [--windows N] DIRECCIÓN\n", argv[0]);
    return 2;
  }
  if (char* bwrap = g_find_program_in_path("bwrap")) {
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    g_free(bwrap);
  }
  if (views) {
    // Report once every view has loaded: count the views as windows.
    windowsLeft = static_cast<int>(addresses.size());
    reportAfterAll = true;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget* stack = viewStack = gtk_stack_new();
    gtk_container_add(GTK_CONTAINER(window), stack);
    for (const char* a : addresses) {
      GtkWidget* view = webkit_web_view_new();
      gtk_widget_show(view);
      gtk_container_add(GTK_CONTAINER(stack), view);
      g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), new bool(false));
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), a);
    }
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
  }
  windowsLeft = windows;
  for (int i = 0; i < windows; ++i) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), new bool(false));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
    gtk_widget_show_all(window);
  }
  gtk_main();
  return 0;
}
