/*
 * Maps each tool window kind onto GtkToolWindows::Show with a factory that builds the window over
 * values asked of services_ at that moment. Every call uses Show's default single mode, so a
 * window of the kind that is already open is brought forward and its factory is not run.
 */
#include "gtk/GtkToolWindowLauncher.h"

#include "gtk/AttributeEditorWindow.h"
#include "gtk/EventsViewerWindow.h"
#include "gtk/ObjectTreeWindow.h"
#include "gtk/SourceViewerWindow.h"

namespace kst {

void GtkToolWindowLauncher::Show(ToolWindow window) {
  switch (window) {
    case ToolWindow::SourceViewer:
      // An open viewer only comes forward; its text is not read again.
      tools_.Show(window, [this]() -> std::unique_ptr<Gtk::Window> {
        auto viewer = std::make_unique<SourceViewerWindow>(services_());
        // OnLoad runs before closeOnActivate is read. A nullptr from the factory makes Show show
        // nothing and return nullptr.
        viewer->logic().OnLoad();
        // Its first activation would close it at once: it never appears.
        if (viewer->logic().closeOnActivate()) return nullptr;
        return viewer;
      });
      return;
    case ToolWindow::ObjectTree: {
      Gtk::Window* shown = tools_.Show(window, [this]() -> std::unique_ptr<Gtk::Window> {
        auto tree = std::make_unique<ObjectTreeWindow>(services_());
        tree->logic().OnLoad();
        return tree;
      });
      // Runs both for a newly made tree and for one brought forward; the cast gives null when Show
      // returned nothing.
      if (auto* tree = dynamic_cast<ObjectTreeWindow*>(shown)) tree->ActivatedFromMenu();
      return;
    }
    case ToolWindow::EventsViewer:
      tools_.Show(window, [this] { return std::make_unique<EventsViewerWindow>(state_); });
      return;
    case ToolWindow::AttributeEditor:
      tools_.Show(window, [this] {
        const ToolWindowServices s = services_();
        return std::make_unique<AttributeEditorWindow>(s.mainWindow, s.views, state_, loop_);
      });
      return;
  }
}

}  // namespace kst
