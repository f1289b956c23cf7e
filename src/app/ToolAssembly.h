// The developer tool windows put together: each window with its logic, connected through the
// window's events. The menu commands open them through the launcher; the tests make them one by one.
#pragma once

#include <functional>
#include <memory>

#include "contracts/EventLoop.h"
#include "contracts/ToolWindowLauncher.h"
#include "gtk/AttributeEditorWindow.h"
#include "gtk/EventsViewerWindow.h"
#include "gtk/GtkToolWindows.h"
#include "gtk/ObjectTreeWindow.h"
#include "gtk/OriginalSourceWindow.h"
#include "gtk/SourceViewerWindow.h"
#include "gtk/ToolWindowCommon.h"
#include "shell/BrowserState.h"
#include "tools/AttributeEditor.h"
#include "tools/EventsViewer.h"
#include "tools/ObjectTree.h"
#include "tools/SourceViewer.h"

namespace kst {

// A tool window and its logic, which lives as long as the window (or a handler still running).
template <class Window, class Logic>
struct Tool {
  std::unique_ptr<Window> window;
  Logic* logic_ = nullptr;
  Logic& logic() const { return *logic_; }
};

Tool<SourceViewerWindow, SourceViewer> MakeSourceViewer(const ToolWindowServices& services);
Tool<ObjectTreeWindow, ObjectTree> MakeObjectTree(const ToolWindowServices& services);
// Loaded already (its list filled from the log).
Tool<EventsViewerWindow, EventsViewer> MakeEventsViewer(const BrowserState& state);
// Loaded already (its frame list filled).
Tool<AttributeEditorWindow, AttributeEditor> MakeAttributeEditor(Gtk::Window& owner, WebViewSet& views,
                                                                 const BrowserState& state, EventLoop& loop);

// What a tool window is made over.
struct ToolParts {
  const ToolWindowServices& services;
  const BrowserState& state;
  EventLoop& loop;
};

// How the window of one row of app/ToolTable.h is made: a specialisation per row, in
// ToolAssembly.cpp, with `static std::unique_ptr<Gtk::Window> Make(const ToolParts&)` (nothing: the
// window does not open) and, when showing it asks for more, `static void Shown(Gtk::Window&)`.
template <ToolWindow>
struct ToolAssembly;

// Opens the developer tool windows from the main window's menu commands, as their rows say; closes
// them in the rows' order.
class ToolLauncher final : public ToolWindowLauncher {
 public:
  // `services` is asked for what the windows are built over each time one is made.
  ToolLauncher(GtkToolWindows& tools, const BrowserState& state, EventLoop& loop,
               std::function<ToolWindowServices()> services);
  void Show(ToolWindow window) override;

 private:
  template <ToolWindow kTool>
  void ShowRow();

  GtkToolWindows& tools_;
  const BrowserState& state_;
  EventLoop& loop_;
  std::function<ToolWindowServices()> services_;
};

}  // namespace kst
