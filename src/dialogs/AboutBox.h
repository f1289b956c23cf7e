// The about box: title, version, description, and the button that starts a system-information
// program of the desktop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/Dialogs.h"
#include "contracts/Launcher.h"
#include "contracts/ModalDialogs.h"

namespace kst {

inline constexpr const char* kAboutDescription =
    "Navegador para los programadores y usuarios avanzados. Basado en WebKit. Desarrollado por el equipo de "
    "Kestrun Browser.";
inline constexpr const char* kAboutDisclaimer =
    "Advertencia: este programa se entrega tal cual, sin garantía de ningún tipo. Puede usarlo y copiarlo "
    "libremente, siempre que lo copie entero y sin cambios, con este aviso.";
inline constexpr const char* kNoSystemInformation = "La información del sistema no está disponible en este momento";

// The system-information programs tried, in order; the first found on PATH is started.
const std::vector<std::string>& SystemInformationPrograms();

struct ProgramVersion {
  int major = 0, minor = 0, revision = 0;
};

class AboutBox final : public AboutBoxEvents {
 public:
  AboutBox(ModalDialogs& dialogs, Launcher& launcher, MessageBox& messages, ProgramVersion version);

  void ShowModal();
  // Starts the first system-information program found; tells the person when there is none.
  void StartSysInfo();

  // AboutBoxEvents
  void OnOk() override;
  void OnSystemInfo() override { StartSysInfo(); }

 private:
  ModalDialogs& dialogs_;
  Launcher& launcher_;
  MessageBox& messages_;
  ProgramVersion version_;
  std::unique_ptr<AboutBoxView> view_;
};

}  // namespace kst
