// "Opciones de Internet": scripts, images and cookies for every page, and clearing what browsing left
// behind (cache, cookies, history).
#pragma once

#include <functional>
#include <memory>

#include "contracts/BrowsingEngine.h"
#include "contracts/Dialogs.h"
#include "contracts/ModalDialogs.h"

namespace kst {

inline constexpr const char* kClearDataQuestion =
    "¿Borrar los datos de navegación (caché, cookies e historial)? No se puede deshacer.";
inline constexpr const char* kClearDataDone = "Se han borrado los datos de navegación.";
inline constexpr const char* kClearDataFailed = "No se han podido borrar los datos de navegación: ";

class InternetOptions final : public InternetOptionsEvents {
 public:
  // clearHistory: empties the browsing history (may be empty when there is none to clear).
  InternetOptions(ModalDialogs& dialogs, BrowsingEngine& engine, MessageBox& messages,
                  std::function<Status()> clearHistory);

  void ShowModal();

  // InternetOptionsEvents
  void OnClearBrowsingData() override;
  void OnAccept() override;
  void OnCancel() override;

 private:
  ModalDialogs& dialogs_;
  BrowsingEngine& engine_;
  MessageBox& messages_;
  std::function<Status()> clearHistory_;
  std::unique_ptr<InternetOptionsView> view_;
};

}  // namespace kst
