// A window holding a page area and a view set, with every event the views raise recorded, and the
// two loopback origins serving the engine fixtures.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "webkit/WebKitViewSet.h"
#include "support/LoopbackServer.h"

namespace kst::test {

inline int Tw(int pixels) { return pixels * 15; }

enum class Ev { Before, NewWindow, Complete, Title, Status, Progress, Navigated, Terminated };

struct Event {
  Ev kind;
  int index;
  std::string text;
  int progress = 0;
  int maximum = 0;
};

class EventLog : public WebViewEvents {
 public:
  void BeforeNavigate2(int index, const std::string& url) override { Add({Ev::Before, index, url}); }
  void NewWindow2(int index, bool& cancel) override {
    Add({Ev::NewWindow, index, ""});
    if (onNewWindow) onNewWindow(index, cancel);
  }
  void DocumentComplete(int index, const std::string& url) override { Add({Ev::Complete, index, url}); }
  void TitleChange(int index, const std::string& title) override { Add({Ev::Title, index, title}); }
  void StatusTextChange(int index, const std::string& text) override { Add({Ev::Status, index, text}); }
  void ProgressChange(int index, std::int32_t p, std::int32_t m) override { Add({Ev::Progress, index, "", p, m}); }
  void NavigateComplete(int index, const std::string& url) override { Add({Ev::Navigated, index, url}); }
  void ProcessTerminated(int index, const std::string& url) override { Add({Ev::Terminated, index, url}); }

  std::function<void(int, bool&)> onNewWindow;
  std::vector<Event> events;

  // Position of the first event from `from` on that matches, or -1.
  int Find(Ev kind, int index, const std::string& text, std::size_t from = 0) const;
  int Count(Ev kind, int index) const;
  // The events of one view, only of the given kinds, as "Kind:text" lines.
  std::vector<std::string> Trace(int index, std::vector<Ev> kinds, std::size_t from = 0) const;

 private:
  void Add(Event e) { events.push_back(std::move(e)); }
};

std::string Name(Ev kind);

class PageHost {
 public:
  explicit PageHost(int count = 10, WebKitOptions options = {});
  ~PageHost();

  WebView& operator[](int index) { return (*views)[index]; }
  WebKitWebView* Engine(int index) { return views->EngineView(index); }

  // Runs the main loop until `done` holds or `timeoutMs` passes.
  static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000);
  static void Pump(int ms);
  // Navigates view `index` to `url` and waits for its page's own DocumentComplete.
  bool Load(int index, const std::string& url);
  // Runs `script` in the page's own world of view `index` and returns its value as text.
  std::string Js(int index, const std::string& script);
  // The program's windows outside this one that show a page (windows outside the tab set).
  std::vector<GtkWidget*> OtherWindows() const;

  LoopbackServer site;   // first origin
  LoopbackServer other;  // second origin (another port), for cross-origin frames
  EventLog log;
  GtkWidget* window = nullptr;
  GtkOverlay* overlay = nullptr;
  std::unique_ptr<WebKitViewSet> views;
};

// A button pressed and released over the point of the view, with the modifiers `state` held.
void Click(WebKitWebView* view, double x, double y, guint button, guint state = 0);
// The right button, as a person opens the context menu.
inline void RightClick(WebKitWebView* view, double x, double y) { Click(view, x, y, 3); }

// Runs `script` in the page's own world of `view` and returns its value as text.
std::string JsIn(WebKitWebView* view, const std::string& script);
// The first engine view inside `widget` (itself included), or nullptr.
WebKitWebView* WebViewIn(GtkWidget* widget);
// A key pressed and released in `window`, with the modifiers `state` held.
void PressKey(GtkWidget* window, guint keyval, guint state = 0);

// Top-level windows of the process whose title is exactly `title`.
int WindowsTitled(const std::string& title);

}  // namespace kst::test
