// The toolbar's and menus' commands on the page of the selected tab: history, stop and refresh,
// opening a local file, saving, page setup, preview and print, the Edit commands and find; and the
// items that open the program's dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "files/ErrorLog.h"
#include "nav/AddressBar.h"
#include "contracts/Dialogs.h"
#include "contracts/FileDialogs.h"
#include "contracts/TextEditing.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"

namespace kst {

inline constexpr const char* kOriginRefresh = " Origen (TB_Refrescar): ";
inline constexpr const char* kOriginPrint = " Origen: (Menu Imprimir - Impresion)";
inline constexpr const char* kOpenFileTitle = "Carga páginas";
inline constexpr const char* kOpenFileFilter =
    "Páginas HTML (*.htm;*.html)|*.htm;*.html|Imágenes (*.gif;*.jpg)|*.gif;*.jpg|Páginas ASP (*.asp)|*.asp|Todos "
    "(*.*)|*.*|";
inline constexpr const char* kNothingToPrint = "No hay impresora o no hay contenidos en la página";

struct BrowserCommandParts {
  WebViewSet& views;
  ComboBox& address;
  AddressBar& addressBar;
  FileDialogs& files;
  MessageBox& messages;
  FocusedTextBox& focusedText;
};

// What the items that open windows run; each is left out (insensitive item) when absent.
struct DialogCommands {
  std::function<void()> findText, browserOptions, internetOptions, about;
};

class BrowserCommands {
 public:
  BrowserCommands(BrowserCommandParts parts, BrowserState& state, ErrorLog& log);

  void RegisterCommands(CommandRegistry& registry, const DialogCommands& dialogs);

  void GoBack();
  void GoForward();
  void StopLoading();
  void RefreshPage();
  void OpenLocalFile();
  void SaveAs();
  void PageSetup();
  void PrintPreview();
  void Print();
  void Edit(EditCommand command);

 private:
  WebView& Active();
  void Exec(std::int32_t command, std::int32_t option);

  BrowserCommandParts p_;
  BrowserState& state_;
  ErrorLog& log_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
