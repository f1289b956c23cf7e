// The main window itself, as its logic drives it.
#pragma once

#include <string>

#include "core/Failure.h"

namespace kst {

// What the window shows before the logic's load has run.
inline constexpr const char* kInitialWindowCaption = "Kestrun Browser 3";
inline constexpr const char* kInitialUrlText = "Url";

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

// What the person does in the main window that its logic handles, as the window reports it. The
// menus and buttons run their commands through the command registry; the tab strip, the address
// list, the banner timer and the panes report through observer lists of their own.
class MainWindowEvents {
 public:
  virtual ~MainWindowEvents() = default;
  // The address bar's keys: Enter going down; a key's character code, and what the input method
  // typed for it (empty for a control character left to the box itself); any key coming up.
  virtual void OnAddressKeyDown(int keyCode) = 0;
  virtual void OnAddressKeyPress(int code, const std::string& typed) = 0;
  virtual void OnAddressKeyUp() = 0;
  // Whether the box itself handles this character (Backspace, Enter, Ctrl+V...).
  virtual bool AddressKeyLeftToTheBox(int code) const = 0;
  // The person changed the address text (typing, deleting, pasting).
  virtual void OnAddressEditedByPerson() = 0;
  // The bar took or lost the keyboard (not to another program); the person selected text in it.
  virtual void OnAddressFocusChanged(bool focused) = 0;
  virtual void OnAddressSelectedByPerson() = 0;
  // The search box's text changed; a key was pressed in it (-1: one that types nothing).
  virtual void OnSearchTextChanged(const std::string& text) = 0;
  virtual void OnSearchKeyPress(int code, bool english) = 0;
  // The window's new size in twips, as the designed window counted it.
  virtual void OnResized(int width, int height) = 0;
  virtual void OnActivated() = 0;
  // The title bar's close button.
  virtual void OnCloseRequested() = 0;
};

}  // namespace kst
