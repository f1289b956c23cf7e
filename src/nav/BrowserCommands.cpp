/*
 * Routes toolbar and menu commands to the view of the selected tab. RegisterCommands binds each
 * CommandId to a method, or to a dialog opener when one is given, and keeps the subscriptions.
 * Page commands either call the WebView directly or go through Exec, which sends an OLE command id
 * with an option. Each command runs its calls through a StepRunner; only refresh and print report
 * failures to the error log. The Edit commands try the focused text box first.
 */
#include "nav/BrowserCommands.h"

#include "core/StepRunner.h"

namespace kst {

BrowserCommands::BrowserCommands(BrowserCommandParts parts, BrowserState& state, ErrorLog& log)
    : p_(parts), state_(state), log_(log) {}

void BrowserCommands::RegisterCommands(CommandRegistry& registry, const DialogCommands& dialogs) {
  auto add = [&](CommandId id, std::function<void()> handler) {
    // An absent dialog handler is not registered, so its command has no handler.
    if (handler) registrations_.push_back(registry.Register(id, std::move(handler)));
  };
  add(CommandId::Back, [this] { GoBack(); });
  add(CommandId::Forward, [this] { GoForward(); });
  add(CommandId::Stop, [this] { StopLoading(); });
  add(CommandId::Refresh, [this] { RefreshPage(); });
  add(CommandId::RefreshFromWindowMenu, [this] { RefreshPage(); });
  add(CommandId::OpenFile, [this] { OpenLocalFile(); });
  add(CommandId::SaveAs, [this] { SaveAs(); });
  add(CommandId::PageSetup, [this] { PageSetup(); });
  add(CommandId::PrintPreview, [this] { PrintPreview(); });
  add(CommandId::Print, [this] { Print(); });
  add(CommandId::Cut, [this] { Edit(EditCommand::Cut); });
  add(CommandId::Copy, [this] { Edit(EditCommand::Copy); });
  add(CommandId::Paste, [this] { Edit(EditCommand::Paste); });
  add(CommandId::SelectAll, [this] { Edit(EditCommand::SelectAll); });
  add(CommandId::FindText, dialogs.findText);
  add(CommandId::BrowserOptions, dialogs.browserOptions);
  add(CommandId::InternetOptions, dialogs.internetOptions);
  add(CommandId::About, dialogs.about);
}

// The view is looked up afresh on each call, so after a nested dialog loop it is the tab selected
// at that moment.
WebView& BrowserCommands::Active() { return p_.views[state_.tabs.ActiveIndex()]; }

// Going nowhere (no earlier page, nothing loading) is no failure worth telling: nothing is logged.
void BrowserCommands::GoBack() {
  StepRunner run;
  run.Step([&] { return Active().GoBack(); });
}

void BrowserCommands::GoForward() {
  StepRunner run;
  run.Step([&] { return Active().GoForward(); });
}

void BrowserCommands::StopLoading() {
  StepRunner run;
  run.Step([&] { return Active().Stop(); });
}

void BrowserCommands::RefreshPage() {
  StepRunner run;
  run.Step([&] { return Active().Refresh(); });
  log_.Report(run, kOriginRefresh);
}

void BrowserCommands::OpenLocalFile() {
  StepRunner run;
  std::optional<std::filesystem::path> chosen;
  run.Step([&] { chosen = p_.files.ChooseFileToOpen(kOpenFileTitle, ParseFileFilters(kOpenFileFilter)); });
  // A cancelled dialog, a failed step or an empty path leaves everything as it was.
  if (!chosen || chosen->empty()) return;
  const std::string file = chosen->string();
  // The dialog ran a nested loop: the address bar is read afresh, and the active view is taken
  // by the navigation itself.
  run.Step([&] { p_.address.SetText(""); });
  run.Step([&] { p_.address.AddItem(file); });
  run.Step([&] { p_.address.SetText(file); });
  run.Step([&] { p_.addressBar.GoToAddress(); });
}

void BrowserCommands::Exec(std::int32_t command, std::int32_t option) {
  StepRunner run;
  run.Step([&] { return Active().ExecWB(command, option); });
}

void BrowserCommands::SaveAs() {
  StepRunner run;
  std::optional<std::string> address = run.Get([&] { return Result<std::string>(Active().LocationURL()); });
  // Save As only runs for a page with an address; a failed or empty read does nothing.
  if (!address || address->empty()) return;
  Exec(olecmd::kSaveAs, olecmd::kPromptUser);
}

void BrowserCommands::PageSetup() { Exec(olecmd::kPageSetup, olecmd::kDoDefault); }

void BrowserCommands::PrintPreview() { Exec(olecmd::kPrintPreview, olecmd::kDoDefault); }

void BrowserCommands::Print() {
  StepRunner run;
  std::optional<std::int32_t> status = run.Get([&] { return Active().QueryStatusWB(olecmd::kPrint); });
  // If the status query fails, neither printing nor the message runs; only the report is made.
  if (status) {
    if (*status & olecmd::kEnabled) {
      run.Step([&] { return Active().ExecWB(olecmd::kPrint, olecmd::kPromptUser); });
    } else {
      run.Step([&] { p_.messages.Show(kNothingToPrint, MessageBox::Icon::None); });
    }
  }
  log_.Report(run, kOriginPrint);
}

void BrowserCommands::Edit(EditCommand command) {
  StepRunner run;
  bool inTextBox = false;
  // The focused text box reports whether it took the command; only otherwise is the command sent
  // to the page.
  run.Step([&] { inTextBox = p_.focusedText.Edit(command); });
  if (inTextBox) return;
  switch (command) {
    case EditCommand::Cut:
      Exec(olecmd::kCut, olecmd::kDoDefault);
      break;
    case EditCommand::Copy:
      Exec(olecmd::kCopy, olecmd::kDoDefault);
      break;
    case EditCommand::Paste:
      Exec(olecmd::kPaste, olecmd::kDoDefault);
      break;
    case EditCommand::SelectAll:
      Exec(olecmd::kSelectAll, olecmd::kDoDefault);
      break;
  }
}

}  // namespace kst
