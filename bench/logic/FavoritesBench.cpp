// The favorites fill over 10,000 shortcut files in 100 folders, next to a bare walk that lists the
// same folders and reads the same files in the same run.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "favorites/FavoritesFolder.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

struct FavoritesFolder {
  FavoritesFolder() {
    std::string tmpl = (fs::temp_directory_path() / "kst-bench-fav-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place in the writable buffer, giving a fresh directory per
    // process.
    root = ::mkdtemp(tmpl.data());
    for (int d = 0; d < 100; ++d) {
      const fs::path dir = root / ("Carpeta " + std::to_string(d));
      fs::create_directory(dir);
      for (int i = 0; i < 100; ++i) {
        // Names are numbered d × 100 + i, so they are unique across all folders (d = 3, i = 7
        // gives 307). The contents use CRLF line ends.
        std::ofstream out(dir / ("Sitio número " + std::to_string(d * 100 + i) + ".url"), std::ios::binary);
        out << "[DEFAULT]\r\nBASEURL=http://sitio" << i << ".example/\r\n[InternetShortcut]\r\nURL=http://sitio" << i
            << ".example/articulos/" << d * 100 + i << ".html\r\nIconIndex=0\r\n";
      }
    }
  }
  ~FavoritesFolder() {
    // Passing an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

// A function-local static, so the 10,000 files are written once, on first use before any timed
// loop, and shared by both benchmarks.
const FavoritesFolder& Folder() {
  static FavoritesFolder folder;
  return folder;
}

void BM_FavoritesFill(benchmark::State& state) {
  const auto& f = Folder();
  std::size_t nodes = 0;
  for (auto _ : state) {
    FavoritesTree tree = BuildFavoritesTree(f.root);
    nodes = tree.nodes.size();
    // Keeps the built tree from being optimized away.
    benchmark::DoNotOptimize(tree.nodes.data());
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_FavoritesFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: every folder listed, every file opened and read once, nothing kept.
void BM_BareWalk(benchmark::State& state) {
  const auto& f = Folder();
  std::size_t files = 0;
  for (auto _ : state) {
    // Reset each iteration, so the counter reports one walk: 10,000 files.
    files = 0;
    std::size_t bytes = 0;
    char buf[4096];
    DIR* top = ::opendir(f.root.c_str());
    while (const dirent* d = ::readdir(top)) {
      // Skips "." and "..", along with any other name starting with a dot.
      if (d->d_name[0] == '.') continue;
      const std::string dir = f.root.string() + "/" + d->d_name;
      DIR* sub = ::opendir(dir.c_str());
      while (const dirent* e = ::readdir(sub)) {
        if (e->d_name[0] == '.') continue;
        const int fd = ::open((dir + "/" + e->d_name).c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t n = 0;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes += static_cast<std::size_t>(n);
        ::close(fd);
        ++files;
      }
      ::closedir(sub);
    }
    ::closedir(top);
    // The byte total is kept alive, so the reads are not dropped.
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kst
