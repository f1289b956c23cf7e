// "Código fuente original": the main resource of a page as the server sent it, decoded with the
// page's encoding, in a window of its own with line numbers, HTML colouring and search. A large
// source is decoded on a worker thread and put in by pieces, so the program keeps answering; past
// a size the colouring is left out, and the window says so.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/TextWindows.h"
#include "core/Observers.h"
#include "core/SourceFrame.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebResource WebKitWebResource;
typedef struct _GBytes GBytes;
typedef struct _GtkSourceBuffer GtkSourceBuffer;
typedef struct _GtkSourceSearchContext GtkSourceSearchContext;

namespace kst {

inline constexpr const char* kOriginalSourceCaption = "Código fuente original";
inline constexpr const char* kTooLargeToColour = "Código demasiado grande para colorear: se muestra sin colores.";
// Larger sources are shown without colouring.
inline constexpr std::size_t kColourLimitBytes = 2 * 1024 * 1024;

class OriginalSourceWindow {
 public:
  // Reads the page's main resource; the window shows at once and fills when the bytes arrive.
  OriginalSourceWindow(WebKitWebView* page, Gtk::Window* parent);
  // A text of the program's own that the desktop has no editor to show (a long page source, the
  // error log), read-only, with the same search.
  OriginalSourceWindow(const std::string& caption, std::string text, TextKind kind, Gtk::Window* parent);
  ~OriginalSourceWindow();
  OriginalSourceWindow(const OriginalSourceWindow&) = delete;
  OriginalSourceWindow& operator=(const OriginalSourceWindow&) = delete;

  Gtk::Window& window() { return window_; }
  // Every byte is in the view (colouring may still be under way).
  bool Loaded() const { return loaded_; }
  bool Colouring() const;
  std::string Text() const;
  std::string Note() const { return note_.get_text(); }
  // The bytes came from the engine's HTTP cache, not from its copy of the page's resource.
  bool FromCache() const { return fromCache_; }
  // Told once everything is in.
  [[nodiscard]] Subscription OnLoaded(std::function<void()> callback) {
    return loadedObservers_.Add(std::move(callback));
  }
  // Finds the next (or previous) match of the search box's text and selects it.
  void FindNext(bool backwards = false);
  void SetSearchText(const std::string& text);

 private:
  struct Pending;
  struct CacheAsk;
  void Build(Gtk::Window* parent);
  // What the note says once the text is in: nothing, or that it is not coloured.
  const char* QuietNote() const { return colour_ || plain_ ? "" : kTooLargeToColour; }
  // The bytes from the HTTP cache, through the web process's extension and a socket read on a
  // worker thread; false when the page's address is not one the cache holds.
  bool AskCache(WebKitWebView* page);
  void OnCacheAnswer(bool stored, guint64 length, const ResponseStamp& stamp);
  void OnCachedBytes(GBytes* bytes);
  void FinishFromCache();
  // Gives up on the cache (its socket read ends) and asks the engine.
  void FallBackToEngine();
  // The engine's own copy: exact wherever the page came from, but tens of megabytes of it cost the
  // user-interface thread a pause.
  void AskEngine();
  // Takes `bytes`.
  void OnBytes(GBytes* bytes, std::string charset);
  void OnDecoded(std::string text);
  bool InsertPiece();

  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label searchLabel_{"Buscar:"};
  Gtk::SearchEntry search_;
  Gtk::Button next_{"Siguiente"}, previous_{"Anterior"};
  Gtk::Label note_;
  Gtk::ScrolledWindow scroll_;
  GtkSourceBuffer* buffer_ = nullptr;  // owned by the view
  GtkWidget* view_ = nullptr;          // owned by scroll_
  GtkSourceSearchContext* searchContext_ = nullptr;
  std::string text_;
  std::size_t inserted_ = 0;
  bool loaded_ = false;
  bool fromCache_ = false;
  Observers<> loadedObservers_;
  bool colour_ = false;
  bool plain_ = false;  // a plain text: never coloured, and nothing to say about it
  std::string url_;
  sigc::connection pieces_;
  GCancellable* cancel_ = nullptr;
  WebKitWebResource* resource_ = nullptr;  // held
  std::string charset_;
  std::shared_ptr<CacheAsk> cacheAsk_;
  sigc::connection cacheTimeout_;
  sigc::connection iconIdle_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The open source windows; each goes when it is closed.
class OriginalSourceWindows final : public TextWindows {
 public:
  explicit OriginalSourceWindows(Gtk::Window& parent) : parent_(parent) {}
  OriginalSourceWindow* Open(WebKitWebView* page);
  std::size_t Count() const { return windows_.size(); }
  // The newest window, if any.
  OriginalSourceWindow* Last() { return windows_.empty() ? nullptr : windows_.back().get(); }

  // TextWindows
  void ShowText(const std::string& caption, const std::string& text, TextKind kind) override;

 private:
  OriginalSourceWindow* Keep(std::unique_ptr<OriginalSourceWindow> window);

  Gtk::Window& parent_;
  std::vector<std::unique_ptr<OriginalSourceWindow>> windows_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kst
