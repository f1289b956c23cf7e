/*
 * Runs the main window's start-up, first activation, resizing and exit as StepRunner steps. Load
 * reads the settings into the address bar and BrowserState, then navigates view 0; the first
 * activation blanks the other views, turns tab selection back on and tells its listeners. A resize
 * lays out the active view and the tab strip only when the page-area size changed; exit asks its
 * listeners, then closes the open tool windows and the window.
 */
#include "app/MainWindow.h"

#include "app/ToolTable.h"
#include "core/StepRunner.h"
#include "core/Text.h"

namespace kst {

std::string ChooseFirstAddress(const std::string& commandLine, const std::string& urlText) {
  // The command line is tested trimmed but returned as given.
  if (!text::Trim(commandLine).empty()) return commandLine;
  // A start page stored blank is no address to load: it means a blank page, not a failed load.
  if (urlText != kInitialUrlText && !text::Trim(urlText).empty()) return urlText;
  return "about:blank";
}

MainWindow::MainWindow(MainWindowParts parts, BrowserState& state, ErrorLog& log, SettingsFile settings,
                       std::string contactEmail)
    : p_(parts), state_(state), log_(log), settings_(std::move(settings)), contactEmail_(std::move(contactEmail)),
      tabs_(parts.views, parts.tabStrip, parts.address, state, log), captionFollower_(parts.window),
      captionSubscription_(state.tabs.AddObserver(captionFollower_)) {}

void MainWindow::RegisterCommands(CommandRegistry& registry) {
  // Both exit ids run the same handler; the subscriptions are held in registrations_ for as long
  // as the window lives.
  for (CommandId exit : {CommandId::Exit, CommandId::ExitButton})
    registrations_.push_back(registry.Register(exit, [this] { ExitProgram(); }));
}

void MainWindow::Load(const std::string& commandLine) {
  // Each step may end the load; the failure is told to the person, not written to the log.
  auto step = [](auto&& f) -> std::optional<Failure> {
    // Each step gets a fresh runner and yields the failure it recorded, or none.
    StepRunner run;
    if (run.Step(f)) return std::nullopt;
    return run.last();
  };
  std::optional<Failure> failure;
  auto run = [&](auto&& f) {
    // Once a failure is set, every later step is skipped.
    if (!failure) failure = step(f);
    return !failure;
  };

  // Steps 1 and 2: the menu items carry their image numbers in the menu table; draw them.
  run([&] { p_.menuImages.InstallMenuImages(); });
  run([&] {
    // Tab selection stays off until OnActivated turns it back on.
    tabs_.tabSelectionEnabled = 0;
    (void)state_.tabs.SetActive(0);
    firstActivation_ = 1;
  });
  run([&] { p_.addresses.FillAddressList(p_.address); });
  run([&] { state_.EmptyStatusTexts(); });
  run([&] { p_.window.SetGoButtonPicture(); });
  run([&] { state_.newViewIndex = 0; });
  run([&] {
    SettingsFile::Sink sink;
    sink.startPage = [&](const std::string& page) {
      std::string trimmed = text::Trim(page);
      p_.address.SetText(trimmed);
      state_.SetStartPage(trimmed);
    };
    sink.popupPolicy = [&](std::int16_t policy) { state_.popupPolicy = policy; };
    // The sink writes the trimmed start page into the address bar, where the next step reads it
    // back as urlText.
    return settings_.ReadSettings(1, ScanFailures::Stop, sink);
  });
  run([&] { firstAddress_ = ChooseFirstAddress(commandLine, p_.address.Text()); });
  run([&] {
    p_.address.AddItem(text::Trim(firstAddress_));
    Must(p_.views[0].Navigate(firstAddress_));
    p_.address.SetText(firstAddress_);
  });

  if (failure) {
    p_.messages.Show("Se ha producido el error :" + failure->description + " al cargar Kestrun Browser.",
                     MessageBox::Icon::Critical);
    p_.messages.Show(
        "Kestrun Browser seguirá funcionado, aunque seguramente lo haga de forma erronea, consulte el error con el "
        "proveedor -> " +
            contactEmail_,
        MessageBox::Icon::Information);
  }
}

void MainWindow::OnActivated() {
  if (firstActivation_ != 1) return;
  tabs_.tabSelectionEnabled = 1;
  StepRunner run;
  // Bounded by both the view count and kMaxTabs; view 0 keeps the address Load gave it.
  for (int i = 1; i < p_.views.Count() && i < kMaxTabs; ++i)
    run.Step([&] { return p_.views[i].Navigate("about:blank"); });
  firstActivation_ = 0;
  if (firstActivated_.size() > 0) run.Step([&] { firstActivated_.Notify(); });
}

void MainWindow::OnResized(int windowWidth, int windowHeight) {
  StepRunner run;
  bool changed = false;
  run.Step([&] {
    int w = Layout::PageAreaWidth(windowWidth);
    // An unchanged size yields an empty Status, and changed stays false.
    if (w == p_.window.PageAreaWidth()) return Status();
    changed = true;
    return p_.window.SetPageAreaWidth(w);
  });
  run.Step([&] {
    int h = Layout::PageAreaHeight(windowHeight);
    if (h == p_.window.PageAreaHeight()) return Status();
    changed = true;
    return p_.window.SetPageAreaHeight(h);
  });
  // The container raises its own resize when its size changed.
  if (changed) LayoutPageArea();
}

void MainWindow::LayoutPageArea() {
  StepRunner run;
  WebView& active = p_.views[state_.tabs.ActiveIndex()];
  run.Step([&] { return active.SetWidth(p_.window.PageAreaWidth()); });
  run.Step([&] {
    // Example: a page-area height of 6000 with a 345 tab strip leaves 6000 - (345 + 330 + 555 +
    // 50) = 4720.
    return active.SetHeight(
        Layout::PageHeight(p_.window.PageAreaHeight(), p_.tabStrip.Height(), kUrlHeight, kToolbarHeight));
  });
  run.Step([&] { return p_.tabStrip.SetWidth(p_.window.PageAreaWidth()); });
}

void MainWindow::ExitProgram() {
  bool cancel = false;
  exitRequested_.Notify(cancel);
  // A listener that sets cancel stops the exit before any window closes.
  if (cancel) return;
  for (ToolWindow tool : ToolClosingOrder()) {
    // Each tool gets its own runner, and the loop goes on to the next tool whatever this close
    // did.
    StepRunner run;
    run.Step([&] {
      if (p_.tools.IsOpen(tool)) p_.tools.Close(tool);
    });
  }
  p_.window.Close();
}

}  // namespace kst
