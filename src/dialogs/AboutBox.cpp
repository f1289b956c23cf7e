/*
 * Fills and runs the modal about box, and answers its system-information button. The button starts
 * the first program found from a fixed list, and shows a message when none could be started.
 */
#include "dialogs/AboutBox.h"

#include "shell/BrowserKeys.h"

#include "core/StepRunner.h"

namespace kst {

const std::vector<std::string>& SystemInformationPrograms() {
  static const std::vector<std::string> kPrograms = {"hardinfo", "hardinfo2", "kinfocenter", "gnome-system-monitor",
                                                     "mate-system-monitor"};
  return kPrograms;
}

AboutBox::AboutBox(ModalDialogs& dialogs, Launcher& launcher, MessageBox& messages, ProgramVersion version)
    : dialogs_(dialogs), launcher_(launcher), messages_(messages), version_(version) {}

void AboutBox::ShowModal() {
  view_ = dialogs_.CreateAboutBox(*this);
  // The dialog factory may give no view, and then nothing is shown.
  if (!view_) return;
  view_->SetCaption(std::string("Acerca de ") + kApplicationTitle);
  view_->SetVersion("Versión " + std::to_string(version_.major) + "." + std::to_string(version_.minor) + "." +
                    std::to_string(version_.revision));
  view_->SetTitle(kApplicationTitle);
  view_->SetDescription(kAboutDescription);
  view_->SetDisclaimer(kAboutDisclaimer);
  std::vector<std::pair<std::string, std::string>> keys;
  for (const KeyHelpLine& line : KeyHelp()) keys.emplace_back(line.keys, line.what);
  view_->SetKeys(keys);
  view_->RunModal();
  // The view is dropped once the modal run returns, so a later OnOk finds no view and does
  // nothing.
  view_.reset();
}

void AboutBox::OnOk() {
  if (view_) view_->Close();
}

void AboutBox::StartSysInfo() {
  StepRunner run;
  bool started = false;
  // Anything thrown here is kept by the runner and never shown, and started stays false. The same
  // happens when no program is found or Start fails, and the message below then appears.
  run.Step([&] {
    std::optional<std::filesystem::path> program = launcher_.FindProgram(SystemInformationPrograms());
    if (!program) return;
    started = launcher_.Start(*program, {}).ok();
  });
  if (!started) messages_.Show(kNoSystemInformation, MessageBox::Icon::None);
}

}  // namespace kst
