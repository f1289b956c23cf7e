// The history store started on a file of any bytes never keeps a file it cannot use: after the
// start either the file worked and takes the visit, or it was set aside (kept as it was) and a new
// one took its place, which takes the visit. The next start finds nothing to set aside.
#include <fstream>
#include <mutex>

#include "fuzz/FuzzSupport.h"
#include "sqlite/SqliteHistoryStore.h"

namespace {

using namespace kst;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::int64_t kNow = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr const char* kAddress = "http://fuzz.example/";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> AsideFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.starts_with("history.sqlite.aside-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(e.path());
  }
  return found;
}

struct Run {
  std::vector<std::string> logged;
  std::unique_ptr<HistoryStore> store;

  explicit Run(const fs::path& home) {
    HistoryStoreOptions o;
    o.userName = "fuzz";
    o.now = [] { return kNow; };
    o.logError = [this](const std::string& line) { logged.push_back(line); };
    // The store's lines reach the log on the calling thread, at once: nothing else runs here.
    o.postToUi = [this](std::function<void()> task) {
      std::lock_guard lock(m);
      tasks.push_back(std::move(task));
    };
    o.openBusyTimeout = 50ms;
    o.writeBusyTimeout = 200ms;
    store = OpenHistoryStore(home, std::move(o));
  }
  void RunTasks() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(m);
      now.swap(tasks);
    }
    for (auto& t : now) t();
  }
  bool Holds(const std::string& sourceName) {
    bool found = false;
    Status s = store->ForEachRecord([&](const CacheRecord& r) { found = found || r.sourceName == sourceName; });
    return s.ok() && found;
  }
  std::mutex m;
  std::vector<std::function<void()>> tasks;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path home = fuzz::RunFolder() / "home";
  const fs::path folder = home / "kestrun";
  const fs::path file = folder / "history.sqlite";
  fs::remove_all(home);
  fs::create_directories(folder);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  {
    Run first(home);
    first.store->RecordVisit(kAddress);
    FUZZ_CHECK(first.store->Flush(10s), "the visit was not written in time");
    first.RunTasks();
    const auto aside = AsideFiles(folder);
    FUZZ_CHECK(aside.size() <= 1, "set aside more than once");
    if (!aside.empty()) {
      // Kept as it was; SQLite may fill a partial last page with zeros.
      const std::string kept = ReadAll(aside[0]);
      const bool padded = kept.size() > bytes.size() && kept.starts_with(bytes) &&
                          kept.find_first_not_of('\0', bytes.size()) == std::string::npos;
      FUZZ_CHECK(kept == bytes || padded, "the file set aside is not the file as it was");
    }
    FUZZ_CHECK(first.Holds(std::string("Visited: fuzz@") + kAddress),
               "the store kept a file it cannot use (" + std::to_string(first.logged.size()) + " lines logged" +
                   (first.logged.empty() ? std::string() : ": " + first.logged.back()) + ")");
  }
  // Once the file has been used it stays: nothing more is set aside, nothing more is logged.
  const std::size_t asideBefore = AsideFiles(folder).size();
  Run second(home);
  FUZZ_CHECK(second.store->Flush(10s), "the check of the file did not end in time");
  second.RunTasks();
  FUZZ_CHECK(AsideFiles(folder).size() == asideBefore, "a file the store had used was set aside at the next start");
  FUZZ_CHECK(second.logged.empty(), "the next start logged: " + (second.logged.empty() ? "" : second.logged[0]));
  FUZZ_CHECK(second.Holds(std::string("Visited: fuzz@") + kAddress), "the visit did not survive");
  return 0;
}
