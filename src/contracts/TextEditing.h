// The window's own text boxes (address bar, search box, find bar) as the Edit commands see them:
// while one of them has the keyboard, cut, copy, paste and select all act on its text.
#pragma once

namespace kst {

enum class EditCommand { Cut, Copy, Paste, SelectAll };

class FocusedTextBox {
 public:
  virtual ~FocusedTextBox() = default;
  // Applies the command to the text box that has the keyboard focus; false when none has it (the
  // command is then the page's).
  virtual bool Edit(EditCommand command) = 0;
};

}  // namespace kst
