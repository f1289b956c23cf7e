// The source viewer's window as its logic drives it. Places and sizes in twips; text positions
// in characters.
#pragma once

#include <string>

#include "core/Failure.h"
#include "contracts/Widgets.h"

namespace kst {

inline constexpr const char* kSourceViewerCaption = "Código Fuente";

class SourceViewerView {
 public:
  virtual ~SourceViewerView() = default;
  virtual ComboBox& SearchBox() = 0;
  virtual std::string SourceText() const = 0;
  virtual void SetSourceText(const std::string& text) = 0;
  // Selects part of the text and scrolls it into view.
  virtual void SelectSourceText(int start, int length) = 0;
  virtual void FocusSourceText() = 0;
  virtual int ButtonHeight() const = 0;
  virtual void PlaceSourceText(int left, int top, int width, int height) = 0;
  // Unloads the window.
  virtual Status Close() = 0;
};

// What the source viewer's window reports. The window holds it shared and keeps it for as long as
// a handler runs: a handler that waits on the page or a box may see the window go meanwhile.
class SourceViewerEvents {
 public:
  virtual ~SourceViewerEvents() = default;
  virtual void OnActivated() = 0;
  virtual void OnRefresh() = 0;
  virtual void OnSearch() = 0;
  virtual void OnSearchEnter() = 0;
  virtual void OnResized(int innerWidth, int innerHeight, bool minimized) = 0;
  // The window is going: nothing may be shown in it any more.
  virtual void OnWindowGone() = 0;
};

}  // namespace kst
