// Starting other programs of the desktop. Always with an argument list: nothing goes through a
// shell or a command-line string, so no name can change what runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Failure.h"

namespace kst {

// The program the desktop would open a file with, as OpenFile chooses it.
struct DesktopProgram {
  std::string name;
  bool runsInTerminal = false;  // a terminal program (its desktop entry says Terminal=true)
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Opens a file in the desktop's default application for its type (a text file in the text editor,
  // a PDF in the viewer).
  virtual Status OpenFile(const std::filesystem::path& file) = 0;
  // The program OpenFile would start for this file; none when the desktop names none for its type.
  virtual std::optional<DesktopProgram> DefaultProgramFor(const std::filesystem::path& file) = 0;
  // Whether there is a terminal emulator to run a terminal program in.
  virtual bool HasTerminal() = 0;
  // Whether the file is of a kind that runs when opened, by its name or by its first bytes: a
  // program, a script, a desktop launcher.
  virtual bool CanRun(const std::filesystem::path& file) = 0;
  // The full path of the first of these programs found on PATH, in the order given.
  virtual std::optional<std::filesystem::path> FindProgram(const std::vector<std::string>& names) = 0;
  // Starts a program with these arguments and does not wait for it.
  virtual Status Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
  // The display's bell.
  virtual void Beep() = 0;
};

}  // namespace kst
