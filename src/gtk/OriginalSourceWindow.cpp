/*
 * Shows a page's source, or a given text, read-only in a GtkSourceView with a search bar above it.
 * Both constructors call Build and then pass the text to OnDecoded, either from the fetch callback
 * or directly. OnDecoded inserts the text in pieces of about kPieceBytes on low-priority idle
 * passes. The last piece places the cursor, turns on colouring when allowed and search
 * highlighting, and notifies loadedObservers_. OriginalSourceWindows keeps each window it opens
 * and removes it on an idle pass after it hides, checking alive_ through a weak pointer.
 */
#include "gtk/OriginalSourceWindow.h"

#include <gtksourceview/gtksource.h>

#include <algorithm>

namespace kst {

namespace {

// Each idle pass puts in this much text: small enough that the program answers between passes.
constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

// The fetch's first callback only changes the note. The second brings the text, and whether it is
// coloured depends on the bytes sent, not on the decoded size.
OriginalSourceWindow::OriginalSourceWindow(PageSources& sources, int tab, Gtk::Window* parent) {
  set_title(std::string(kOriginalSourceCaption) + " - " + sources.Address(tab));
  Build(parent);
  fetch_ = sources.Fetch(
      tab, [this] { note_.set_text("Leyendo..."); },
      [this](FetchedSource source) {
        fromCache_ = source.fromCache;
        colour_ = source.sentBytes <= kColourLimitBytes;
        OnDecoded(std::move(source.text));
      });
}

OriginalSourceWindow::OriginalSourceWindow(const std::string& caption, std::string text, TextKind kind,
                                           Gtk::Window* parent) {
  // Set before Build and OnDecoded, which read it for the icon and the note.
  plain_ = kind == TextKind::Plain;
  set_title(caption);
  Build(parent);
  // Plain text is never coloured; other text only up to kColourLimitBytes.
  colour_ = !plain_ && text.size() <= kColourLimitBytes;
  OnDecoded(std::move(text));
}

void OriginalSourceWindow::Build(Gtk::Window* parent) {
  // The icon's sizes are read from the theme after the window is up: one pause less when it opens.
  iconIdle_ = Glib::signal_idle().connect([this] {
    set_icon_name(plain_ ? "text-x-generic" : "text-html");
    return false;
  });
  set_default_size(900, 650);
  if (parent) set_transient_for(*parent);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_NORMAL);

  buffer_ = gtk_source_buffer_new(nullptr);
  view_ = gtk_source_view_new_with_buffer(buffer_);
  g_object_unref(buffer_);  // the view holds it
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), FALSE);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(view_), TRUE);
  gtk_source_view_set_show_line_numbers(GTK_SOURCE_VIEW(view_), TRUE);
  gtk_source_view_set_highlight_current_line(GTK_SOURCE_VIEW(view_), TRUE);
  // Off while the text goes in; InsertPiece sets it when the last piece is in.
  gtk_source_buffer_set_highlight_syntax(buffer_, FALSE);
  // Nobody undoes a page's source; keeping every piece for it would cost time on every insertion.
  gtk_source_buffer_begin_not_undoable_action(buffer_);
  // This reference is the window's own and is dropped in the destructor.
  searchContext_ = gtk_source_search_context_new(buffer_, nullptr);
  // Matches are highlighted only after loading, so highlighting does not run during the
  // insertions.
  gtk_source_search_context_set_highlight(searchContext_, FALSE);
  // A search past the last match goes on from the start of the text, and the wrap is not reported.
  gtk_source_search_settings_set_wrap_around(gtk_source_search_context_get_settings(searchContext_), TRUE);

  bar_.set_border_width(4);
  bar_.pack_start(searchLabel_, Gtk::PACK_SHRINK);
  search_.set_width_chars(28);
  bar_.pack_start(search_, Gtk::PACK_SHRINK);
  bar_.pack_start(previous_, Gtk::PACK_SHRINK);
  bar_.pack_start(next_, Gtk::PACK_SHRINK);
  note_.set_xalign(0);
  note_.set_ellipsize(Pango::ELLIPSIZE_END);
  note_.set_text("Cargando...");
  bar_.pack_start(note_, Gtk::PACK_EXPAND_WIDGET);
  scroll_.add(*Glib::wrap(view_));
  box_.pack_start(bar_, Gtk::PACK_SHRINK);
  box_.pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  add(box_);
  show_all();

  search_.signal_search_changed().connect([this] { SetSearchText(search_.get_text()); });
  search_.signal_activate().connect([this] { FindNext(); });
  next_.signal_clicked().connect([this] { FindNext(); });
  previous_.signal_clicked().connect([this] { FindNext(true); });
  // Connected before the default handler, so Ctrl+F and F3 are taken before the focused widget
  // gets the key.
  signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        if ((e->state & GDK_CONTROL_MASK) && gdk_keyval_to_lower(e->keyval) == GDK_KEY_f) {
          search_.grab_focus();
          return true;
        }
        if (e->keyval == GDK_KEY_F3) {
          // Shift+F3 searches backwards.
          FindNext((e->state & GDK_SHIFT_MASK) != 0);
          return true;
        }
        return false;
      },
      false);
}

OriginalSourceWindow::~OriginalSourceWindow() {
  fetch_.reset();  // its worker ends before the window does
  pieces_.disconnect();
  iconIdle_.disconnect();
  // A null check keeps the unref from running on a missing context.
  if (searchContext_) g_object_unref(searchContext_);
}

void OriginalSourceWindow::OnDecoded(std::string text) {
  text_ = std::move(text);
  inserted_ = 0;
  // While loading, text too large to colour says so at once; plain text and colourable text just
  // say it is loading.
  note_.set_text(colour_ || plain_ ? "Cargando..." : kTooLargeToColour);
  // The first piece goes in at once; text of at most kPieceBytes is then complete and needs no
  // idle pass. Otherwise the idle handler repeats until InsertPiece returns false.
  if (InsertPiece()) pieces_ = Glib::signal_idle().connect([this] { return InsertPiece(); }, Glib::PRIORITY_LOW);
}

// One piece of the text, cut at a line end; false once all of it is in.
bool OriginalSourceWindow::InsertPiece() {
  // For 200,000 bytes the first pass aims at byte 65,536; with the last line end before it at
  // 65,499, the piece takes bytes 0 to 65,499 and the next starts at 65,500.
  std::size_t end = std::min(text_.size(), inserted_ + kPieceBytes);
  if (end < text_.size()) {
    // rfind also finds a line end exactly at end, which is then taken into this piece.
    const std::size_t line = text_.rfind('\n', end);
    if (line != std::string::npos && line > inserted_) {
      end = line + 1;
    } else {
      // No line end in the piece: stop at a character boundary.
      while (end > inserted_ && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    }
  }
  GtkTextIter at;
  gtk_text_buffer_get_end_iter(GTK_TEXT_BUFFER(buffer_), &at);
  gtk_text_buffer_insert(GTK_TEXT_BUFFER(buffer_), &at, text_.data() + inserted_, static_cast<gint>(end - inserted_));
  inserted_ = end;
  // True keeps the idle handler going for the next piece.
  if (inserted_ < text_.size()) return true;

  GtkTextIter start;
  gtk_text_buffer_get_start_iter(GTK_TEXT_BUFFER(buffer_), &start);
  // The cursor at the start, so the view opens at the top of the text.
  gtk_text_buffer_place_cursor(GTK_TEXT_BUFFER(buffer_), &start);
  gtk_source_buffer_end_not_undoable_action(buffer_);
  // The language only now: its engine would otherwise go over every piece as it comes in.
  // Read only when colouring: the language files cost the window's opening a good part of its time.
  if (colour_)
    gtk_source_buffer_set_language(
        buffer_, gtk_source_language_manager_get_language(gtk_source_language_manager_get_default(), "html"));
  gtk_source_buffer_set_highlight_syntax(buffer_, colour_);
  gtk_source_search_context_set_highlight(searchContext_, TRUE);
  note_.set_text(QuietNote());
  loaded_ = true;
  // The copy is freed once the buffer holds the text.
  text_.clear();
  text_.shrink_to_fit();
  // Observers run after loaded_ is set, so they see the window as loaded.
  loadedObservers_.Notify();
  return false;
}

// Reads the buffer, so it is false until loading ends even when colour_ is set.
bool OriginalSourceWindow::Colouring() const { return gtk_source_buffer_get_highlight_syntax(buffer_); }

std::string OriginalSourceWindow::Text() const {
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(GTK_TEXT_BUFFER(buffer_), &start, &end);
  // TRUE includes hidden characters, so the whole buffer is copied.
  gchar* text = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(buffer_), &start, &end, TRUE);
  std::string out(text);
  g_free(text);
  return out;
}

void OriginalSourceWindow::SetSearchText(const std::string& text) {
  // Setting the entry only when it differs keeps a change that came from the entry from setting it
  // again.
  if (search_.get_text() != text) search_.set_text(text);
  GtkSourceSearchSettings* settings = gtk_source_search_context_get_settings(searchContext_);
  // Empty text clears the search rather than searching for an empty string.
  gtk_source_search_settings_set_search_text(settings, text.empty() ? nullptr : text.c_str());
}

void OriginalSourceWindow::FindNext(bool backwards) {
  const char* searched =
      gtk_source_search_settings_get_search_text(gtk_source_search_context_get_settings(searchContext_));
  // The entry's search-changed signal comes after a delay; settings left behind by a quick Enter
  // are brought up to date before searching.
  if (search_.get_text() != (searched ? searched : "")) SetSearchText(search_.get_text());
  GtkTextIter from, matchStart, matchEnd;
  GtkTextBuffer* buffer = GTK_TEXT_BUFFER(buffer_);
  GtkTextIter selStart, selEnd;
  gtk_text_buffer_get_selection_bounds(buffer, &selStart, &selEnd);
  // Forward searches start at the selection's end and backward ones at its start, so each call
  // moves past the match it selected last.
  from = backwards ? selStart : selEnd;
  gboolean wrapped = FALSE;
  const gboolean found =
      backwards ? gtk_source_search_context_backward(searchContext_, &from, &matchStart, &matchEnd, &wrapped)
                : gtk_source_search_context_forward(searchContext_, &from, &matchStart, &matchEnd, &wrapped);
  if (!found) {
    note_.set_text("No se encuentra el texto");
    return;
  }
  note_.set_text(QuietNote());
  gtk_text_buffer_select_range(buffer, &matchStart, &matchEnd);
  // Keeps the match a tenth of the view's height from the edge.
  gtk_text_view_scroll_to_iter(GTK_TEXT_VIEW(view_), &matchStart, 0.1, FALSE, 0, 0);
}

void OriginalSourceWindows::ShowText(const std::string& caption, const std::string& text, TextKind kind) {
  // Each text opens in a new window, kept by this object with parent_ as its transient parent.
  Keep(std::make_unique<OriginalSourceWindow>(caption, text, kind, &parent_));
}

void OriginalSourceWindows::Keep(std::unique_ptr<OriginalSourceWindow> window) {
  windows_.push_back(std::move(window));
  OriginalSourceWindow* opened = windows_.back().get();
  opened->window().signal_hide().connect([this, opened] {
    // Gone after the hide has finished with it.
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_), opened] {
      if (alive.expired()) return;
      // Only the window that hid is removed, found by its address.
      std::erase_if(windows_, [opened](const auto& w) { return w.get() == opened; });
    });
  });
}

}  // namespace kst
