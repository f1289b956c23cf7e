// Doubles for the browser commands, the program's dialogs and the find bar.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doubles/Doubles.h"
#include "contracts/BrowsingEngine.h"
#include "contracts/FileDialogs.h"
#include "contracts/FindBar.h"
#include "contracts/Launcher.h"
#include "contracts/ModalDialogs.h"
#include "contracts/TextEditing.h"

namespace kst::test {

class FakeFileDialogs : public FileDialogs {
 public:
  explicit FakeFileDialogs(FakeEventLoop* loop = nullptr) : loop_(loop) {}
  // Records the title, the filters and one more opening, then lets one pass of the event loop run
  // before the test's answer is returned.
  std::optional<std::filesystem::path> ChooseFileToOpen(const std::string& title,
                                                        const std::vector<FileFilter>& filters) override {
    lastTitle = title;
    lastFilters = filters;
    ++opened;
    // A handler the test queued in the loop's duringEvents runs here, while the chooser is still
    // open.
    if (loop_) loop_->RunPending();  // a modal chooser
    return answer;
  }
  // Only the title and the count are kept; lastFilters still holds the last open chooser's
  // filters, and no event loop pass runs.
  std::optional<std::filesystem::path> ChooseFileToSave(const std::string& title, const std::string&,
                                                        const std::vector<FileFilter>&) override {
    lastTitle = title;
    ++opened;
    return answer;
  }
  // Empty stands for a cancelled chooser.
  std::optional<std::filesystem::path> answer;
  std::string lastTitle;
  std::vector<FileFilter> lastFilters;
  int opened = 0;

 private:
  FakeEventLoop* loop_;
};

// A focused text box, or none (the page has the keyboard).
class FakeFocusedText : public FocusedTextBox {
 public:
  bool Edit(EditCommand command) override {
    // Without focus the command is refused and not recorded, so the caller sees false.
    if (!boxHasFocus) return false;
    edits.push_back(command);
    return true;
  }
  bool boxHasFocus = false;
  std::vector<EditCommand> edits;
};

// A view whose ExecWB/QueryStatusWB answers are set by the test and whose calls are recorded.
class CommandWebView : public FakeWebView {
 public:
  using FakeWebView::FakeWebView;
  // Records "back" in calls and fails only when failBack is set; forward and stop always succeed,
  // refresh fails with failRefresh.
  Status GoBack() override { return Record("back", failBack); }
  Status GoForward() override { return Record("forward", false); }
  Status Stop() override { return Record("stop", false); }
  Status Refresh() override { return Record("refresh", failRefresh); }
  // The command and option are recorded as numbers, so ExecWB(6, 2) adds "exec 6 2" to calls
  // before failExec is consulted.
  Status ExecWB(std::int32_t command, std::int32_t option) override {
    return Record("exec " + std::to_string(command) + " " + std::to_string(option), failExec);
  }
  // The query is recorded even when it fails; on success the same printStatus comes back whatever
  // the command.
  Result<std::int32_t> QueryStatusWB(std::int32_t command) override {
    calls.push_back("query " + std::to_string(command));
    if (failQuery) return MakeFailure(err::kAutomation, "query failed", "WebView");
    return printStatus;
  }
  std::vector<std::string> calls;
  // Supported and enabled by default, so a caller that checks both flags goes ahead unless the
  // test clears one.
  std::int32_t printStatus = olecmd::kSupported | olecmd::kEnabled;
  bool failBack = false, failRefresh = false, failExec = false, failQuery = false;

 private:
  // Every call is logged first, so calls also lists commands that then failed; the failure message
  // is the entry plus " failed".
  Status Record(const std::string& what, bool fail) {
    calls.push_back(what);
    if (fail) return MakeFailure(err::kAutomation, what + " failed", "WebView");
    return {};
  }
};

// A fixed set of kMaxTabs command views whose order never changes, so view 0 is always in front.
class CommandViewSet : public WebViewSet {
 public:
  CommandViewSet() {
    // Views get no journal, so their calls show only in each view's calls list.
    for (int i = 0; i < kMaxTabs; ++i) views_.push_back(std::make_unique<CommandWebView>(i, nullptr));
  }
  int Count() const override { return static_cast<int>(views_.size()); }
  // Out-of-range indexes throw from vector::at rather than reading past the views.
  CommandWebView& operator[](int index) override { return *views_.at(static_cast<std::size_t>(index)); }
  int FrontIndex() const override { return 0; }
  // Accepts any pair and moves nothing.
  Status SwapPages(int, int) override { return {}; }

 private:
  std::vector<std::unique_ptr<CommandWebView>> views_;
};

// The options dialog as a person uses it: `script` runs while the dialog is open, as their clicks.
class FakeOptionsView : public OptionsDialogView {
 public:
  std::string StartPageText() const override { return startPage; }
  void SetStartPageText(const std::string& t) override { startPage = t; }
  void SetPopupButtonCaption(const std::string& c) override { popupCaption = c; }
  void SetContactEmail(const std::string& e) override { email = e; }
  void ShowPage(int tab) override { page = tab; }
  // running is set before the script, so the script sees the dialog open and may call Close, which
  // clears it.
  void RunModal() override {
    running = true;
    if (script) script();
  }
  void Close() override {
    running = false;
    ++closed;
    // The count goes to a counter owned elsewhere, so it survives the view.
    if (closedCount) ++*closedCount;
  }
  std::string startPage, popupCaption, email;
  int page = 0, closed = 0;
  int* closedCount = nullptr;
  bool running = false;
  std::function<void()> script;
};

class FakeAboutView : public AboutBoxView {
 public:
  void SetCaption(const std::string& t) override { caption = t; }
  void SetTitle(const std::string& t) override { title = t; }
  void SetVersion(const std::string& t) override { version = t; }
  void SetDescription(const std::string& t) override { description = t; }
  void SetDisclaimer(const std::string& t) override { disclaimer = t; }
  void RunModal() override {
    if (script) script();
  }
  void Close() override {
    ++closed;
    if (closedCount) ++*closedCount;
  }
  std::string caption, title, version, description, disclaimer;
  int closed = 0;
  int* closedCount = nullptr;
  std::function<void()> script;
};

class FakeInternetOptionsView : public InternetOptionsView {
 public:
  bool JavaScript() const override { return javaScript; }
  void SetJavaScript(bool on) override { javaScript = on; }
  bool Images() const override { return images; }
  void SetImages(bool on) override { images = on; }
  int CookiePolicy() const override { return cookies; }
  void SetCookiePolicy(int p) override { cookies = p; }
  void RunModal() override {
    if (script) script();
  }
  // Closes are counted only on the view itself.
  void Close() override { ++closed; }
  bool javaScript = false, images = false;
  // -1 until a test or the code under test sets a policy.
  int cookies = -1, closed = 0;
  std::function<void()> script;
};

// Hands out the views above; the test keeps pointers to set scripts and read what was shown.
class FakeDialogs : public ModalDialogs {
 public:
  std::unique_ptr<OptionsDialogView> CreateOptionsDialog(OptionsDialogEvents& events) override {
    auto v = std::make_unique<FakeOptionsView>();
    options = v.get();
    optionsEvents = &events;
    // Wires the close counter to optionsClosed before the view is handed over.
    v->closedCount = &optionsClosed;
    // The script is set only if the test gave onOptions; it reads options and optionsEvents when
    // the dialog runs, not when it is made.
    if (onOptions) v->script = [this] { onOptions(*options, *optionsEvents); };
    return v;
  }
  std::unique_ptr<AboutBoxView> CreateAboutBox(AboutBoxEvents& events) override {
    auto v = std::make_unique<FakeAboutView>();
    about = v.get();
    aboutEvents = &events;
    v->closedCount = &aboutClosed;
    if (onAbout) v->script = [this] { onAbout(*about, *aboutEvents); };
    return v;
  }
  std::unique_ptr<InternetOptionsView> CreateInternetOptions(InternetOptionsEvents& events) override {
    auto v = std::make_unique<FakeInternetOptionsView>();
    internet = v.get();
    // events is captured by reference, so it must outlive the run of RunModal.
    if (onInternet) v->script = [this, &events] { onInternet(*internet, events); };
    return v;
  }
  std::function<void(FakeOptionsView&, OptionsDialogEvents&)> onOptions;
  std::function<void(FakeAboutView&, AboutBoxEvents&)> onAbout;
  std::function<void(FakeInternetOptionsView&, InternetOptionsEvents&)> onInternet;
  // The views live while their dialog is open; what outlives them is counted here.
  int optionsClosed = 0, aboutClosed = 0;
  // Points to the last options view made, which the returned unique_ptr owns.
  FakeOptionsView* options = nullptr;
  OptionsDialogEvents* optionsEvents = nullptr;
  FakeAboutView* about = nullptr;
  AboutBoxEvents* aboutEvents = nullptr;
  FakeInternetOptionsView* internet = nullptr;
};

class FakeFindBar : public FindBarView {
 public:
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  bool Visible() const override { return visible; }
  std::string Text() const override { return text; }
  bool MatchCase() const override { return matchCase; }
  void SetResult(const std::string& t) override { result = t; }
  bool visible = false, matchCase = false;
  std::string text, result;
};

class FakeFinder : public PageFinder {
 public:
  void Find(int view, const std::string& text, bool matchCase) override {
    // Find(2, "foo", true) records "find 2 foo case"; without matchCase the suffix is left off.
    calls.push_back("find " + std::to_string(view) + " " + text + (matchCase ? " case" : ""));
  }
  void Next() override { calls.push_back("next"); }
  void Previous() override { calls.push_back("previous"); }
  void Finish() override { calls.push_back("finish"); }
  // Lets a test deliver a match count for a view through the inherited TellResult.
  void Answer(int view, unsigned matches) { TellResult(view, matches); }
  std::vector<std::string> calls;
};

class FakeEngine : public BrowsingEngine {
 public:
  BrowsingSettings Settings() const override { return settings; }
  // Stores the settings, so a later Settings() returns exactly them, and counts the call.
  Status Apply(const BrowsingSettings& s) override {
    settings = s;
    ++applied;
    return {};
  }
  Status ClearCacheAndCookies() override {
    // Counted before failClear is checked, so failed clears count too.
    ++cleared;
    if (failClear) return MakeFailure(err::kPathAccess, "busy", "Engine");
    return {};
  }
  BrowsingSettings settings;
  int applied = 0, cleared = 0;
  bool failClear = false;
};

}  // namespace kst::test
