// Design mode ("&Modo Diseño"): makes the page of the active tab, or the frame the person names,
// editable in place. Silent for the person; a failure after the frames test is one log line.
#pragma once

#include "shell/BrowserState.h"
#include "files/ErrorLog.h"
#include "contracts/Dialogs.h"
#include "contracts/WebView.h"

namespace kst {

inline constexpr const char* kDesignModeTitle = "MODO DISEÑO";
inline constexpr const char* kDesignModeQuestion =
    "Cual de estos Frames desea visualizar para poner en modo Diseño (introduzca el número):";
inline constexpr const char* kDesignModeOrigin = " Origen (Menu Diseño - Modo Diseño): ";
inline constexpr const char* kDesignModeOn = "On";

class DesignMode {
 public:
  DesignMode(WebViewSet& views, const BrowserState& state, InputBox& input, ErrorLog& log)
      : views_(views), state_(state), input_(input), log_(log) {}

  void Run();

 private:
  WebViewSet& views_;
  const BrowserState& state_;
  InputBox& input_;
  ErrorLog& log_;
};

}  // namespace kst
