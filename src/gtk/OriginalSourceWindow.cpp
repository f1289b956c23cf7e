#include "gtk/OriginalSourceWindow.h"

#include <gio/gunixfdlist.h>
#include <gtksourceview/gtksource.h>
#include <libsoup/soup.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>

#include "core/SourceDecoding.h"
#include "webkit/extension/CachedSourceMessage.h"

namespace kst {

namespace {

// Each idle pass puts in this much text: small enough that the program answers between passes.
constexpr std::size_t kPieceBytes = 64 * 1024;

// How long the page may take to answer from the cache before the engine is asked instead.
constexpr unsigned kCacheAnswerMs = 10000;

// A header of the resource's response ("" when it has none).
std::string HeaderOf(WebKitWebResource* resource, const char* name) {
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

ResponseStamp StampOf(WebKitWebResource* resource) {
  return ResponseStamp{HeaderOf(resource, "Date"), HeaderOf(resource, "ETag"), HeaderOf(resource, "Last-Modified")};
}

}  // namespace

// This window's end of the socket, shared with the thread that reads it.
struct OriginalSourceWindow::CacheAsk {
  int fd;
  ResponseStamp page;  // the response the page was made from
  bool answered = false;
  guint64 length = 0;
  GBytes* bytes = nullptr;
  CacheAsk(int end, ResponseStamp stamp) : fd(end), page(std::move(stamp)) {}
  ~CacheAsk() {
    close(fd);
    if (bytes) g_bytes_unref(bytes);
  }
  // Wakes the reader, which then finds nothing more to read.
  void Abandon() { shutdown(fd, SHUT_RDWR); }
};

struct OriginalSourceWindow::Pending {
  OriginalSourceWindow* window;
  std::weak_ptr<bool> alive;
  std::string charset;
};

OriginalSourceWindow::OriginalSourceWindow(WebKitWebView* page, Gtk::Window* parent) {
  url_ = page ? (webkit_web_view_get_uri(page) ? webkit_web_view_get_uri(page) : "") : "";
  window_.set_title(std::string(kOriginalSourceCaption) + " - " + url_);
  Build(parent);

  WebKitWebResource* resource = page ? webkit_web_view_get_main_resource(page) : nullptr;
  if (!resource) {
    OnBytes(g_bytes_new(nullptr, 0), "");
    return;
  }
  resource_ = WEBKIT_WEB_RESOURCE(g_object_ref(resource));
  charset_ = CharsetOf(HeaderOf(resource_, "Content-Type"));
  cancel_ = g_cancellable_new();
  if (!AskCache(page)) AskEngine();
}

OriginalSourceWindow::OriginalSourceWindow(const std::string& caption, std::string text, TextKind kind,
                                           Gtk::Window* parent) {
  plain_ = kind == TextKind::Plain;
  window_.set_title(caption);
  Build(parent);
  colour_ = !plain_ && text.size() <= kColourLimitBytes;
  OnDecoded(std::move(text));
}

void OriginalSourceWindow::Build(Gtk::Window* parent) {
  // The icon's sizes are read from the theme after the window is up: one pause less when it opens.
  iconIdle_ = Glib::signal_idle().connect([this] {
    window_.set_icon_name(plain_ ? "text-x-generic" : "text-html");
    return false;
  });
  window_.set_default_size(900, 650);
  if (parent) window_.set_transient_for(*parent);
  window_.set_type_hint(Gdk::WINDOW_TYPE_HINT_NORMAL);

  buffer_ = gtk_source_buffer_new(nullptr);
  view_ = gtk_source_view_new_with_buffer(buffer_);
  g_object_unref(buffer_);  // the view holds it
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), FALSE);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(view_), TRUE);
  gtk_source_view_set_show_line_numbers(GTK_SOURCE_VIEW(view_), TRUE);
  gtk_source_view_set_highlight_current_line(GTK_SOURCE_VIEW(view_), TRUE);
  gtk_source_buffer_set_highlight_syntax(buffer_, FALSE);
  // Nobody undoes a page's source; keeping every piece for it would cost time on every insertion.
  gtk_source_buffer_begin_not_undoable_action(buffer_);
  searchContext_ = gtk_source_search_context_new(buffer_, nullptr);
  gtk_source_search_context_set_highlight(searchContext_, FALSE);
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
  window_.add(box_);
  window_.show_all();

  search_.signal_search_changed().connect([this] { SetSearchText(search_.get_text()); });
  search_.signal_activate().connect([this] { FindNext(); });
  next_.signal_clicked().connect([this] { FindNext(); });
  previous_.signal_clicked().connect([this] { FindNext(true); });
  window_.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        if ((e->state & GDK_CONTROL_MASK) && gdk_keyval_to_lower(e->keyval) == GDK_KEY_f) {
          search_.grab_focus();
          return true;
        }
        if (e->keyval == GDK_KEY_F3) {
          FindNext((e->state & GDK_SHIFT_MASK) != 0);
          return true;
        }
        return false;
      },
      false);
}

bool OriginalSourceWindow::AskCache(WebKitWebView* page) {
  const char* address = webkit_web_resource_get_uri(resource_);
  if (!address || !(g_str_has_prefix(address, "http://") || g_str_has_prefix(address, "https://"))) return false;
  ResponseStamp stamp = StampOf(resource_);
  if (!stamp.Told()) return false;  // nothing to tell the cache's copy by
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1);  // takes the other end
  cacheAsk_ = std::make_shared<CacheAsk>(ends[0], std::move(stamp));

  struct Read {
    std::weak_ptr<bool> alive;
    OriginalSourceWindow* window;
    std::shared_ptr<CacheAsk> ask;
    GBytes* bytes;
  };
  std::thread([alive = std::weak_ptr<bool>(alive_), window = this, ask = cacheAsk_] {
    SourceFrameReader frame;
    while (frame.Wants()) {
      const std::span<char> room = frame.Room();
      const ssize_t n = read(ask->fd, room.data(), room.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        frame.Ended();
        break;
      }
      frame.Took(static_cast<std::size_t>(n));
    }
    GBytes* bytes = nullptr;
    if (frame.state() == SourceFrameReader::State::kComplete) {
      // Handed on as read, not copied.
      auto* body = new std::string(frame.TakeBody());
      bytes = g_bytes_new_with_free_func(
          body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, body);
    }
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* r = static_cast<Read*>(data);
          if (auto held = r->alive.lock(); held && *held && r->window->cacheAsk_ == r->ask)
            r->window->OnCachedBytes(std::exchange(r->bytes, nullptr));
          return G_SOURCE_REMOVE;
        },
        new Read{alive, window, ask, bytes},
        [](gpointer data) {
          auto* r = static_cast<Read*>(data);
          if (r->bytes) g_bytes_unref(r->bytes);
          delete r;
        });
  }).detach();

  webkit_web_view_send_message_to_page(
      page, webkit_user_message_new_with_fd_list(kCachedSourceMessage, g_variant_new("(s)", address), fds), cancel_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* error = nullptr;
        WebKitUserMessage* answer =
            webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        if (cancelled || pending->alive.expired()) {
          if (answer) g_object_unref(answer);
          return;
        }
        GVariant* parameters = answer ? webkit_user_message_get_parameters(answer) : nullptr;
        if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(btsss)"))) {
          gboolean stored = FALSE;
          guint64 length = 0;
          const char *date = nullptr, *etag = nullptr, *modified = nullptr;
          g_variant_get(parameters, "(bt&s&s&s)", &stored, &length, &date, &etag, &modified);
          pending->window->OnCacheAnswer(stored, length, ResponseStamp{date, etag, modified});
        } else {
          // Not in the cache, or no extension in that process to ask.
          pending->window->OnCacheAnswer(false, 0, {});
        }
        if (answer) g_object_unref(answer);
      },
      new Pending{this, alive_, charset_});
  g_object_unref(fds);
  cacheTimeout_ = Glib::signal_timeout().connect(
      [this] {
        OnCacheAnswer(false, 0, {});
        return false;
      },
      kCacheAnswerMs);
  return true;
}

void OriginalSourceWindow::OnCacheAnswer(bool stored, guint64 length, const ResponseStamp& stamp) {
  cacheTimeout_.disconnect();
  if (!cacheAsk_ || cacheAsk_->answered) return;
  if (!stored || !SameResponse(cacheAsk_->page, stamp)) {
    FallBackToEngine();  // another response than the page's, or none
    return;
  }
  cacheAsk_->answered = true;
  cacheAsk_->length = length;
  FinishFromCache();
}

void OriginalSourceWindow::OnCachedBytes(GBytes* bytes) {
  if (!cacheAsk_) {
    if (bytes) g_bytes_unref(bytes);
    return;
  }
  if (!bytes) {
    FallBackToEngine();
    return;
  }
  cacheAsk_->bytes = bytes;
  FinishFromCache();
}

void OriginalSourceWindow::FinishFromCache() {
  if (!cacheAsk_->answered || !cacheAsk_->bytes) return;
  if (g_bytes_get_size(cacheAsk_->bytes) != cacheAsk_->length) {
    FallBackToEngine();
    return;
  }
  GBytes* bytes = std::exchange(cacheAsk_->bytes, nullptr);
  cacheAsk_.reset();
  fromCache_ = true;
  OnBytes(bytes, charset_);
}

void OriginalSourceWindow::FallBackToEngine() {
  cacheTimeout_.disconnect();
  if (cacheAsk_) cacheAsk_->Abandon();
  cacheAsk_.reset();
  AskEngine();
}

void OriginalSourceWindow::AskEngine() {
  webkit_web_resource_get_data(
      resource_, cancel_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        gsize length = 0;
        GError* error = nullptr;
        guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &error);
        // Tens of megabytes are handed on as they came, not copied on the user-interface thread.
        GBytes* read = bytes ? g_bytes_new_take(bytes, length) : g_bytes_new(nullptr, 0);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        if (cancelled || pending->alive.expired()) {
          g_bytes_unref(read);
          return;
        }
        pending->window->OnBytes(read, pending->charset);
      },
      new Pending{this, alive_, charset_});
}

OriginalSourceWindow::~OriginalSourceWindow() {
  *alive_ = false;
  pieces_.disconnect();
  iconIdle_.disconnect();
  cacheTimeout_.disconnect();
  if (cacheAsk_) cacheAsk_->Abandon();
  if (resource_) g_object_unref(resource_);
  if (cancel_) {
    g_cancellable_cancel(cancel_);
    g_object_unref(cancel_);
  }
  if (searchContext_) g_object_unref(searchContext_);
}

void OriginalSourceWindow::OnBytes(GBytes* bytes, std::string charset) {
  gsize size = 0;
  const auto* raw = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  colour_ = size <= kColourLimitBytes;
  if (size < kPieceBytes) {
    std::string text = DecodeSource(std::string_view(raw ? raw : "", size), charset);
    g_bytes_unref(bytes);
    OnDecoded(std::move(text));
    return;
  }
  // Decoding tens of megabytes takes a while: off the user-interface thread.
  struct Done {
    std::weak_ptr<bool> alive;
    OriginalSourceWindow* window;
    std::string text;
  };
  note_.set_text("Leyendo...");
  std::thread([alive = std::weak_ptr<bool>(alive_), window = this, bytes, raw, size,
               charset = std::move(charset)]() mutable {
    auto* done = new Done{alive, window, DecodeSource(std::string_view(raw, size), charset)};
    g_bytes_unref(bytes);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* d = static_cast<Done*>(data);
          if (auto held = d->alive.lock(); held && *held) d->window->OnDecoded(std::move(d->text));
          return G_SOURCE_REMOVE;
        },
        done, [](gpointer data) { delete static_cast<Done*>(data); });
  }).detach();
}

void OriginalSourceWindow::OnDecoded(std::string text) {
  text_ = std::move(text);
  inserted_ = 0;
  note_.set_text(colour_ || plain_ ? "Cargando..." : kTooLargeToColour);
  if (InsertPiece()) pieces_ = Glib::signal_idle().connect([this] { return InsertPiece(); }, Glib::PRIORITY_LOW);
}

// One piece of the text, cut at a line end; false once all of it is in.
bool OriginalSourceWindow::InsertPiece() {
  std::size_t end = std::min(text_.size(), inserted_ + kPieceBytes);
  if (end < text_.size()) {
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
  if (inserted_ < text_.size()) return true;

  GtkTextIter start;
  gtk_text_buffer_get_start_iter(GTK_TEXT_BUFFER(buffer_), &start);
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
  text_.clear();
  text_.shrink_to_fit();
  loadedObservers_.Notify();
  return false;
}

bool OriginalSourceWindow::Colouring() const { return gtk_source_buffer_get_highlight_syntax(buffer_); }

std::string OriginalSourceWindow::Text() const {
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(GTK_TEXT_BUFFER(buffer_), &start, &end);
  gchar* text = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(buffer_), &start, &end, TRUE);
  std::string out(text);
  g_free(text);
  return out;
}

void OriginalSourceWindow::SetSearchText(const std::string& text) {
  if (search_.get_text() != text) search_.set_text(text);
  GtkSourceSearchSettings* settings = gtk_source_search_context_get_settings(searchContext_);
  gtk_source_search_settings_set_search_text(settings, text.empty() ? nullptr : text.c_str());
}

void OriginalSourceWindow::FindNext(bool backwards) {
  const char* searched =
      gtk_source_search_settings_get_search_text(gtk_source_search_context_get_settings(searchContext_));
  if (search_.get_text() != (searched ? searched : "")) SetSearchText(search_.get_text());
  GtkTextIter from, matchStart, matchEnd;
  GtkTextBuffer* buffer = GTK_TEXT_BUFFER(buffer_);
  GtkTextIter selStart, selEnd;
  gtk_text_buffer_get_selection_bounds(buffer, &selStart, &selEnd);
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
  gtk_text_view_scroll_to_iter(GTK_TEXT_VIEW(view_), &matchStart, 0.1, FALSE, 0, 0);
}

OriginalSourceWindow* OriginalSourceWindows::Open(WebKitWebView* page) {
  return Keep(std::make_unique<OriginalSourceWindow>(page, &parent_));
}

void OriginalSourceWindows::ShowText(const std::string& caption, const std::string& text, TextKind kind) {
  Keep(std::make_unique<OriginalSourceWindow>(caption, text, kind, &parent_));
}

OriginalSourceWindow* OriginalSourceWindows::Keep(std::unique_ptr<OriginalSourceWindow> window) {
  windows_.push_back(std::move(window));
  OriginalSourceWindow* opened = windows_.back().get();
  opened->window().signal_hide().connect([this, opened] {
    // Gone after the hide has finished with it.
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_), opened] {
      if (alive.expired()) return;
      std::erase_if(windows_, [opened](const auto& w) { return w.get() == opened; });
    });
  });
  return opened;
}

}  // namespace kst
