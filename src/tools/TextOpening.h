// Opening one of the program's text files (Temporal.txt, Errores.Log) for the person to read: in the
// desktop's text editor, or, when the desktop has none it can show on screen, in a window of the
// program's own, with a word about why.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "contracts/Dialogs.h"
#include "contracts/Launcher.h"
#include "contracts/TextWindows.h"
#include "core/Failure.h"

namespace kst {

inline constexpr const char* kNoTextEditorMessageStart = "No hay ningún editor de textos gráfico para abrir ";
inline constexpr const char* kNoTextEditorMessageEnd = ". Se mostrará en una ventana del navegador, solo para leerlo.";
inline constexpr const char* kReadOnlyCaptionSuffix = " (solo lectura)";

// Whether the desktop has a program that shows this file on screen: a graphical one, or a terminal
// program with a terminal emulator to run it in. A terminal program started without one shows nothing.
bool DesktopCanShowText(Launcher& launcher, const std::filesystem::path& file);

struct TextOpeningParts {
  Launcher& launcher;
  MessageBox& messages;
  TextWindows* windows = nullptr;  // absent: the desktop is asked whatever it has
};

// Opens `file` in the desktop's editor when it has one that shows it; otherwise says so and shows
// what `read` gives in the program's own window. The failure is the launcher's, or the read's.
Status OpenTextFile(const TextOpeningParts& parts, const std::filesystem::path& file, TextKind kind,
                    const std::function<Result<std::string>()>& read);

}  // namespace kst
