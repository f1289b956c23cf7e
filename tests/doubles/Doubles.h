// Test doubles of the platform contracts, for the logic's unit tests.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "app/MainWindow.h"
#include "core/Text.h"
#include "contracts/AddressListModel.h"
#include "contracts/Clipboard.h"
#include "contracts/Dialogs.h"
#include "contracts/EventLoop.h"
#include "contracts/Launcher.h"
#include "contracts/TextWindows.h"
#include "contracts/ToolWindows.h"
#include "contracts/WebView.h"
#include "contracts/NoticeBar.h"
#include "contracts/Widgets.h"

namespace kst::test {

inline Failure InvalidValue() { return MakeFailure(380, "Valor de propiedad no válido", "Double"); }

// Records what the logic did to it, in order, in a shared journal.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
};

// Letting events run runs whatever another handler was set to do meanwhile (once). Every double
// that stands for a nested event loop of the real program (message box, clipboard, document read)
// runs a pass here too.
class FakeEventLoop : public EventLoop {
 public:
  void RunPending() override {
    ++passes;
    if (duringEvents) {
      auto f = std::move(duringEvents);
      duringEvents = nullptr;
      f();
    }
  }
  // A wait is one pass; the time it stands for is added up.
  void Wait(double seconds) override {
    waited += seconds;
    RunPending();
  }
  int passes = 0;
  double waited = 0;
  std::function<void()> duringEvents;
};

class FakeWebView : public WebView {
 public:
  FakeWebView(int index, Journal* journal) : index_(index), journal_(journal) {}
  int Index() const override { return index_; }
  Status Navigate(const std::string& address) override {
    if (failNavigate) return MakeFailure(err::kAutomation, "Navigate failed", "Double");
    url = address;
    title = address;
    Log("navigate " + address);
    return {};
  }
  Status Discard() override {
    url = title = "about:blank";
    page = 0;
    Log("discard");
    return {};
  }
  Status GoBack() override { return {}; }
  bool Insecure() const override { return insecure; }
  Status GoForward() override { return {}; }
  Status Stop() override { return {}; }
  Status Refresh() override { return {}; }
  Status ExecWB(std::int32_t, std::int32_t) override { return {}; }
  Result<std::int32_t> QueryStatusWB(std::int32_t) override { return 0; }
  Result<HtmlDocument> Document() override {
    if (loop) loop->RunPending();  // a read waits on the event loop for the page's answer
    if (documentFailure) return *documentFailure;
    if (document) return *document;
    return MakeFailure(err::kNoObject, "no document", "Double");
  }
  Result<NewWindowFacts> NewWindowRequest() override {
    // Read from the waiting page as a document is: other handlers may run first.
    if (loop) loop->RunPending();
    if (newWindowRequest) return *newWindowRequest;
    return MakeFailure(err::kNoObject, "no request", "Double");
  }
  std::string LocationURL() override { return url; }
  std::string LocationName() override { return title; }
  void SetSilent(bool s) override { silent = s; }
  bool Silent() const override { return silent; }
  int Left() const override { return left; }
  int Top() const override { return top; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  Status SetLeft(int v) override { return Set(left, v, "left"); }
  Status SetTop(int v) override { return Set(top, v, "top"); }
  Status SetWidth(int v) override {
    if (v < 0) return InvalidValue();
    return Set(width, v, "width");
  }
  Status SetHeight(int v) override {
    if (v < 0) return InvalidValue();
    return Set(height, v, "height");
  }
  Status ZOrder(int position) override {
    Log(position == 0 ? "front" : "back");
    if (onZOrder) onZOrder(index_, position);
    return {};
  }
  Status SetFocus() override {
    Log("focus");
    return {};
  }
  Status SetZoomPercent(int percent) override {
    zoom = percent;
    Log("zoom " + std::to_string(percent));
    return {};
  }
  int ZoomPercent() const override { return zoom; }
  Status RefreshBypassingCache() override {
    Log("reload past the cache");
    return {};
  }
  Status ShowInspector() override {
    Log("inspector");
    return {};
  }
  Status OpenWindow(const std::string& address) override {
    Log("window " + address);
    windowsOpened.push_back(address);
    return {};
  }

  std::string url, title;
  std::vector<std::string> windowsOpened;  // windows of the platform's own, opened beside the page
  int zoom = 100;
  std::optional<HtmlDocument> document;
  std::optional<Failure> documentFailure;          // instead of the document (a page that does not answer)
  std::optional<NewWindowFacts> newWindowRequest;  // what NewWindow2 of this view reads
  int page = 0;  // identity of the page shown (a stand-in for its history and typed state)
  bool silent = false, failNavigate = false;
  bool insecure = false;  // the page came with a certificate that is not trusted
  int left = 0, top = 1230, width = 2625, height = 2205;
  std::function<void(int, int)> onZOrder;
  FakeEventLoop* loop = nullptr;

 private:
  Status Set(int& field, int v, const char* what) {
    field = v;
    Log(std::string(what) + " " + std::to_string(v));
    return {};
  }
  void Log(const std::string& s) {
    if (journal_) journal_->Add("view" + std::to_string(index_) + " " + s);
  }
  int index_;
  Journal* journal_;
};

class FakeViewSet : public WebViewSet {
 public:
  explicit FakeViewSet(Journal* journal = nullptr, int count = kMaxTabs) {
    for (int i = 0; i < count; ++i) {
      views_.emplace_back(std::make_unique<FakeWebView>(i, journal));
      views_.back()->onZOrder = [this](int index, int position) {
        std::erase(order_, index);
        if (position == 0)
          order_.insert(order_.begin(), index);
        else
          order_.push_back(index);
      };
      order_.push_back(i);
    }
  }
  int Count() const override { return static_cast<int>(views_.size()); }
  FakeWebView& operator[](int index) override { return *views_.at(index); }
  int FrontIndex() const override { return order_.front(); }
  Status SwapPages(int a, int b) override {
    std::swap(views_.at(a)->url, views_.at(b)->url);
    std::swap(views_.at(a)->title, views_.at(b)->title);
    std::swap(views_.at(a)->page, views_.at(b)->page);
    std::swap(views_.at(a)->document, views_.at(b)->document);
    std::swap(views_.at(a)->newWindowRequest, views_.at(b)->newWindowRequest);
    std::swap(views_.at(a)->zoom, views_.at(b)->zoom);
    return {};
  }
  const std::vector<int>& order() const { return order_; }

 private:
  std::vector<std::unique_ptr<FakeWebView>> views_;
  std::vector<int> order_;  // front first
};

class FakeComboBox : public ComboBox {
 public:
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override {
    text = t;
    selStart = static_cast<int>(text::Length(t));
    selLength = 0;
  }
  void AddItem(const std::string& item) override { list.Add(item); }
  // One sort and merge, as the window's list takes a batch.
  void AddItems(const std::vector<std::string>& items) override { list.AddMany(items); }
  int ListCount() const override { return list.Count(); }
  std::string List(int index) const override { return list.At(index); }
  void SetFocus() override {}
  int SelStart() const override { return selStart; }
  int SelLength() const override { return selLength; }
  void SetSelection(int start, int length) override {
    selStart = start;
    selLength = length;
  }
  int SelectString(const std::string& prefix) override {
    int found = list.FindPrefix(prefix);
    if (found >= 0) SetText(list.At(found));
    return found;
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.At(i));
    return out;
  }
  // The selected part of the text, as a person sees it highlighted.
  std::string Selected() const {
    return text::Left(text.substr(text::Left(text, static_cast<std::size_t>(selStart)).size()),
                      static_cast<std::size_t>(selLength));
  }
  void ShowInsecure(bool shown) override { insecure = shown; }
  bool ShowsInsecure() const override { return insecure; }
  std::string text = "Url";
  bool insecure = false;  // the "No seguro" mark
  int selStart = 0, selLength = 0;
  AddressListModel list;
};

class FakeNoticeBar : public NoticeBar {
 public:
  void Show(const std::string& t) override {
    text = t;
    shown = true;
  }
  void Hide() override { shown = false; }
  bool Shown() const override { return shown; }
  std::string Text() const override { return text; }
  std::string text;
  bool shown = false;
};

// The strip as the window shows it: it mirrors the tab model it is attached to, and a click on a
// tab goes to `onClick`.
class FakeTabStrip : public TabStrip, public TabModel::Observer {
 public:
  void Attach(TabModel& model) {
    captions.clear();
    for (int p = 1; p <= model.Count(); ++p) captions.push_back(model.Caption(p).value_or(""));
    selected = model.SelectedPosition();
    subscription_ = model.AddObserver(*this);
  }
  void TabAppended(int) override { captions.emplace_back(); }
  void TabRemoved(int position) override { captions.erase(captions.begin() + position - 1); }
  void CaptionChanged(int position, const std::string& c) override {
    captions[static_cast<std::size_t>(position - 1)] = c;
  }
  void SelectionChanged(int position) override { selected = position; }

  int Count() const { return static_cast<int>(captions.size()); }
  int SelectedPosition() const { return selected; }
  // A click of the person's on a tab.
  Status Click(int position) {
    if (position < 1 || position > Count()) return InvalidValue();
    if (onClick) onClick(position);
    return {};
  }

  int Height() const override { return 345; }
  int Width() const override { return width; }
  // Tabs are 1000 twips wide with 100 twips between them.
  std::pair<int, int> TabExtent(int position) const override {
    if (position < 1 || position > Count()) return {0, -1};
    return {(position - 1) * 1100, 1000};
  }
  Status SetWidth(int twips) override {
    if (twips < 0) return InvalidValue();
    width = twips;
    return {};
  }
  std::vector<std::string> captions{""};
  int selected = 1;
  int width = 4305;
  std::function<void(int)> onClick;

 private:
  Subscription subscription_;
};

class FakeClipboard : public Clipboard {
 public:
  explicit FakeClipboard(FakeEventLoop* loop = nullptr) : loop_(loop) {}
  std::string Text() override {
    if (loop_) loop_->RunPending();  // waiting for the clipboard's owner
    return text;
  }
  void SetText(const std::string& t) override { text = t; }
  std::string text;

 private:
  FakeEventLoop* loop_;
};

class FakeMessageBox : public MessageBox {
 public:
  explicit FakeMessageBox(FakeEventLoop* loop = nullptr) : loop_(loop) {}
  void Show(const std::string& text, Icon icon, const std::string& title) override {
    shown.push_back({text, icon, title});
    if (loop_) loop_->RunPending();  // a modal box runs the event loop until it is answered
  }
  bool AskYesNo(const std::string& text, Icon icon, const std::string& title) override {
    Show(text, icon, title);
    return answerYes;
  }
  bool answerYes = false;
  struct Shown {
    std::string text;
    Icon icon;
    std::string title;
  };
  std::vector<Shown> shown;

 private:
  FakeEventLoop* loop_;
};

class FakeClock : public Clock {
 public:
  LocalTime Now() const override { return now; }
  double MonotonicSeconds() const override { return mono; }
  LocalTime now{2026, 12, 12, 9, 5, 7};
  double mono = 0;
};

class FakeWindow : public MainWindowView {
 public:
  std::string Caption() const override { return caption; }
  void SetCaption(const std::string& c) override { caption = c; }
  void SetGoButtonPicture() override { goPicture = true; }
  int PageAreaWidth() const override { return pbWidth; }
  int PageAreaHeight() const override { return pbHeight; }
  Status SetPageAreaWidth(int t) override {
    if (t < 0) return InvalidValue();
    pbWidth = t;
    return {};
  }
  Status SetPageAreaHeight(int t) override {
    if (t < 0) return InvalidValue();
    pbHeight = t;
    return {};
  }
  void Close() override { closed = true; }
  std::string caption = "Kestrun Browser 3";
  bool goPicture = false, closed = false;
  int pbWidth = 11895, pbHeight = 8475;
};

class FakeTools : public ToolWindows {
 public:
  bool IsOpen(ToolWindow w) const override { return open.count(w) > 0; }
  void Close(ToolWindow w) override {
    open.erase(w);
    closedInOrder.push_back(w);
  }
  std::set<ToolWindow> open;
  std::vector<ToolWindow> closedInOrder;
};

class FakeTextBox : public TextBox {
 public:
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void SetToolTip(const std::string& t) override { tip = t; }
  void SetVisible(bool v) override { visible = v; }
  bool Visible() const override { return visible; }
  void SetFocus() override {}
  std::string text, tip;
  bool visible = true;
};

class FakeProgress : public ProgressBar {
 public:
  int Value() const override { return value; }
  void SetValue(int v) override { value = v; }
  int Max() const override { return 100; }
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void SetVisible(bool v) override { visible = v; }
  int value = 0;
  std::string text = "0 %";
  bool visible = true;
};

class FakeTimer : public Timer {
 public:
  void SetEnabled(bool e) override { enabled = e; }
  bool Enabled() const override { return enabled; }
  bool enabled = false;
};

struct NoMenuImages : MenuImages {
  void InstallMenuImages() override {}
};
struct NoAddresses : AddressList {
  void FillAddressList(ComboBox&) override {}
};

// The desktop's launcher: records what it was asked to open or start; `fail*` make it fail.
class FakeLauncher : public Launcher {
 public:
  Status OpenFile(const std::filesystem::path& file) override {
    opened.push_back(file);
    if (failOpen) return MakeFailure(err::kFileNotFound, "no application", "Launcher");
    return {};
  }
  std::optional<DesktopProgram> DefaultProgramFor(const std::filesystem::path&) override { return defaultProgram; }
  bool HasTerminal() override { return terminal; }
  bool CanRun(const std::filesystem::path& file) override { return runnable.count(file.filename().string()) > 0; }
  // Looks the names up in `path`, a fake PATH: the folders in order, a program found when its file exists.
  std::optional<std::filesystem::path> FindProgram(const std::vector<std::string>& names) override {
    for (const auto& name : names)
      for (const auto& folder : path)
        if (std::filesystem::exists(folder / name)) return folder / name;
    return std::nullopt;
  }
  Status Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override {
    started.push_back(program);
    startedArguments.push_back(arguments);
    if (failStart) return MakeFailure(err::kFileNotFound, "cannot start", "Launcher");
    return {};
  }
  void Beep() override {
    ++beeps;
    if (onBeep) onBeep();
  }
  std::vector<std::filesystem::path> path;
  std::set<std::string> runnable;  // names of files of a kind that runs
  std::vector<std::filesystem::path> opened, started;
  std::vector<std::vector<std::string>> startedArguments;
  bool failOpen = false, failStart = false;
  // The desktop's program for text files (a graphical editor unless a test says otherwise), and
  // whether a terminal emulator is there.
  std::optional<DesktopProgram> defaultProgram = DesktopProgram{.name = "Editor de textos"};
  bool terminal = false;
  int beeps = 0;
  std::function<void()> onBeep;  // what else happens at the beep, in order with the rest
};

// The program's own read-only text windows: records what each showed.
class FakeTextWindows : public TextWindows {
 public:
  struct Shown {
    std::string caption, text;
    TextKind kind;
  };
  void ShowText(const std::string& caption, const std::string& text, TextKind kind) override {
    shown.push_back({caption, text, kind});
  }
  std::vector<Shown> shown;
};

}  // namespace kst::test
