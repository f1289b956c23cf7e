/*
 * Builds the source viewer: a Gtk::Layout holding the toolbar and a scrolled text view at
 * positions given in twips. Connect hands activation, toolbar and resize events to a
 * SourceViewerEvents object, and until it is called nothing is forwarded. The destructor tears
 * these helpers down before telling the events object that the window is gone.
 */
#include "gtk/SourceViewerWindow.h"

#include "core/Twips.h"

namespace kst {

SourceViewerWindow::SourceViewerWindow() {
  set_title(kSourceViewerCaption);
  set_icon_name("text-html");
  set_default_size(Px(8670), Px(6690));
  move(Px(3000), Px(570));
  add(layout_);

  sourceText_.set_wrap_mode(Gtk::WRAP_NONE);
  // Both scrollbars are always shown, since the text does not wrap.
  sourceScroll_.set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_ALWAYS);
  sourceScroll_.add(sourceText_);
  sourceScroll_.set_size_request(Px(8565), Px(6255));
  layout_.put(sourceScroll_, Px(60), Px(390));
  layout_.show_all();
}

void SourceViewerWindow::Connect(std::shared_ptr<SourceViewerEvents> events) {
  events_ = std::move(events);
  // Each handler holds the events for as long as it runs.
  auto run = [this](void (SourceViewerEvents::*handler)()) {
    return [this, handler] {
      std::shared_ptr<SourceViewerEvents> running = events_;
      ((*running).*handler)();
    };
  };
  activation_ = std::make_unique<ToolActivation>(*this, run(&SourceViewerEvents::OnActivated));
  toolbar_.Connect(run(&SourceViewerEvents::OnRefresh), run(&SourceViewerEvents::OnSearch),
                   run(&SourceViewerEvents::OnSearchEnter));
  resize_ = std::make_unique<ToolResize>(
      *this, layout_, [this](int width, int height, bool minimized) { events_->OnResized(width, height, minimized); });
}

// The helpers go first so no handler can reach events_ afterwards. exchange clears events_ before
// OnWindowGone, so the call happens at most once, and never if Connect was never called.
SourceViewerWindow::~SourceViewerWindow() {
  for (auto& c : connections_) c.disconnect();
  resize_.reset();
  toolbar_.Disconnect();
  activation_.reset();
  if (auto events = std::exchange(events_, nullptr)) events->OnWindowGone();
}

std::string SourceViewerWindow::SourceText() const {
  // include_hidden_chars is true, so the whole buffer comes back.
  return const_cast<Gtk::TextView&>(sourceText_).get_buffer()->get_text(true);
}

void SourceViewerWindow::SetSourceText(const std::string& text) {
  sourceText_.get_buffer()->set_text(GtkTextBox::Sanitized(text));
}

void SourceViewerWindow::SelectSourceText(int start, int length) {
  auto buffer = sourceText_.get_buffer();
  auto from = buffer->get_iter_at_offset(start);
  // start and length are character offsets in the buffer, not byte counts.
  auto to = buffer->get_iter_at_offset(start + length);
  buffer->select_range(from, to);
  // select_range puts the insert mark at `from`, so the view scrolls to the start of the
  // selection.
  sourceText_.scroll_to(buffer->get_insert());
}

void SourceViewerWindow::FocusSourceText() { sourceText_.grab_focus(); }

void SourceViewerWindow::PlaceSourceText(int left, int top, int width, int height) {
  layout_.move(sourceScroll_, Px(left), Px(top));
  sourceScroll_.set_size_request(Px(width), Px(height));
}

Status SourceViewerWindow::Close() {
  // The tool-window set lets the window go once this signal is over.
  hide();
  return {};
}

}  // namespace kst
