// What the engine benchmarks share: a window holding a view set, the loopback server its pages come
// from, and events that only note which page each slot completed last.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "webkit/WebKitViewSet.h"
#include "support/LoopbackServer.h"

namespace kst::bench {

struct QuietEvents : WebViewEvents {
  explicit QuietEvents(int count) : completed(static_cast<std::size_t>(count)) {}
  void BeforeNavigate2(int, const std::string&) override {}
  void NewWindow2(int, bool& cancel) override { cancel = true; }
  void DocumentComplete(int index, const std::string& url) override {
    completed.at(static_cast<std::size_t>(index)) = url;
  }
  void TitleChange(int, const std::string&) override {}
  void StatusTextChange(int, const std::string&) override {}
  void ProgressChange(int, std::int32_t, std::int32_t) override {}
  std::vector<std::string> completed;  // by slot
};

class BenchWindow {
 public:
  BenchWindow(int count, WebKitOptions options = {}, int width = 1000, int height = 800);
  ~BenchWindow();
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  // Loads `path` of the server into slot `index` and waits for it; false, said on standard error,
  // when it has not loaded within `timeoutMs`.
  bool Load(int index, const std::string& path, int timeoutMs = 60000);
  // Serves a page of `elements` elements at /wide.html and loads it into slot 0.
  bool LoadWidePage(int elements);

  WebView& operator[](int index) { return (*views)[index]; }

  test::LoopbackServer server;
  QuietEvents events;
  GtkWidget* window = nullptr;
  std::unique_ptr<WebKitViewSet> views;
};

}  // namespace kst::bench
