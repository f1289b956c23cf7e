// The program's own modal dialogs (options, about box, internet options) as their logic drives
// them. A view's RunModal runs a nested event loop (see EventLoop.h) until Close; while it runs,
// the view hands what the person does to the events interface it was created with.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kst {

// "Opciones - Kestrun Browser": tabs 1 "Página de Inicio", 2 "Errores", 3 "Popups".
class OptionsDialogView {
 public:
  virtual ~OptionsDialogView() = default;
  virtual std::string StartPageText() const = 0;
  virtual void SetStartPageText(const std::string& text) = 0;
  virtual void SetPopupButtonCaption(const std::string& caption) = 0;
  virtual void SetContactEmail(const std::string& email) = 0;
  // Shows the page of that tab (1 to 3) and hides the other two.
  virtual void ShowPage(int tab) = 0;
  virtual void RunModal() = 0;
  virtual void Close() = 0;
};

class OptionsDialogEvents {
 public:
  virtual ~OptionsDialogEvents() = default;
  virtual void OnTabSelected(int tab) = 0;
  virtual void OnUseCurrentPage() = 0;
  virtual void OnPopupToggle() = 0;
  virtual void OnViewLog() = 0;
  virtual void OnAccept() = 0;
  // "Cancelar", Escape or the title bar's close button.
  virtual void OnCancel() = 0;
};

class AboutBoxView {
 public:
  virtual ~AboutBoxView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetVersion(const std::string& version) = 0;
  virtual void SetDescription(const std::string& description) = 0;
  virtual void SetDisclaimer(const std::string& disclaimer) = 0;
  // The "Teclas" page: each key (or keys) with what it does.
  virtual void SetKeys(const std::vector<std::pair<std::string, std::string>>& /*keys*/) {}
  virtual void RunModal() = 0;
  virtual void Close() = 0;
};

class AboutBoxEvents {
 public:
  virtual ~AboutBoxEvents() = default;
  // "Aceptar", Enter, Escape or the title bar's close button.
  virtual void OnOk() = 0;
  virtual void OnSystemInfo() = 0;
};

// "Opciones de Internet": the engine's settings and the browsing data.
class InternetOptionsView {
 public:
  virtual ~InternetOptionsView() = default;
  virtual bool JavaScript() const = 0;
  virtual void SetJavaScript(bool on) = 0;
  virtual bool Images() const = 0;
  virtual void SetImages(bool on) = 0;
  // 0 accept every cookie, 1 none from other sites, 2 none at all.
  virtual int CookiePolicy() const = 0;
  virtual void SetCookiePolicy(int policy) = 0;
  virtual void RunModal() = 0;
  virtual void Close() = 0;
};

class InternetOptionsEvents {
 public:
  virtual ~InternetOptionsEvents() = default;
  virtual void OnClearBrowsingData() = 0;
  virtual void OnAccept() = 0;
  virtual void OnCancel() = 0;
};

class ModalDialogs {
 public:
  virtual ~ModalDialogs() = default;
  virtual std::unique_ptr<OptionsDialogView> CreateOptionsDialog(OptionsDialogEvents& events) = 0;
  virtual std::unique_ptr<AboutBoxView> CreateAboutBox(AboutBoxEvents& events) = 0;
  virtual std::unique_ptr<InternetOptionsView> CreateInternetOptions(InternetOptionsEvents& events) = 0;
};

}  // namespace kst
