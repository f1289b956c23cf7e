// The developer tool windows: each is single-instance, keyed by what it is; the exit command and
// the main window's title-bar close close the open ones.
#pragma once

#include <array>

namespace kst {

enum class ToolWindow { ObjectTree, SourceViewer, AttributeEditor, EventsViewer };

// The order in which the exit command closes them.
inline constexpr std::array<ToolWindow, 4> kToolWindowsClosingOrder = {
    ToolWindow::ObjectTree, ToolWindow::SourceViewer, ToolWindow::AttributeEditor, ToolWindow::EventsViewer};

// The window's classic form name ("Objetos", "Codigo_Fuente", "CambioValor", "VEventos").
const char* ClassicFormName(ToolWindow window);

class ToolWindows {
 public:
  virtual ~ToolWindows() = default;
  virtual bool IsOpen(ToolWindow window) const = 0;
  virtual void Close(ToolWindow window) = 0;
};

}  // namespace kst
