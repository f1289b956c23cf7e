// The source viewer's window: refresh and search buttons, the search box and the text, at their
// designed places. Decisions are the logic's, which the program connects to it.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "contracts/SourceViewerView.h"
#include "gtk/GtkWidgets.h"
#include "gtk/ToolWindowCommon.h"

namespace kst {

class SourceViewerWindow final : public Gtk::Window, public SourceViewerView {
 public:
  SourceViewerWindow();
  ~SourceViewerWindow() override;

  // From now on the buttons, the box and the window's own changes reach `events`.
  void Connect(std::shared_ptr<SourceViewerEvents> events);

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
  // Shared with every handler that runs it, which keeps it for as long as it runs.
  std::shared_ptr<SourceViewerEvents> events_;
  std::unique_ptr<ToolActivation> activation_;
  std::vector<sigc::connection> connections_;
  std::unique_ptr<ToolResize> resize_;
};

}  // namespace kst
