// The source viewer's window as its logic drives it. Places and sizes in twips; text positions
// in characters.
#pragma once

#include <string>

#include "core/Failure.h"
#include "contracts/Widgets.h"

namespace kst {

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

}  // namespace kst
