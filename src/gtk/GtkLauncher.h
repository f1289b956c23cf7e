// Starting desktop programs through GIO and GLib, always with argument lists.
#pragma once

#include "contracts/Launcher.h"

namespace kst {

class GtkLauncher final : public Launcher {
 public:
  Status OpenFile(const std::filesystem::path& file) override;
  std::optional<DesktopProgram> DefaultProgramFor(const std::filesystem::path& file) override;
  bool HasTerminal() override;
  bool CanRun(const std::filesystem::path& file) override;
  std::optional<std::filesystem::path> FindProgram(const std::vector<std::string>& names) override;
  Status Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
  void Beep() override;
};

}  // namespace kst
