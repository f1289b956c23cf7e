// The web view as the program uses it: ten of them live for the whole run, each raising its events
// with its own index. Plain C++; the engine behind it is in platform/webkit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Failure.h"
#include "contracts/Dom.h"
#include "contracts/NewWindowFacts.h"

namespace kst {

// Command identifiers and options of ExecWB / QueryStatusWB, in their long-established numbering.
namespace olecmd {
inline constexpr std::int32_t kOpen = 1;
inline constexpr std::int32_t kSaveAs = 4;
inline constexpr std::int32_t kPrint = 6;
inline constexpr std::int32_t kPrintPreview = 7;
inline constexpr std::int32_t kPageSetup = 8;
inline constexpr std::int32_t kCut = 11;
inline constexpr std::int32_t kCopy = 12;
inline constexpr std::int32_t kPaste = 13;
inline constexpr std::int32_t kSelectAll = 17;

inline constexpr std::int32_t kDoDefault = 0;
inline constexpr std::int32_t kPromptUser = 1;

inline constexpr std::int32_t kSupported = 1;  // QueryStatusWB flags
inline constexpr std::int32_t kEnabled = 2;
}  // namespace olecmd

// Progress is reported as P of this maximum.
inline constexpr std::int32_t kProgressMaximum = 10000;

// Events of a web view, delivered on the user-interface thread with the raising view's index.
class WebViewEvents {
 public:
  virtual ~WebViewEvents() = default;
  virtual void BeforeNavigate2(int index, const std::string& url) = 0;
  // Setting cancel keeps the engine from opening a window of its own for the request.
  virtual void NewWindow2(int index, bool& cancel) = 0;
  virtual void DocumentComplete(int index, const std::string& url) = 0;
  virtual void TitleChange(int index, const std::string& title) = 0;
  virtual void StatusTextChange(int index, const std::string& text) = 0;
  virtual void ProgressChange(int index, std::int32_t progress, std::int32_t maximum) = 0;
  // A main-frame navigation committed (the page is now the view's current page).
  virtual void NavigateComplete(int /*index*/, const std::string& /*url*/) {}
  // The web process of the view's page ended on its own (crashed, or went over its memory limit);
  // `url` is the address it was showing. The view already shows a page saying so.
  virtual void ProcessTerminated(int /*index*/, const std::string& /*url*/) {}
};

class WebView {
 public:
  virtual ~WebView() = default;

  virtual int Index() const = 0;

  // Loads what a person typed: an address with a scheme as it stands, an absolute path as a file
  // address, anything else with "http://" in front. Returns at once.
  virtual Status Navigate(const std::string& address) = 0;
  virtual Status GoBack() = 0;
  virtual Status GoForward() = 0;
  virtual Status Stop() = 0;
  virtual Status Refresh() = 0;
  virtual Status ExecWB(std::int32_t command, std::int32_t option) = 0;
  virtual Result<std::int32_t> QueryStatusWB(std::int32_t command) = 0;

  // The current document; fails when the view holds none.
  virtual Result<HtmlDocument> Document() = 0;
  // While this view's NewWindow2 is being handled: what the page knew when it asked. Fails at any
  // other time.
  virtual Result<NewWindowFacts> NewWindowRequest() = 0;
  virtual std::string LocationURL() = 0;
  virtual std::string LocationName() = 0;

  // While set, the view shows no dialog boxes of its own.
  virtual void SetSilent(bool silent) = 0;
  virtual bool Silent() const = 0;

  // Place and size inside the page container, in twips.
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual Status SetLeft(int twips) = 0;
  virtual Status SetTop(int twips) = 0;
  virtual Status SetWidth(int twips) = 0;
  virtual Status SetHeight(int twips) = 0;
  // 0 brings the view to the front of its siblings, 1 sends it to the back.
  virtual Status ZOrder(int position) = 0;
  virtual Status SetFocus() = 0;

  // Loads the page again from the network, whatever the cache holds.
  virtual Status RefreshBypassingCache() { return Refresh(); }
  // The page's text and images together at this percentage (100: as designed).
  virtual Status SetZoomPercent(int /*percent*/) {
    return MakeFailure(err::kMemberMissing, "Sin ampliación", "WebView");
  }
  virtual int ZoomPercent() const { return 100; }
  // Opens the engine's own developer tools for this page, in a window of their own.
  virtual Status ShowInspector() { return MakeFailure(err::kMemberMissing, "Sin inspector", "WebView"); }

  // Ends the page shown: the view gives up its engine view (its web process ends when no other
  // view uses it) and afterwards reads as a blank page, as a view that never loaded anything
  // does, with the same events as loading "about:blank".
  virtual Status Discard() { return Navigate("about:blank"); }

  // The page shown came over a connection whose certificate is not trusted (the person chose to
  // go on all the same).
  virtual bool Insecure() const { return false; }

  // Opens `address` in a window of the platform's own beside the page shown, as a window this
  // page asked for opens when it is let through. Fails when the view shows no page.
  virtual Status OpenWindow(const std::string& /*address*/) {
    return MakeFailure(err::kMemberMissing, "Sin ventanas propias", "WebView");
  }
};

// The ten views of the main window.
class WebViewSet {
 public:
  virtual ~WebViewSet() = default;
  virtual int Count() const = 0;
  virtual WebView& operator[](int index) = 0;
  // Index of the view at the front of the stacking order.
  virtual int FrontIndex() const = 0;
  // Exchanges the pages shown by two views, each with its history and whatever was typed into it;
  // the views keep their own place, size and stacking. Nothing is reloaded.
  virtual Status SwapPages(int a, int b) = 0;
};

}  // namespace kst
