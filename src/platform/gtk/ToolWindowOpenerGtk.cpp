/*
 * Hands the shared tool window set a factory for the requested window. The attribute editor needs
 * the views from SetViews, and any other kind does nothing.
 */
#include "platform/gtk/ToolWindowOpenerGtk.h"

#include "platform/gtk/AttributeEditorWindow.h"
#include "platform/gtk/EventsViewerWindow.h"

namespace kst {

void ToolWindowOpenerGtk::Show(ToolWindow window) {
  switch (window) {
    case ToolWindow::EventsViewer:
      tools_.Show(window, [this] { return std::make_unique<EventsViewerWindow>(state_); });
      break;
    case ToolWindow::AttributeEditor:
      // Without views the request is dropped silently, so SetViews must run before the first
      // attribute editor is asked for.
      if (!views_) return;
      tools_.Show(window, [this] { return std::make_unique<AttributeEditorWindow>(owner_, *views_, state_, loop_); });
      break;
    default:
      break;
  }
}

}  // namespace kst
