// The source viewer: the markup of the active tab's page, or of one of its frames, as text that
// can be searched. A text too long to show goes to a file opened in the desktop's text editor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "files/ErrorLog.h"
#include "contracts/Dialogs.h"
#include "contracts/Launcher.h"
#include "contracts/SourceViewerView.h"
#include "contracts/TextWindows.h"
#include "contracts/WebView.h"
#include "shell/TabModel.h"

namespace kst {

inline constexpr const char* kSourceFrameTitle = "Ver código fuente";
inline constexpr const char* kSourceFrameQuestion = "Cual de estos Frames desea visualizar (introduzca el número):";
inline constexpr const char* kSourceTooLongMessage =
    "El texto es demasiado grande para mostrarlo, se abrirá el editor de textos.";
inline constexpr const char* kSourceHandOffFile = "Temporal.txt";
// Said when the page did not answer within its time limit while its markup was read.
inline constexpr const char* kSourceNotAnsweringMessage =
    "La página no responde: no se ha podido leer su código fuente.";
inline constexpr std::size_t kSourceMaxShown = 60000;  // characters
inline constexpr const char* kOriginSourceViewerActivate = " Origen (Form_Activate-Codigo_Fuente): ";

struct SourceViewerParts {
  WebViewSet& views;
  const TabModel& tabs;
  InputBox& input;
  MessageBox& messages;
  Launcher& launcher;
  ErrorLog& log;
  std::filesystem::path appFolder;  // empty: the program has nowhere to write
  // Where a long text is shown when the desktop has no editor that shows it; absent: none.
  TextWindows* textWindows = nullptr;
};

class SourceViewer {
 public:
  SourceViewer(SourceViewerView& view, SourceViewerParts parts) : view_(view), p_(std::move(parts)) {}

  void OnLoad();
  // The window became the active one among the program's windows.
  void OnActivated();
  void OnRefresh();
  // The search button, or an entry picked from the search box's list.
  void OnSearch();
  // Enter in the search box.
  void OnSearchEnter();
  void OnResized(int innerWidth, int innerHeight, bool minimized);

  // Reads the page's (or a chosen frame's) markup into the text box.
  void ShowSource();

  bool closeOnActivate() const { return closeOnActivate_; }
  std::int32_t searchPosition() const { return searchPosition_; }

 private:
  void ShowOrHandOff(const Result<std::string>& markup);
  void HandOff(const std::string& markup);

  SourceViewerView& view_;
  SourceViewerParts p_;
  bool closeOnActivate_ = false;
  std::int32_t searchPosition_ = 0;  // 1-based character position of the last hit, 0: from the start
};

}  // namespace kst
