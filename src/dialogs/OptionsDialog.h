// The options dialog: the start page, the popup policy and the error log. Modal; every opening reads
// the settings file afresh, "Aceptar" writes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/BrowserState.h"
#include "files/ErrorLog.h"
#include "files/SettingsFile.h"
#include "contracts/Dialogs.h"
#include "contracts/Launcher.h"
#include "contracts/ModalDialogs.h"
#include "contracts/TextWindows.h"
#include "contracts/Widgets.h"

namespace kst {

inline constexpr const char* kOriginOptionsLoad = " Origen (Form_Load-Opciones): ";
inline constexpr const char* kOriginOptionsAccept = " Origen (Aceptar-Opciones): ";
inline constexpr const char* kAllowPopupsCaption = "Pulsa para permitir Popups de publicidad";
inline constexpr const char* kBlockPopupsCaption = "Pulsa para NO permitir Popups de publicidad";

struct OptionsDialogParts {
  ModalDialogs& dialogs;
  ComboBox& address;  // the main window's address bar
  Launcher& launcher;
  MessageBox& messages;
  // Where the log is shown when the desktop has no editor that shows it; absent: none.
  TextWindows* textWindows = nullptr;
};

class OptionsDialog final : public OptionsDialogEvents {
 public:
  OptionsDialog(OptionsDialogParts parts, BrowserState& state, ErrorLog& log, SettingsFile settings,
                std::filesystem::path appFolder, std::string contactEmail);

  // Creates the dialog, loads it and waits until it is closed.
  void ShowModal();

  // The caption of the popup button for a policy: it names what a click does.
  static const char* PopupCaption(std::int16_t policy);

  // OptionsDialogEvents
  void OnTabSelected(int tab) override;
  void OnUseCurrentPage() override;
  void OnPopupToggle() override;
  void OnViewLog() override;
  void OnAccept() override;
  void OnCancel() override;

 private:
  void Load();

  OptionsDialogParts p_;
  BrowserState& state_;
  ErrorLog& log_;
  SettingsFile settings_;
  std::filesystem::path appFolder_;
  std::string contactEmail_;
  std::unique_ptr<OptionsDialogView> view_;
};

}  // namespace kst
