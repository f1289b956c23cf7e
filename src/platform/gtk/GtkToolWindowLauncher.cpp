#include "platform/gtk/GtkToolWindowLauncher.h"

#include "platform/gtk/ObjectTreeWindow.h"
#include "platform/gtk/SourceViewerWindow.h"

namespace kst {

void GtkToolWindowLauncher::Show(ToolWindow window) {
  switch (window) {
    case ToolWindow::SourceViewer:
      // An open viewer only comes forward; its text is not read again.
      tools_.Show(window, [this]() -> std::unique_ptr<Gtk::Window> {
        auto viewer = std::make_unique<SourceViewerWindow>(services_());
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
      if (auto* tree = dynamic_cast<ObjectTreeWindow*>(shown)) tree->ActivatedFromMenu();
      return;
    }
    case ToolWindow::AttributeEditor:
    case ToolWindow::EventsViewer:
      if (others_) others_->Show(window);
      return;
  }
}

}  // namespace kst
