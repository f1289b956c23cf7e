#include "tabs/TabCommands.h"

#include "app/StepRunner.h"

namespace kst {

TabCommands::TabCommands(TabSet& tabs, TabStrip& strip, ComboBox& url, WebViewSet& views, BrowserState& state,
                         MessageBox& messages, Ui& ui, ErrorLog& log)
    : tabs_(tabs), strip_(strip), address_(url), views_(views), state_(state), messages_(messages), ui_(ui), log_(log) {}

void TabCommands::OpenBlankPage() { Open(Source::Blank, " Origen (MnuBlanco_Click): "); }
void TabCommands::OpenCurrentPage() { Open(Source::Current, " Origen (MnuActualNew_Click): "); }
void TabCommands::OpenStartPage() { Open(Source::StartPage, " Origen (MnuInicial_Click): "); }
void TabCommands::OpenClipboardAddress() { Open(Source::Clipboard, " Origen (mnupegarpp_Click): "); }

void TabCommands::Open(Source source, const char* origin) {
  StepRunner run;
  if (strip_.Count() >= kMaxTabs) {
    run.Step([&] { messages_.Show(kTooManyTabs, MessageBox::Icon::None); });
    run.Report(log_, origin);
    return;
  }
  run.Step([&] { ui_.DoEvents(); });
  // Other handlers may have run just now: the strip may have filled up meanwhile.
  if (strip_.Count() >= kMaxTabs) {
    run.Report(log_, origin);
    return;
  }
  const int sourceIndex = state_.activeIndex;
  run.Step([&] {
    tabs_.AppendTab();
    state_.activeIndex = static_cast<std::int16_t>(strip_.Count() - 1);
  });
  const int index = state_.activeIndex;
  run.Step([&] { return tabs_.SelectTab(strip_.Count()); });
  run.Step([&] { return tabs_.SetTabCaption(strip_.Count(), kLoadingCaption); });
  run.Step([&] {
    std::string address;
    switch (source) {
      case Source::Blank: address = "about:blank"; break;
      case Source::Current: address = views_[sourceIndex].LocationURL(); break;
      case Source::StartPage: address = state_.StartPage.value_or(""); break;
      case Source::Clipboard: address = ui_.ClipboardText(); break;
    }
    return views_[index].Navigate(address);
  });
  run.Step([&] { return tabs_.ShowView(index); });
  if (source != Source::Blank) run.Step([&] { return views_[index].SetFocus(); });
  if (index > 0) run.Step([&] { return tabs_.CopyGeometry(0, index); });
  run.Report(log_, origin);
}

void TabCommands::CloseSelectedTab() {
  StepRunner run;
  const int n = strip_.Count();
  const int s = strip_.SelectedPosition();
  if (n >= 2 && s > 1 && s <= n) {
    // The pages right of the closed one move one place left; the closed page ends in the last
    // view, which is then retired.
    for (int p = s; p <= n - 1; ++p) {
      run.Step([&] {
        auto caption = strip_.Caption(p + 1);
        if (!caption) return Status(caption.failure());
        return strip_.SetCaption(p, *caption);
      });
      run.Step([&] { return views_.SwapPages(p - 1, p); });
    }
    run.Step([&] { return tabs_.RetireView(n - 1); });
    run.Step([&] { return strip_.Remove(n); });
    run.Step([&] { return tabs_.ShowView(n - 2); });
    run.Step([&] { return tabs_.SelectTab(n - 1); });
    // The selection handler makes the last view the active one, except while a new-window or
    // document-complete handler holds it off (a close can run inside them): do it here then.
    if (state_.activeIndex != n - 2) run.Step([&] { tabs_.ActivateView(n - 2); });
  }
  run.Report(log_, " Origen (BtnCerrarWeb_Click): ");
}

void TabCommands::OnStripMouseDown(int button, int x, int y) {
  StepRunner run;
  if (button == 3) {  // the right button
    for (int p = 1; p <= strip_.Count(); ++p) {
      auto [left, width] = strip_.TabExtent(p);
      if (width < 0 || x < left || x > left + width) continue;
      run.Step([&] { return tabs_.ShowView(p - 1); });
      state_.activeIndex = static_cast<std::int16_t>(p - 1);
      run.Step([&] { return tabs_.SelectTab(p); });
      run.Step([&] { address_.SetText(views_[state_.activeIndex].LocationURL()); });
      run.Step([&] { tabs_.SetWindowCaptionFor(views_[state_.activeIndex].LocationName()); });
      break;
    }
    run.Step([&] {
      if (showWindowMenu) showWindowMenu(x, y);
    });
  }
  run.Report(log_, " Origen (BotonesWeb_MouseDown): ");
}

}  // namespace kst
