// Synchronous evaluation of the program's own script in a page, in an isolated script world.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/Failure.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GCancellable GCancellable;

namespace kst {

// The script world of the program: the page's own scripts can neither see nor change it.
inline constexpr const char* kScriptWorld = "kestrun";

class ScriptChannel {
 public:
  // `engineBusy` is non-zero while the web process waits for the program (inside "create"):
  // a script sent then would never come back.
  ScriptChannel(int timeoutMs, const int& engineBusy) : timeoutMs_(timeoutMs), engineBusy_(&engineBusy) {}
  ScriptChannel(const ScriptChannel&) = delete;
  ScriptChannel& operator=(const ScriptChannel&) = delete;

  void Attach(WebKitWebView* view) { view_ = view; }
  // The page is gone: a read it left hanging no longer holds up the next page's reads.
  void Detach() {
    view_ = nullptr;
    timedOut_.reset();
  }
  WebKitWebView* view() const { return view_; }
  // The channels of two slots that exchange their pages: a pending evaluation stays with its page.
  void SwapWith(ScriptChannel& other) {
    std::swap(view_, other.view_);
    std::swap(timedOut_, other.timedOut_);
  }

  // Runs `script` and hands back its value as text. Waits on the main loop, never longer than the
  // time limit; while an evaluation that timed out has not come back, fails at once.
  Result<std::string> Evaluate(const std::string& script);

  // An evaluation that timed out has not come back yet.
  bool Stuck() const;
  int timeoutMs() const { return timeoutMs_; }

 private:
  WebKitWebView* view_ = nullptr;
  int timeoutMs_;
  const int* engineBusy_;
  // Shared only for its type-erased release: this header is built without GLib (by the document
  // model's fuzz target too).
  std::shared_ptr<GCancellable> timedOut_;  // the call of the last evaluation that timed out
};

}  // namespace kst
