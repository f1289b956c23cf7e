// GTK adapters of the widget interfaces the logic drives.
#pragma once

#include <gtkmm.h>

#include <functional>

#include "contracts/AddressListModel.h"
#include "contracts/Clipboard.h"
#include "contracts/Dialogs.h"
#include "contracts/EventLoop.h"
#include "contracts/InsecureMark.h"
#include "contracts/Widgets.h"
#include "core/Observers.h"
#include "shell/TabModel.h"

namespace kst {

// A one-line text box (an entry), editable or read-only.
class GtkTextBox final : public TextBox {
 public:
  explicit GtkTextBox(Gtk::Entry& entry) : entry_(entry) {}
  std::string Text() const override { return entry_.get_text(); }
  void SetText(const std::string& text) override { entry_.set_text(Sanitized(text)); }
  void SetToolTip(const std::string& text) override { entry_.set_tooltip_text(Sanitized(text)); }
  void SetVisible(bool visible) override { entry_.set_visible(visible); }
  bool Visible() const override { return entry_.get_visible(); }
  void SetFocus() override { entry_.grab_focus(); }

  // GTK takes UTF-8 only: invalid bytes (from a page, a file) are shown as U+FFFD instead of failing.
  static std::string Sanitized(const std::string& text);

 private:
  Gtk::Entry& entry_;
};

// The address-bar combo box. Its list is kept in order by the program's own model (alphabetical
// without regard to case); the GTK list mirrors it. Picking an entry is told to OnClick's callbacks; the
// program's own changes raise nothing.
class GtkComboBox final : public ComboBox {
 public:
  explicit GtkComboBox(Gtk::ComboBoxText& combo);
  ~GtkComboBox() override;
  GtkComboBox(const GtkComboBox&) = delete;
  GtkComboBox& operator=(const GtkComboBox&) = delete;
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void AddItem(const std::string& item) override;
  void AddItems(const std::vector<std::string>& items) override;
  int ListCount() const override { return model_.Count(); }
  std::string List(int index) const override { return model_.At(index); }
  void SetFocus() override;
  int SelStart() const override;
  int SelLength() const override;
  void SetSelection(int start, int length) override;
  int SelectString(const std::string& prefix) override;
  void ShowInsecure(bool insecure) override;
  bool ShowsInsecure() const override { return insecure_; }

  // The person picked an entry of the list.
  [[nodiscard]] Subscription OnClick(std::function<void()> callback) { return clicked_.Add(std::move(callback)); }
  // Whether the text is being changed by the program (SetText, completion) rather than the person.
  bool ProgramIsWriting() const { return quiet_ > 0; }

 private:
  Gtk::Entry& entry() const { return *const_cast<Gtk::ComboBoxText&>(combo_).get_entry(); }
  Gtk::ComboBoxText& combo_;
  AddressListModel model_;
  int quiet_ = 0;
  bool insecure_ = false;
  Observers<> clicked_;
  sigc::connection changed_;
};

// A progress bar with its text drawn over the bar (a label laid over it). The text takes the
// colour of the part of the bar it stands on: where the fill has reached it, the style's colour
// `kst_progress_fill_text`, elsewhere `kst_progress_text`; the label's own colour (class
// `kst-on-fill`) is the one that covers most of it.
class GtkProgress final : public ProgressBar {
 public:
  GtkProgress(Gtk::ProgressBar& bar, Gtk::Label& text, int max);
  ~GtkProgress() override;
  GtkProgress(const GtkProgress&) = delete;
  GtkProgress& operator=(const GtkProgress&) = delete;
  int Value() const override { return value_; }
  void SetValue(int value) override;
  int Max() const override { return max_; }
  std::string Text() const override { return text_.get_text(); }
  void SetText(const std::string& text) override {
    text_.set_text(text);
    bar_.set_text(text);  // what a screen reader reads
  }
  void SetVisible(bool visible) override {
    bar_.set_visible(visible);
    text_.set_visible(visible);
  }

 private:
  bool DrawText(const Cairo::RefPtr<Cairo::Context>& cr);

  Gtk::ProgressBar& bar_;
  Gtk::Label& text_;
  int max_;
  int value_ = 0;
  sigc::connection draw_;
};

// The tab strip on a notebook whose pages are empty: the pages themselves are the web views,
// which live outside it. It shows what the tab model says; a click of the person's on a tab raises
// the OnClick callbacks with the tab's position, once.
class GtkTabStrip final : public TabStrip, public TabModel::Observer {
 public:
  explicit GtkTabStrip(Gtk::Notebook& notebook);
  ~GtkTabStrip() override;
  GtkTabStrip(const GtkTabStrip&) = delete;
  GtkTabStrip& operator=(const GtkTabStrip&) = delete;

  // Shows the model's tabs and follows it from now on.
  void Attach(TabModel& model);
  // Stops raising anything (the window is being torn down).
  void Detach();

  int Height() const override;
  int Width() const override;
  Status SetWidth(int twips) override;
  // Left edge and width of tab p in twips, from the strip's left edge.
  std::pair<int, int> TabExtent(int position) const override;

  // TabModel::Observer
  void TabAppended(int position) override;
  void TabRemoved(int position) override;
  void CaptionChanged(int position, const std::string& caption) override;
  void SelectionChanged(int position) override;

  [[nodiscard]] Subscription OnClick(std::function<void(int position)> callback) {
    return clicked_.Add(std::move(callback));
  }
  // Mouse button pressed on the strip: button, x and y in twips from the strip's top left.
  [[nodiscard]] Subscription OnMouseDown(std::function<void(int button, int x, int y)> callback) {
    return mouseDown_.Add(std::move(callback));
  }

 private:
  void RaiseClick(int position);
  std::pair<int, int> StripPoint(double xRoot, double yRoot) const;  // pixels from the strip's corner
  Gtk::Notebook& notebook_;
  int designedHeight_ = 345;
  int quiet_ = 0;  // while > 0, page switches made by the program raise nothing
  bool switchedDuringPress_ = false;
  std::vector<sigc::connection> connections_;
  Subscription modelSubscription_;
  Observers<int> clicked_;
  Observers<int, int, int> mouseDown_;
};

// Adds the buttons of a toolkit button set under Spanish captions, with the set's own responses.
void AddSpanishButtons(Gtk::Dialog& dialog, Gtk::ButtonsType buttons);

class GtkMessageBox final : public MessageBox {
 public:
  explicit GtkMessageBox(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}
  void Show(const std::string& text, Icon icon, const std::string& title) override;
  bool AskYesNo(const std::string& text, Icon icon, const std::string& title) override;

 private:
  int Run(const std::string& text, Icon icon, const std::string& title, Gtk::ButtonsType buttons);
  std::function<Gtk::Window*()> parent_;
};

class GtkInputBox final : public InputBox {
 public:
  explicit GtkInputBox(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}
  std::optional<std::string> Ask(const std::string& prompt, const std::string& title,
                                 const std::string& initialText) override;

 private:
  std::function<Gtk::Window*()> parent_;
};

class GtkEventLoop final : public EventLoop {
 public:
  void RunPending() override;
  void Wait(double seconds) override;
};

class GtkClipboard final : public Clipboard {
 public:
  std::string Text() override;
  void SetText(const std::string& text) override;
};

}  // namespace kst

namespace kst {

// A timer on the GTK main loop; enabling it again starts its interval afresh.
class GtkTimer final : public Timer {
 public:
  explicit GtkTimer(unsigned intervalMs) : intervalMs_(intervalMs) {}
  ~GtkTimer() override { connection_.disconnect(); }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return connection_.connected(); }
  [[nodiscard]] Subscription OnTick(std::function<void()> callback) { return ticked_.Add(std::move(callback)); }

 private:
  unsigned intervalMs_;
  sigc::connection connection_;
  Observers<> ticked_;
};

}  // namespace kst
