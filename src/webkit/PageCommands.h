// ExecWB / QueryStatusWB of a view: saving, printing, page setup and the editing commands.
#pragma once

#include <cstdint>

#include "core/Failure.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWindow GtkWindow;

namespace kst {

struct EngineShared;

struct PageCommandTarget {
  WebKitWebView* view;  // nullptr while the slot has no engine view
  bool holdsDocument;   // a page that can be saved or printed
  GtkWindow* parent;    // for the dialogs; may be nullptr
  EngineShared* shared;
};

Status RunPageCommand(const PageCommandTarget& target, std::int32_t command, std::int32_t option);
Result<std::int32_t> QueryPageCommand(const PageCommandTarget& target, std::int32_t command);

}  // namespace kst
