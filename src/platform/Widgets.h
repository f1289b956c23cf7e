// Widget-shaped interfaces through which the logic drives the windows. The GTK adapters live in
// platform/gtk; tests use doubles.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/Failure.h"

namespace kst {

class TextBox {
 public:
  virtual ~TextBox() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetToolTip(const std::string& text) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void SetFocus() = 0;
};

// A combo box with an editable text and a drop-down list.
class ComboBox {
 public:
  virtual ~ComboBox() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // Adds an entry; a sorted list puts it in its place.
  virtual void AddItem(const std::string& item) = 0;
  // Adds many entries at once, as AddItem one after the other would; an entry the list refuses
  // is skipped and the others still go in.
  virtual void AddItems(const std::vector<std::string>& items) {
    for (const auto& item : items) {
      try {
        AddItem(item);
      } catch (...) {
      }
    }
  }
  virtual int ListCount() const = 0;
  virtual std::string List(int index) const = 0;
  virtual void SetFocus() = 0;
  // The selection of the edit text, in characters: start (the caret when nothing is selected) and length.
  virtual int SelStart() const { return 0; }
  virtual int SelLength() const { return 0; }
  virtual void SetSelection(int /*start*/, int /*length*/) {}
  // Looks for the first entry that begins with the prefix, without regard to case; a found entry
  // becomes the selected one and its text the edit text (this is not a pick by the person).
  // Returns its index, or -1.
  virtual int SelectString(const std::string& /*prefix*/) { return -1; }
};

class ProgressBar {
 public:
  virtual ~ProgressBar() = default;
  virtual int Value() const = 0;
  virtual void SetValue(int value) = 0;
  virtual int Max() const = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetVisible(bool visible) = 0;
};

// The tab strip. Positions are 1-based, as the tabs are numbered on screen.
class TabStrip {
 public:
  virtual ~TabStrip() = default;
  virtual int Count() const = 0;
  virtual void Add() = 0;  // appends a tab without caption
  virtual Status Remove(int position) = 0;
  virtual int SelectedPosition() const = 0;
  // Selects a tab; the strip raises its selection event as for a click.
  virtual Status Select(int position) = 0;
  virtual Result<std::string> Caption(int position) const = 0;
  virtual Status SetCaption(int position, const std::string& caption) = 0;
  virtual int Height() const = 0;  // twips
  virtual int Width() const = 0;
  virtual Status SetWidth(int twips) = 0;
  // Left edge and width of tab p in twips from the strip's left edge; width -1 when unknown.
  virtual std::pair<int, int> TabExtent(int position) const = 0;
};

class MessageBox {
 public:
  enum class Icon { None, Critical, Exclamation, Information };
  virtual ~MessageBox() = default;
  // Modal; returns when the person has answered.
  virtual void Show(const std::string& text, Icon icon, const std::string& title = "KestrunBrowser") = 0;
};

// The toolkit services the handlers use directly.
class Ui {
 public:
  virtual ~Ui() = default;
  // One pass of the event loop over the events already pending.
  virtual void DoEvents() = 0;
  // The plain text on the clipboard, empty when it holds none.
  virtual std::string ClipboardText() = 0;
};

// A timer that ticks every interval while enabled.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

}  // namespace kst
