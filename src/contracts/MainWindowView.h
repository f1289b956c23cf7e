// The main window itself, as its logic drives it.
#pragma once

#include <string>

#include "core/Failure.h"

namespace kst {

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetGoButtonPicture() = 0;
  // The container of every visible control; sizes in twips; negative sizes fail.
  virtual int PageAreaWidth() const = 0;
  virtual int PageAreaHeight() const = 0;
  virtual Status SetPageAreaWidth(int twips) = 0;
  virtual Status SetPageAreaHeight(int twips) = 0;
  // Closes the main window; the program ends when no window is left.
  virtual void Close() = 0;
};

}  // namespace kst
