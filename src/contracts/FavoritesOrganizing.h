// Changes to the favorites folder as the organize dialog makes them: the entries it lists, and
// new folder, rename, move, delete, a new shortcut and the import of a bookmarks file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/Failure.h"

namespace kst {

class FavoritesOrganizing {
 public:
  virtual ~FavoritesOrganizing() = default;

  struct Entry {
    std::string path;  // relative to the favorites folder, "/" between parts
    std::string name;  // shown: a shortcut without its ".url"
    bool folder = false;
    int depth = 0;  // 0 for the entries directly in the favorites folder
  };
  // Every folder and shortcut, depth first, folders before shortcuts, names without regard to case.
  virtual std::vector<Entry> Entries() const = 0;
  // The folders a favorite can go to: "" (the favorites folder itself) first.
  virtual std::vector<std::string> Folders() const = 0;

  virtual Status NewFolder(const std::string& parent, const std::string& typedName) = 0;
  // A shortcut keeps its ".url": the typed name is its new stem.
  virtual Status Rename(const std::string& entry, const std::string& typedName) = 0;
  virtual Status MoveTo(const std::string& entry, const std::string& folder) = 0;
  // A folder goes with everything in it.
  virtual Status Remove(const std::string& entry) = 0;
  // Writes "<name>.url" in the folder; an existing file is left as it is and the add fails.
  virtual Status AddShortcut(const std::string& folder, const std::string& typedName, const std::string& address) = 0;

  struct ImportReport {
    int imported = 0;  // shortcuts written
    int folders = 0;   // folders created
    int skipped = 0;   // links without a usable address or name, or that could not be written
  };
  // Reads a bookmarks file in the HTML format browsers export (<DT><H3> folders, <DT><A HREF> links)
  // into a folder: names made safe, a name already taken gets " (2)", " (3)"...
  virtual Result<ImportReport> Import(const std::filesystem::path& bookmarksFile, const std::string& folder) = 0;
};

}  // namespace kst
