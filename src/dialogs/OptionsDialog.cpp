/*
 * Runs the options dialog over a SettingsFile, the shared BrowserState and the ErrorLog. Load
 * reads the start page and popup policy into the view and the state. The popup toggle flips the
 * policy in the state at once, and OnAccept writes the page and policy back to the file. Step
 * failures in Load and OnAccept are handed to the log's Report with their origin strings. The log
 * button opens the log through OpenTextFile; if that fails, a message names the folder and the
 * contact address.
 */
#include "dialogs/OptionsDialog.h"

#include "core/StepRunner.h"
#include "tools/TextOpening.h"

namespace kst {

namespace {
constexpr const char* kErrorLogName = "Errores.Log";
}  // namespace

OptionsDialog::OptionsDialog(OptionsDialogParts parts, BrowserState& state, ErrorLog& log, SettingsFile settings,
                             std::filesystem::path appFolder, std::string contactEmail)
    : p_(parts), state_(state), log_(log), settings_(std::move(settings)), appFolder_(std::move(appFolder)),
      contactEmail_(std::move(contactEmail)) {}

const char* OptionsDialog::PopupCaption(std::int16_t policy) {
  return policy != 0 ? kBlockPopupsCaption : kAllowPopupsCaption;
}

void OptionsDialog::ShowModal() {
  view_ = p_.dialogs.CreateOptionsDialog(*this);
  if (!view_) return;
  Load();
  view_->RunModal();
  view_.reset();
}

void OptionsDialog::Load() {
  StepRunner run;
  view_->SetContactEmail(contactEmail_);
  SettingsFile::Sink sink;
  sink.startPage = [this](const std::string& page) { view_->SetStartPageText(page); };
  // The policy from the file goes straight into the shared state, so the caption set below and any
  // later toggle use it.
  sink.popupPolicy = [this](std::int16_t policy) { state_.popupPolicy = policy; };
  // A file that cannot be opened at all yields nothing: the dialog shows the values in force.
  run.Step([&] { return settings_.ReadSettings(2, ScanFailures::Skip, sink); });
  run.Step([&] { view_->SetPopupButtonCaption(PopupCaption(state_.popupPolicy)); });
  // The first tab is shown on every opening.
  run.Step([&] { view_->ShowPage(1); });
  log_.Report(run, kOriginOptionsLoad);
}

void OptionsDialog::OnTabSelected(int tab) {
  // Only tabs 1 to 3 exist, and any other number is ignored.
  if (tab >= 1 && tab <= 3 && view_) view_->ShowPage(tab);
}

void OptionsDialog::OnUseCurrentPage() {
  if (view_) view_->SetStartPageText(p_.address.Text());
}

void OptionsDialog::OnPopupToggle() {
  // Any non-zero policy counts as blocking and toggles to 0, while 0 toggles to 1.
  state_.popupPolicy = state_.popupPolicy != 0 ? 0 : 1;
  if (view_) view_->SetPopupButtonCaption(PopupCaption(state_.popupPolicy));
}

void OptionsDialog::OnViewLog() {
  // Without a log path, Errores.Log in the program folder is used, and CreateIfMissing runs only
  // for the log's own path.
  const std::filesystem::path logFile = log_.path().empty() ? appFolder_ / kErrorLogName : log_.path();
  // The program owns its log: on a fresh install there is none yet, and an empty one is opened.
  if (logFile == log_.path()) log_.CreateIfMissing();
  StepRunner run;
  run.Step([&] {
    return OpenTextFile(
        {p_.launcher, p_.messages, p_.textWindows}, logFile, TextKind::Plain, [&]() -> Result<std::string> {
          std::string text;
          if (log_.ReadText(text) != 0)
            return MakeFailure(err::kPathAccess, "No se puede leer el fichero de errores", kErrorLogName);
          return text;
        });
  });
  if (!run.failed()) return;
  p_.messages.Show(
      "Ha ocurrido un error al intentar abrir el fichero de errores.\rPor favor abrá el fichero "
      "Errores.log manualmente (en el directorio: " +
          appFolder_.string() + ").\rY comunique su contenido a : " + contactEmail_,
      MessageBox::Icon::Critical);
}

void OptionsDialog::OnAccept() {
  StepRunner run;
  std::string page;
  // A failure while reading the view is kept, and the write below still runs.
  run.Step([&] { page = view_->StartPageText(); });
  run.Step([&] { return settings_.WriteSettings(page, state_.popupPolicy); });
  log_.Report(run, kOriginOptionsAccept);
  view_->Close();
}

void OptionsDialog::OnCancel() {
  if (view_) view_->Close();
}

}  // namespace kst
