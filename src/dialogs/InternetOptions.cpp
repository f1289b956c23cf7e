/*
 * Shows the engine's browsing settings in a modal dialog and applies the chosen ones on accept. It
 * also clears the cache, cookies and history after the person confirms.
 */
#include "dialogs/InternetOptions.h"

#include "core/StepRunner.h"

namespace kst {

InternetOptions::InternetOptions(ModalDialogs& dialogs, BrowsingEngine& engine, MessageBox& messages,
                                 std::function<Status()> clearHistory)
    : dialogs_(dialogs), engine_(engine), messages_(messages), clearHistory_(std::move(clearHistory)) {}

void InternetOptions::ShowModal() {
  view_ = dialogs_.CreateInternetOptions(*this);
  if (!view_) return;
  const BrowsingSettings now = engine_.Settings();
  view_->SetJavaScript(now.javaScript);
  view_->SetImages(now.images);
  // The view holds the cookie policy as an int, and OnAccept maps it back.
  view_->SetCookiePolicy(static_cast<int>(now.cookies));
  view_->RunModal();
  view_.reset();
}

void InternetOptions::OnClearBrowsingData() {
  if (!messages_.AskYesNo(kClearDataQuestion, MessageBox::Icon::Exclamation)) return;
  StepRunner run;
  run.Step([&] { return engine_.ClearCacheAndCookies(); });
  // History is cleared even when clearing the cache failed, and only the last failure's
  // description is shown.
  if (clearHistory_) run.Step([&] { return clearHistory_(); });
  if (run.failed())
    messages_.Show(kClearDataFailed + run.last().description, MessageBox::Icon::Critical);
  else
    messages_.Show(kClearDataDone, MessageBox::Icon::Information);
}

void InternetOptions::OnAccept() {
  if (!view_) return;
  BrowsingSettings chosen;
  chosen.javaScript = view_->JavaScript();
  chosen.images = view_->Images();
  const int policy = view_->CookiePolicy();
  // A value outside 0 to 2 from the view becomes NoThirdParty instead of being cast to a value the
  // enum does not name.
  chosen.cookies = policy >= 0 && policy <= 2 ? static_cast<CookiePolicy>(policy) : CookiePolicy::NoThirdParty;
  Status applied = engine_.Apply(chosen);
  if (!applied) messages_.Show(applied.failure().description, MessageBox::Icon::Critical);
  // The dialog closes whether or not Apply succeeded; a failure is shown before it closes.
  view_->Close();
}

void InternetOptions::OnCancel() {
  if (view_) view_->Close();
}

}  // namespace kst
