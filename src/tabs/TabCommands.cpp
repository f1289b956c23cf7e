/*
 * Implements the commands that open and close tabs, plus the right click on the tab strip, all
 * acting on the shared tab model in state_.tabs through TabSet. Each command runs its actions as
 * StepRunner steps and hands the run to the error log together with an origin label naming the
 * command. Open enforces the tab limit twice, before and after pending events run, then appends a
 * tab, selects it, captions it and navigates its view. CloseSelectedTab closes a tab by shifting
 * the captions and pages to its right one place left, so the last view can be retired.
 */
#include "tabs/TabCommands.h"

#include "core/StepRunner.h"

namespace kst {

namespace origin {
// Labels passed to log_.Report, so that failures in a run are tagged with the command that
// produced them.
inline constexpr const char* kBlank = " Origen (MnuBlanco_Click): ";
inline constexpr const char* kCurrent = " Origen (MnuActualNew_Click): ";
inline constexpr const char* kStartPage = " Origen (MnuInicial_Click): ";
inline constexpr const char* kClipboard = " Origen (mnupegarpp_Click): ";
inline constexpr const char* kGiven = " Origen (RestaurarSesion): ";
inline constexpr const char* kClose = " Origen (BtnCerrarWeb_Click): ";
inline constexpr const char* kStripMouseDown = " Origen (BotonesWeb_MouseDown): ";
}  // namespace origin

TabCommands::TabCommands(TabSet& tabs, ComboBox& address, WebViewSet& views, BrowserState& state, MessageBox& messages,
                         EventLoop& loop, Clipboard& clipboard, ErrorLog& log)
    : tabs_(tabs), address_(address), views_(views), state_(state), messages_(messages), loop_(loop),
      clipboard_(clipboard), log_(log) {}

void TabCommands::RegisterCommands(CommandRegistry& registry) {
  // Each registration is stored in registrations_ alongside this object; each handler calls back
  // into this instance.
  registrations_.push_back(registry.Register(CommandId::NewBlankPage, [this] { OpenBlankPage(); }));
  registrations_.push_back(registry.Register(CommandId::NewCurrentPage, [this] { OpenCurrentPage(); }));
  registrations_.push_back(registry.Register(CommandId::NewClipboardPage, [this] { OpenClipboardAddress(); }));
  registrations_.push_back(registry.Register(CommandId::NewStartPage, [this] { OpenStartPage(); }));
  registrations_.push_back(registry.Register(CommandId::DuplicateTab, [this] { DuplicateTab(); }));
  // Three separate close commands share one handler, CloseSelectedTab.
  for (CommandId close : {CommandId::CloseTab, CommandId::CloseTabFromWindowMenu, CommandId::CloseTabButton})
    registrations_.push_back(registry.Register(close, [this] { CloseSelectedTab(); }));
}

void TabCommands::OpenBlankPage() { Open(Source::Blank, origin::kBlank); }
void TabCommands::OpenCurrentPage() { Open(Source::Current, origin::kCurrent); }
void TabCommands::OpenStartPage() { Open(Source::StartPage, origin::kStartPage); }
void TabCommands::OpenClipboardAddress() { Open(Source::Clipboard, origin::kClipboard); }

void TabCommands::OpenAddress(const std::string& address) { Open(Source::Given, origin::kGiven, address); }

// Positions on the strip are 1-based and view indices are 0-based: with 3 tabs, AppendTab makes
// Count() 4, so the new view is index 3 and it is selected and captioned at position 4.
void TabCommands::Open(Source source, const char* origin, const std::string& given) {
  StepRunner run;
  TabModel& model = state_.tabs;
  // A full strip shows the limit message and returns before the clipboard is read.
  if (model.Count() >= kMaxTabs) {
    run.Step([&] { messages_.Show(kTooManyTabs, MessageBox::Icon::None); });
    log_.Report(run, origin);
    return;
  }
  // Reading the clipboard waits for its owner and lets other handlers run: read it before
  // anything of the tabs is read or changed.
  std::string clipboardAddress;
  if (source == Source::Clipboard) run.Step([&] { clipboardAddress = clipboard_.Text(); });
  run.Step([&] { loop_.RunPending(); });
  // Other handlers may have run just now: the strip may have filled up meanwhile.
  if (model.Count() >= kMaxTabs) {
    // This second check returns without any message, unlike the first.
    log_.Report(run, origin);
    return;
  }
  // This is read before AppendTab, so Source::Current copies the address of the tab that was
  // active before the new one.
  const int sourceIndex = model.ActiveIndex();
  run.Step([&] { return tabs_.AppendTab(); });
  const int index = model.Count() - 1;
  run.Step([&] { return model.SetActive(index); });
  run.Step([&] { return tabs_.SelectTab(model.Count()); });
  run.Step([&] { return tabs_.SetTabCaption(model.Count(), kLoadingCaption); });
  run.Step([&] {
    std::string address;
    switch (source) {
      case Source::Blank:
        address = "about:blank";
        break;
      case Source::Current:
        address = views_[sourceIndex].LocationURL();
        break;
      case Source::StartPage:
        // An unset start page navigates to an empty address.
        address = state_.StartPage.value_or("");
        break;
      case Source::Clipboard:
        address = clipboardAddress;
        break;
      case Source::Given:
        address = given;
        break;
    }
    return views_[index].Navigate(address);
  });
  run.Step([&] { return tabs_.ShowView(index); });
  // A blank page leaves the focus where it was; every other source focuses the new view.
  if (source != Source::Blank) run.Step([&] { return views_[index].SetFocus(); });
  // The geometry always comes from view 0; the new view is never view 0 here, and CopyGeometry
  // does nothing for that target anyway.
  if (index > 0) run.Step([&] { return tabs_.CopyGeometry(0, index); });
  log_.Report(run, origin);
}

// The close runs only when there are at least two tabs and the selection is past position 1 and
// within range; otherwise only the empty run is reported.
void TabCommands::CloseSelectedTab() {
  StepRunner run;
  TabModel& model = state_.tabs;
  const int n = model.Count();
  const int s = model.SelectedPosition();
  if (n >= 2 && s > 1 && s <= n) {
    // The pages right of the closed one move one place left; the closed page ends in the last
    // view, which is then retired.
    for (int p = s; p <= n - 1; ++p) {
      // Example with n = 4 and s = 2: p = 2 takes caption 3 and swaps the pages of positions 2 and
      // 3, then p = 3 takes caption 4 and swaps 3 and 4, so the closed page ends at position 4.
      run.Step([&] {
        auto caption = model.Caption(p + 1);
        if (!caption) return Status(caption.failure());
        return model.SetCaption(p, *caption);
      });
      // Observers hear of an exchange only when the swap itself succeeded.
      if (run.Step([&] { return views_.SwapPages(TabModel::ViewOf(p), TabModel::ViewOf(p + 1)); }))
        run.Step([&] { pagesExchanged.Notify(TabModel::ViewOf(p), TabModel::ViewOf(p + 1)); });
    }
    // The last view is retired and the last position removed; the new last view is then shown and
    // its position selected, so the selection always ends on the last tab.
    run.Step([&] { return tabs_.RetireView(n - 1); });
    run.Step([&] { return model.Remove(n); });
    run.Step([&] { return tabs_.ShowView(n - 2); });
    run.Step([&] { return tabs_.SelectTab(n - 1); });
    // The selection handler makes the last view the active one, except while a new-window or
    // document-complete handler holds it off (a close can run inside them): do it here then.
    if (model.ActiveIndex() != n - 2) run.Step([&] { return tabs_.ActivateView(n - 2); });
  }
  // The report runs in every case, including when the conditions above skipped the close.
  log_.Report(run, origin::kClose);
}

// Only button 3 does anything; presses of other buttons only report an empty run.
void TabCommands::OnStripMouseDown(int button, int x, int y) {
  StepRunner run;
  TabModel& model = state_.tabs;
  if (button == 3) {  // the right button
    for (int p = 1; p <= model.Count(); ++p) {
      auto [left, width] = tabs_.strip().TabExtent(p);
      // A tab with a negative width is skipped, and both edges count as inside; the first tab that
      // matches ends the search.
      if (width < 0 || x < left || x > left + width) continue;
      run.Step([&] { return tabs_.ShowView(TabModel::ViewOf(p)); });
      run.Step([&] { return model.SetActive(TabModel::ViewOf(p)); });
      run.Step([&] { return tabs_.SelectTab(p); });
      // The address box and window caption are taken from the tab just made active.
      run.Step([&] { address_.SetText(views_[model.ActiveIndex()].LocationURL()); });
      run.Step([&] { tabs_.SetWindowCaptionFor(views_[model.ActiveIndex()].LocationName()); });
      break;
    }
    // The menu opens at the mouse even when no tab lay under it.
    run.Step([&] { showWindowMenu_.Notify(x, y); });
  }
  log_.Report(run, origin::kStripMouseDown);
}

}  // namespace kst
