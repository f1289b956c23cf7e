/*
 * Gives each tool window its classic form name; OriginalSource, Count and any other value get an
 * empty name.
 */
#include "contracts/ToolWindows.h"

namespace kst {

const char* ClassicFormName(ToolWindow window) {
  switch (window) {
    case ToolWindow::ObjectTree:
      return "Objetos";
    case ToolWindow::SourceViewer:
      return "Codigo_Fuente";
    case ToolWindow::AttributeEditor:
      return "CambioValor";
    case ToolWindow::EventsViewer:
      return "VEventos";
  }
  return "";
}

}  // namespace kst
