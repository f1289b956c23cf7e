#include "glib/InterfaceThread.h"

#include <glib.h>

namespace kst {

// Always through an idle source: g_main_context_invoke would run the task right here on the
// worker whenever the main loop happens not to hold the context (before it starts, at exit).
void RunOnInterfaceThread(std::function<void()> task) {
  using Task = std::function<void()>;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace kst
