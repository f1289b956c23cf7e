// The source viewer's window: refresh and search buttons, the search box and the text, at their
// designed places. Decisions are the SourceViewer's.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "contracts/SourceViewerView.h"
#include "gtk/GtkWidgets.h"
#include "gtk/ToolWindowCommon.h"
#include "tools/SourceViewer.h"

namespace kst {

class SourceViewerWindow final : public Gtk::Window, public SourceViewerView {
  struct Core;

 public:
  explicit SourceViewerWindow(const ToolWindowServices& services);
  ~SourceViewerWindow() override;

  SourceViewer& logic();

  // SourceViewerView
  ComboBox& SearchBox() override { return toolbar_.searchBox(); }
  std::string SourceText() const override;
  void SetSourceText(const std::string& text) override;
  void SelectSourceText(int start, int length) override;
  void FocusSourceText() override;
  int ButtonHeight() const override { return toolbar_.Height(); }
  void PlaceSourceText(int left, int top, int width, int height) override;
  Status Close() override;

 private:
  Gtk::Layout layout_;
  ToolToolbar toolbar_{layout_, {.searchWidth = 7755, .searchButtonLeft = 8250}};
  Gtk::ScrolledWindow sourceScroll_;
  Gtk::TextView sourceText_;
  // The logic and what it works through, shared with every handler that runs it: a handler
  // that waits on the page or a box may see the window closed meanwhile, and then finishes on a
  // view that shows nothing.
  std::shared_ptr<Core> core_;
  std::unique_ptr<ToolActivation> activation_;
  std::vector<sigc::connection> connections_;
  std::unique_ptr<ToolResize> resize_;
};

}  // namespace kst
