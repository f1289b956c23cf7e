// Widget-shaped interfaces through which the logic drives the windows' controls. The GTK adapters
// live in platform/gtk; tests use doubles. Dialogs, the clipboard and the event loop have headers of
// their own beside this one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Failure.h"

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
  // Marks the address as not secure (a certificate the person accepted although not trusted).
  virtual void ShowInsecure(bool /*insecure*/) {}
  virtual bool ShowsInsecure() const { return false; }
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

// The tab strip's place on screen. What it shows (tabs, captions, selection) it takes from the tab
// model, which it observes; a click on a tab goes to the tab set. Positions are 1-based.
class TabStrip {
 public:
  virtual ~TabStrip() = default;
  virtual int Height() const = 0;  // twips
  virtual int Width() const = 0;
  virtual Status SetWidth(int twips) = 0;
  // Left edge and width of tab p in twips from the strip's left edge; width -1 when unknown.
  virtual std::pair<int, int> TabExtent(int position) const = 0;
};

// A timer that ticks every interval while enabled.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

}  // namespace kst
