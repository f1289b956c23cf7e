// The developer tool windows as one table: a row per window says what opens it and how it is known,
// and the rows stand in the order the exit command closes the windows. The menu pairing
// (app/Browser.cpp), the exit command (app/MainWindow.cpp) and the launcher (app/ToolAssembly.cpp)
// all read it; the launcher makes a row's window through ToolAssembly<row.tool>.
#pragma once

#include <array>
#include <cstddef>

#include "contracts/ToolWindows.h"
#include "shell/MenuTable.h"

namespace kst {

struct ToolRow {
  ToolWindow tool;
  CommandId command;        // the menu command that opens it
  const char* classicName;  // its classic form name ("" for a window that had none)
  // One window at most, brought forward when asked again; else a new window each time.
  bool single = true;
};

inline constexpr std::array kToolRows = {
    ToolRow{ToolWindow::ObjectTree, CommandId::ObjectTree, "Objetos"},
    ToolRow{ToolWindow::SourceViewer, CommandId::SourceViewer, "Codigo_Fuente"},
    ToolRow{ToolWindow::AttributeEditor, CommandId::AttributeEditor, "CambioValor"},
    ToolRow{ToolWindow::EventsViewer, CommandId::EventsViewer, "VEventos"},
    ToolRow{ToolWindow::OriginalSource, CommandId::OriginalSource, "", false},
};

// The row of `tool` (every tool has one: checked below).
constexpr const ToolRow& RowOf(ToolWindow tool) {
  for (const ToolRow& row : kToolRows)
    if (row.tool == tool) return row;
  return kToolRows[0];
}

constexpr bool EveryToolHasOneRow() {
  for (std::size_t t = 0; t < kToolWindowCount; ++t) {
    int rows = 0;
    for (const ToolRow& row : kToolRows) rows += static_cast<std::size_t>(row.tool) == t;
    if (rows != 1) return false;
  }
  return kToolRows.size() == kToolWindowCount;
}
static_assert(EveryToolHasOneRow(), "each ToolWindow needs exactly one row in kToolRows");

// The order the exit command closes the windows in: the rows' order.
constexpr std::array<ToolWindow, kToolRows.size()> ToolClosingOrder() {
  std::array<ToolWindow, kToolRows.size()> order{};
  for (std::size_t i = 0; i < kToolRows.size(); ++i) order[i] = kToolRows[i].tool;
  return order;
}

}  // namespace kst
