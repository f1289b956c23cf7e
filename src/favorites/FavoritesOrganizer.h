// Changes to the favorites folder made through the program's own dialogs: new folder, rename, move,
// delete, a new shortcut, and the import of an exported bookmarks file. Every name a person types
// becomes one entry inside the favorites folder; nothing is written outside it or overwritten.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/Failure.h"

namespace kst {

class FavoritesOrganizer {
 public:
  explicit FavoritesOrganizer(std::filesystem::path root);

  struct Entry {
    std::string path;  // relative to the favorites folder, "/" between parts
    std::string name;  // shown: a shortcut without its ".url"
    bool folder = false;
    int depth = 0;  // 0 for the entries directly in the favorites folder
  };
  // Every folder and shortcut, depth first, folders before shortcuts, names without regard to case.
  std::vector<Entry> Entries() const;
  // The folders a favorite can go to: "" (the favorites folder itself) first.
  std::vector<std::string> Folders() const;

  Status NewFolder(const std::string& parent, const std::string& typedName);
  // A shortcut keeps its ".url": the typed name is its new stem.
  Status Rename(const std::string& entry, const std::string& typedName);
  Status MoveTo(const std::string& entry, const std::string& folder);
  // A folder goes with everything in it.
  Status Remove(const std::string& entry);
  // Writes "<name>.url" in the folder; an existing file is left as it is and the add fails.
  Status AddShortcut(const std::string& folder, const std::string& typedName, const std::string& address);

  struct ImportReport {
    int imported = 0;  // shortcuts written
    int folders = 0;   // folders created
    int skipped = 0;   // links without a usable address or name, or that could not be written
  };
  // Reads a bookmarks file in the HTML format browsers export (<DT><H3> folders, <DT><A HREF> links)
  // into a folder: names made safe, a name already taken gets " (2)", " (3)"...
  Result<ImportReport> Import(const std::filesystem::path& bookmarksFile, const std::string& folder);

  const std::filesystem::path& root() const { return root_; }

 private:
  // The entry's place on disk when the relative path stays inside the favorites folder: a folder
  // written into must lie inside itself, an entry changed must have its parent inside.
  enum class Use { WriteInto, Change };
  Result<std::filesystem::path> Resolve(const std::string& relative, Use use) const;
  std::filesystem::path root_;
};

}  // namespace kst
