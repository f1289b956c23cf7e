// "Código fuente original": the main resource of a page as the server sent it, decoded with the
// page's encoding, in a window of its own with line numbers, HTML colouring and search. The text
// comes through PageSources (read and decoded off the interface thread) and goes in by pieces, so
// the program keeps answering; past a size the colouring is left out, and the window says so.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/PageSources.h"
#include "contracts/TextWindows.h"
#include "core/Observers.h"

typedef struct _GtkSourceBuffer GtkSourceBuffer;
typedef struct _GtkSourceSearchContext GtkSourceSearchContext;

namespace kst {

inline constexpr const char* kOriginalSourceCaption = "Código fuente original";
inline constexpr const char* kTooLargeToColour = "Código demasiado grande para colorear: se muestra sin colores.";
// Larger sources are shown without colouring.
inline constexpr std::size_t kColourLimitBytes = 2 * 1024 * 1024;

class OriginalSourceWindow final : public Gtk::Window {
 public:
  // Reads the main resource of the page in tab `tab`; the window shows at once and fills when the
  // text arrives.
  OriginalSourceWindow(PageSources& sources, int tab, Gtk::Window* parent);
  // A text of the program's own that the desktop has no editor to show (a long page source, the
  // error log), read-only, with the same search.
  OriginalSourceWindow(const std::string& caption, std::string text, TextKind kind, Gtk::Window* parent);
  ~OriginalSourceWindow() override;
  OriginalSourceWindow(const OriginalSourceWindow&) = delete;
  OriginalSourceWindow& operator=(const OriginalSourceWindow&) = delete;

  Gtk::Window& window() { return *this; }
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
  void Build(Gtk::Window* parent);
  // What the note says once the text is in: nothing, or that it is not coloured.
  const char* QuietNote() const { return colour_ || plain_ ? "" : kTooLargeToColour; }
  void OnDecoded(std::string text);
  bool InsertPiece();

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
  sigc::connection pieces_;
  sigc::connection iconIdle_;
  std::unique_ptr<SourceFetch> fetch_;  // the page's text on its way
};

// The program's own texts shown in source windows; each goes when it is closed.
class OriginalSourceWindows final : public TextWindows {
 public:
  explicit OriginalSourceWindows(Gtk::Window& parent) : parent_(parent) {}
  std::size_t Count() const { return windows_.size(); }

  // TextWindows
  void ShowText(const std::string& caption, const std::string& text, TextKind kind) override;

 private:
  void Keep(std::unique_ptr<OriginalSourceWindow> window);

  Gtk::Window& parent_;
  std::vector<std::unique_ptr<OriginalSourceWindow>> windows_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kst
