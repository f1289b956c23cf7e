// Where the program keeps its own files, and what it was started with.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kst {

// The folder of the executable when the program may write there and it is the person's alone
// (theirs, no one else may write in it), otherwise $XDG_CONFIG_HOME/kestrun (created 0700). Empty when neither can be
// had: there is then no folder for the program's files, and none is made up (no shared temporary folder, no current
// folder).
std::filesystem::path ChooseApplicationFolder(const std::filesystem::path& exeFolder,
                                              const std::filesystem::path& configHome,
                                              const std::function<bool(const std::filesystem::path&)>& canWrite);
std::filesystem::path ApplicationFolder();  // for this process

// Whether a file can be created in the folder (tried, not guessed from permission bits).
bool CanWriteFolder(const std::filesystem::path& folder);

std::filesystem::path ExecutableFolder();
std::filesystem::path ConfigHome();  // $XDG_CONFIG_HOME, else ~/.config
std::filesystem::path DataHome();    // $XDG_DATA_HOME, else ~/.local/share

// The arguments after the program name joined by single blanks, nothing trimmed.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace kst
