/*
 * Opens a file in the desktop's default program or, when that cannot show it and a text window is
 * available, shows the text from the caller's callback in a read-only window after an informing
 * message.
 */
#include "tools/TextOpening.h"

namespace kst {

bool DesktopCanShowText(Launcher& launcher, const std::filesystem::path& file) {
  const std::optional<DesktopProgram> program = launcher.DefaultProgramFor(file);
  if (!program) return false;
  return !program->runsInTerminal || launcher.HasTerminal();
}

Status OpenTextFile(const TextOpeningParts& parts, const std::filesystem::path& file, TextKind kind,
                    const std::function<Result<std::string>()>& read) {
  if (!parts.windows || DesktopCanShowText(parts.launcher, file)) return parts.launcher.OpenFile(file);
  // read runs only on this fallback, so the text is produced only when it is needed.
  Result<std::string> text = read();
  if (!text) return text.failure();
  const std::string name = file.filename().string();
  parts.messages.Show(kNoTextEditorMessageStart + name + kNoTextEditorMessageEnd, MessageBox::Icon::Information);
  parts.windows->ShowText(name + kReadOnlyCaptionSuffix, *text, kind);
  return {};
}

}  // namespace kst
