// An exported bookmarks file of any content: the import writes inside the chosen folder only, one
// shortcut per link it counts, and every shortcut reads back in the tree with the name it was
// given and an address the file holds whole.
#include <fstream>

#include "favorites/FavoritesFolder.h"
#include "favorites/FavoritesOrganizer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  const auto base = fuzz::RunFolder();
  const auto root = base / "Favorites";
  const auto file = base / "bookmarks.html";
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  std::filesystem::create_directories(root / "Destino");
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  auto report = FavoritesOrganizer(root).Import(file, "Destino");
  FUZZ_CHECK(report.ok(), report.failure().description);

  int shortcuts = 0, folders = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const auto relative = it->path().lexically_relative(root).string();
    FUZZ_CHECK(relative.starts_with("Destino"), "written outside the chosen folder: " + relative);
    if (it->path() == root / "Destino") continue;
    if (it->is_directory()) {
      ++folders;
      continue;
    }
    ++shortcuts;
    const std::string fileName = it->path().filename().string();
    const auto stem = ShortcutStem(fileName);
    FUZZ_CHECK(stem && *stem + kShortcutExtension == fileName, "a name the tree shows cut: " + fileName);
    const std::string address = ReadShortcutAddress(it->path());
    FUZZ_CHECK(!address.empty(), "a shortcut without an address: " + fileName);
    FUZZ_CHECK(ShortcutAddress(address) == address, "an address that does not read back as written: " + address);
  }
  FUZZ_CHECK(shortcuts == report->imported, "the count of imported links is not what was written");
  FUZZ_CHECK(folders == report->folders, "the count of folders is not what was made");
  return 0;
}
