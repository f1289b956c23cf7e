// Changes to the favorites folder made through the program's own dialogs: new folder, rename, move,
// delete, a new shortcut, and the import of an exported bookmarks file. Every name a person types
// becomes one entry inside the favorites folder; nothing is written outside it or overwritten.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "contracts/FavoritesOrganizing.h"
#include "core/Failure.h"

namespace kst {

class FavoritesOrganizer final : public FavoritesOrganizing {
 public:
  explicit FavoritesOrganizer(std::filesystem::path root);

  std::vector<Entry> Entries() const override;
  std::vector<std::string> Folders() const override;
  Status NewFolder(const std::string& parent, const std::string& typedName) override;
  Status Rename(const std::string& entry, const std::string& typedName) override;
  Status MoveTo(const std::string& entry, const std::string& folder) override;
  Status Remove(const std::string& entry) override;
  Status AddShortcut(const std::string& folder, const std::string& typedName, const std::string& address) override;
  Result<ImportReport> Import(const std::filesystem::path& bookmarksFile, const std::string& folder) override;

  const std::filesystem::path& root() const { return root_; }

 private:
  // The entry's place on disk when the relative path stays inside the favorites folder: a folder
  // written into must lie inside itself, an entry changed must have its parent inside.
  enum class Use { WriteInto, Change };
  Result<std::filesystem::path> Resolve(const std::string& relative, Use use) const;
  std::filesystem::path root_;
};

}  // namespace kst
