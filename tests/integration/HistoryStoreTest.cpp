// The history store on a real SQLite file in a temporary data home.
#include <glib.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "doubles/Doubles.h"
#include "favorites/HistoryReading.h"
#include "favorites/HistoryAddresses.h"
#include "sqlite/SqliteHistoryStore.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::int64_t kT0 = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr std::int64_t kDay = 86400;

struct Row {
  std::string sourceName;
  std::uint32_t entryType;
  std::int32_t hitCount;
  std::int64_t lastAccess, expiry;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.sourceName << ", 0x" << std::hex << r.entryType << std::dec << ", " << r.hitCount << ", "
            << r.lastAccess << ", " << r.expiry << "}";
}

// Every record, and what the cache said beforehand it would hold at most.
std::vector<Row> Rows(UrlCache& cache) {
  const CacheExtent extent = cache.Extent();
  std::vector<Row> rows;
  std::size_t nameBytes = 0;
  Status s = cache.ForEachRecord([&](const CacheRecord& r) {
    rows.push_back({std::string(r.sourceName), r.entryType, r.hitCount, r.lastAccess, r.expiry});
    nameBytes += r.sourceName.size();
  });
  EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.failure().description);
  if (s.ok() && !rows.empty()) {
    EXPECT_GE(extent.records, rows.size()) << "the extent bounds the records";
    EXPECT_GE(extent.nameBytes, nameBytes) << "and their names";
  }
  return rows;
}

Row Visit(const std::string& address, int hits, std::int64_t last) {
  return {"Visited: ana@" + address, kVisitedPageEntry, hits, last, last + 20 * kDay};
}

// A raw connection of the test's own, as another program (or another instance) would hold one.
struct RawDb {
  explicit RawDb(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    int persist = 1;  // as every connection of the browser keeps its log file
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  }
  ~RawDb() { sqlite3_close_v2(db); }
  int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
  std::string Text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
  }
  sqlite3* db = nullptr;
};

class HistoryStoreTest : public ::testing::Test {
 protected:
  HistoryStoreOptions Options() {
    HistoryStoreOptions o;
    o.userName = "ana";
    o.now = [this] { return now; };
    o.logError = [this](const std::string& line) { logged.push_back(line); };
    o.postToUi = [this](std::function<void()> task) {
      std::lock_guard lock(uiMutex);
      uiTasks.push_back(std::move(task));
    };
    o.openBusyTimeout = openBusy;
    o.writeBusyTimeout = writeBusy;
    return o;
  }
  std::unique_ptr<HistoryStore> Open() { return OpenHistoryStore(home.path(), Options()); }
  // Runs what the store handed to the user-interface thread, as the main loop would.
  void RunUiTasks() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(uiMutex);
      tasks.swap(uiTasks);
    }
    for (auto& t : tasks) t();
  }
  fs::path File() const { return home.path() / "kestrun" / "history.sqlite"; }
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(home.path() / "kestrun"))
      if (e.path().filename().string().starts_with("history.sqlite.aside-") && !e.path().string().ends_with("-wal") &&
          !e.path().string().ends_with("-shm"))
        found.push_back(e.path());
    return found;
  }
  // A store on the file works from scratch: it records, and reads back what it recorded.
  void ExpectFreshStoreWorks(HistoryStore& store) {
    store.RecordVisit("http://nuevo.example/");
    ASSERT_TRUE(store.Flush(10s));
    EXPECT_EQ(Rows(store), std::vector<Row>{Visit("http://nuevo.example/", 1, now)});
  }

  void FillHistory() {
    auto store = Open();
    for (int i = 0; i < 400; ++i)
      store->RecordVisit("http://p" + std::to_string(i) + ".example/" + std::string(300, 'x'));
  }
  void Scribble(int firstPage, int pages) {
    std::mt19937 random(7);
    std::string noise(static_cast<std::size_t>(pages) * 4096, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(firstPage * 4096);
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  // Spoils the index only: the file opens and reads fine, and only a look at all of it tells.
  void ScribbleOverIndex() {
    RawDb raw(File());
    // A leaf, not the root: opening a cursor on the index reads its root page.
    std::string page = raw.Text(
        "SELECT max(pageno) FROM dbstat WHERE pagetype = 'leaf' AND name = "
        "(SELECT name FROM sqlite_master WHERE type = 'index')");
    ASSERT_FALSE(page.empty());
    Scribble(std::stoi(page) - 1, 1);
  }

  test::TempDir home;
  std::int64_t now = kT0;
  std::chrono::milliseconds openBusy{200}, writeBusy{2000};
  std::vector<std::string> logged;
  std::mutex uiMutex;
  std::vector<std::function<void()>> uiTasks;
};

TEST_F(HistoryStoreTest, VisitsSurviveReopeningInFirstStoredOrder) {
  {
    auto store = Open();
    store->RecordVisit("http://a.example/");
    store->RecordVisit("https://b.example/x.gif");
    now = kT0 + 100;
    store->RecordVisit("http://a.example/");  // again: one more hit, the record keeps its place
    store->RecordVisit("http://c.example/");
    // No flush: closing the store writes what is queued.
  }
  auto store = Open();
  EXPECT_EQ(Rows(*store),
            (std::vector<Row>{Visit("http://a.example/", 2, kT0 + 100), Visit("https://b.example/x.gif", 1, kT0),
                              Visit("http://c.example/", 1, kT0 + 100)}));
  test::FakeComboBox url;
  HistoryAddresses(*store).FillAddressList(url);
  EXPECT_EQ(url.Items(), (std::vector<std::string>{"http://a.example/", "http://c.example/"}));

  RawDb raw(File());
  EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.Text("PRAGMA user_version"), "1");
  EXPECT_TRUE(logged.empty());
}

// The history names every page the person visited: its files and its folder are theirs alone,
// whatever the umask, and files an earlier version left readable by others are closed to them.
TEST_F(HistoryStoreTest, TheDatabaseAndItsLogFilesAreThePersonsAlone) {
  auto modeOf = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xffffu;
  };
  const mode_t umaskBefore = ::umask(0);
  {
    auto store = Open();
    store->RecordVisit("http://a.example/");
    ASSERT_TRUE(store->Flush(10s));
    RawDb reader(File());  // a reader keeps the -shm file in place
    EXPECT_EQ(reader.Text("SELECT count(*) FROM url_cache"), "1");
    for (const char* suffix : {"", "-wal", "-shm"}) {
      SCOPED_TRACE(std::string("history.sqlite") + suffix);
      EXPECT_EQ(modeOf(File().string() + suffix), 0600u);
    }
  }
  EXPECT_EQ(modeOf(home.path() / "kestrun"), 0700u);
  for (const char* suffix : {"", "-wal", "-shm"})
    if (fs::exists(File().string() + suffix)) fs::permissions(File().string() + suffix, fs::perms(0644));
  {
    auto store = Open();
    store->RecordVisit("http://b.example/");
    ASSERT_TRUE(store->Flush(10s));
    EXPECT_EQ(modeOf(File()), 0600u) << "an earlier version's file";
  }
  ::umask(umaskBefore);
}

TEST_F(HistoryStoreTest, AddressesAreStoredAsTheyAreAndHugeOnesAreNotKept) {
  const std::string odd[] = {
      "http://x.example/?q=');DROP TABLE url_cache;--",
      "http://x.example/\xff\xfe\x01",
      std::string("http://x.example/a\0b", 20),
      "http://x.example/" + std::string(60000, 'a'),
  };
  auto store = Open();
  for (const auto& a : odd) store->RecordVisit(a);
  store->RecordVisit("http://x.example/" + std::string(1 << 20, 'b'));
  store->RecordVisit("");
  ASSERT_TRUE(store->Flush(10s));
  std::vector<Row> expected;
  for (const auto& a : odd) expected.push_back(Visit(a, 1, kT0));
  EXPECT_EQ(Rows(*store), expected);
}

TEST_F(HistoryStoreTest, ExpiredRecordsAreRemovedAtOpenAndOtherTypesKeepTheirPlace) {
  {
    auto store = Open();
    store->RecordVisit("http://viejo.example/");
    ASSERT_TRUE(store->Flush(10s));
  }
  {
    // Records of other kinds, as other parts of a cache hold them, between the visits.
    RawDb raw(File());
    ASSERT_EQ(raw.Exec("INSERT INTO url_cache (source_name, entry_type, hit_count, last_access, expiry) VALUES "
                       "('Cookie:ana@x.example/', 1048577, 4, 0, " +
                       std::to_string(kT0 + 365 * kDay) + ")"),
              SQLITE_OK);
  }
  now = kT0 + 10 * kDay;
  {
    auto store = Open();
    store->RecordVisit("http://reciente.example/");
  }
  now = kT0 + 20 * kDay;  // the first visit's expiry, to the second
  auto store = Open();
  EXPECT_EQ(Rows(*store),
            (std::vector<Row>{{"Cookie:ana@x.example/", kCookieCacheEntry | kNormalCacheEntry, 4, 0, kT0 + 365 * kDay},
                              Visit("http://reciente.example/", 1, kT0 + 10 * kDay)}));
  auto history = ReadHistoryEntries(*store);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].address, "Visited: ana@http://reciente.example/");
}

TEST_F(HistoryStoreTest, AnUnusableFileIsMovedAsideKeptAndReplaced) {
  std::mt19937 random(7);
  std::string noise(64 * 1024, '\0');
  for (auto& c : noise) c = static_cast<char>(random());

  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"random bytes", [&] { test::WriteAll(File(), noise); }},
      {"malformed table pages",
       [&] {
         FillHistory();
         // Keep the header page, scribble over the pages after it.
         Scribble(2, 16);
       }},
      {"malformed index",
       [&] {
         FillHistory();
         ScribbleOverIndex();
       }},
      {"someone else's database",
       [&] {
         RawDb raw(File());
         ASSERT_EQ(raw.Exec("CREATE TABLE url_cache (id TEXT); INSERT INTO url_cache VALUES ('x')"), SQLITE_OK);
       }},
      // Each of these once stayed in place and stopped the history for good.
      {"schema format number 5 (unsupported file format)",
       [&] {
         FillHistory();
         std::string bytes = test::ReadAll(File());
         bytes[47] = 5;  // bytes 44-47, big-endian
         test::WriteAll(File(), bytes);
       }},
      {"cut inside its first page",
       [&] {
         FillHistory();
         fs::resize_file(File(), 812);
       }},
      {"a trigger that aborts every insert",
       [&] {
         FillHistory();
         RawDb raw(File());
         ASSERT_EQ(raw.Exec("CREATE TRIGGER no_visits BEFORE INSERT ON url_cache "
                            "BEGIN SELECT RAISE(ABORT, 'no'); END"),
                   SQLITE_OK);
       }},
      {"an empty database with a damaged header (set aside before the schema goes in)",
       [&] {
         {
           RawDb raw(File());
           ASSERT_EQ(raw.Exec("PRAGMA journal_mode=WAL; CREATE TABLE t (a); DROP TABLE t"), SQLITE_OK);
         }
         for (const char* log : {"-wal", "-shm"}) fs::remove(File().string() + log);  // page 1 from the file alone
         std::string bytes = test::ReadAll(File());
         bytes[67] = 1;  // incremental vacuum on, with no largest root page
         test::WriteAll(File(), bytes);
       }},
      {"a trigger that removes every visit written",
       [&] {
         FillHistory();
         RawDb raw(File());
         ASSERT_EQ(raw.Exec("CREATE TRIGGER forget_visits AFTER INSERT ON url_cache "
                            "BEGIN DELETE FROM url_cache WHERE seq = new.seq; END"),
                   SQLITE_OK);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home.path() / "kestrun");
    fs::create_directories(home.path() / "kestrun");
    logged.clear();
    c.spoil();
    std::string before = test::ReadAll(File());

    auto store = Open();
    ASSERT_TRUE(store->Flush(10s));  // the worker's look at the whole file
    RunUiTasks();
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadAll(aside[0]), before);
    ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
    EXPECT_NE(logged[0].find("se ha apartado como " + aside[0].filename().string()), std::string::npos) << logged[0];
    EXPECT_TRUE(logged[0].starts_with("Error: ")) << logged[0];
    ExpectFreshStoreWorks(*store);
  }
}

TEST_F(HistoryStoreTest, WhatTheWriterFindsIsLoggedOnTheMainLoopThread) {
  FillHistory();
  ScribbleOverIndex();
  std::vector<std::thread::id> loggedOn;
  auto options = Options();
  options.postToUi = nullptr;  // the program's own: the GLib main loop
  options.logError = [&](const std::string&) { loggedOn.push_back(std::this_thread::get_id()); };
  auto store = OpenHistoryStore(home.path(), std::move(options));
  ASSERT_TRUE(store->Flush(10s));
  EXPECT_TRUE(loggedOn.empty());  // not before the loop runs
  ASSERT_EQ(AsideFiles().size(), 1u);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(loggedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// A line the worker reports just before the store goes is logged once, by the destructor, and the
// task posted for it, run after the store is gone, touches nothing.
TEST_F(HistoryStoreTest, ALineStillQueuedWhenTheStoreGoesIsLoggedOnceAndItsTaskDoesNothing) {
  FillHistory();
  ScribbleOverIndex();
  auto store = Open();
  ASSERT_TRUE(store->Flush(10s));
  EXPECT_TRUE(logged.empty());
  store.reset();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("se ha apartado"), std::string::npos) << logged[0];
  RunUiTasks();
  EXPECT_EQ(logged.size(), 1u);
}

TEST_F(HistoryStoreTest, AFileLockedByAnotherInstanceIsMovedAsideAndBothGoOn) {
  {
    auto store = Open();
    store->RecordVisit("http://antes.example/");
  }
  RawDb other(File());
  ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                       "UPDATE url_cache SET hit_count = 7"),
            SQLITE_OK);
  openBusy = 50ms;
  auto store = Open();
  RunUiTasks();
  ASSERT_EQ(AsideFiles().size(), 1u);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("se ha apartado"), std::string::npos) << logged[0];
  ExpectFreshStoreWorks(*store);

  // The other instance finishes with the file it had; nothing of it is lost, nor of the new one.
  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  sqlite3_close_v2(other.db);
  other.db = nullptr;
  RawDb aside(AsideFiles()[0]);
  EXPECT_EQ(aside.Text("SELECT source_name || ' ' || hit_count FROM url_cache"),
            "Visited: ana@http://antes.example/ 7");
  store->RecordVisit("http://despues.example/");
  ASSERT_TRUE(store->Flush(10s));
  store.reset();
  EXPECT_EQ(Rows(*Open()).size(), 2u);
}

TEST_F(HistoryStoreTest, AFullDiskLosesTheNewVisitsOnlyAndIsLoggedOnce) {
  auto store = Open();
  for (const char* a : {"http://uno.example/", "http://dos.example/", "http://tres.example/"}) store->RecordVisit(a);
  ASSERT_TRUE(store->Flush(10s));

  // From here no file of this process can grow, as on a full disk.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  fs::path wal = File();
  wal += "-wal";
  rlimit small = old;
  small.rlim_cur = std::max(fs::file_size(File()), fs::file_size(wal));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int batch = 0; batch < 3; ++batch) {
    for (int i = 0; i < 40; ++i)
      store->RecordVisit("http://grande.example/" + std::to_string(batch * 100 + i) + std::string(20000, 'g'));
    bool flushed = store->Flush(10s);
    EXPECT_TRUE(flushed);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  RunUiTasks();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("lo ya guardado sigue intacto"), std::string::npos) << logged[0];
  EXPECT_TRUE(AsideFiles().empty());

  store->RecordVisit("http://cuatro.example/");
  ASSERT_TRUE(store->Flush(10s));
  store.reset();
  std::vector<std::string> names;
  for (const Row& r : Rows(*Open())) names.push_back(r.sourceName);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Visited: ana@http://uno.example/", "Visited: ana@http://dos.example/",
                                      "Visited: ana@http://tres.example/", "Visited: ana@http://cuatro.example/"}));
}

TEST_F(HistoryStoreTest, RecordingNeverWaitsForAStalledWriter) {
  writeBusy = 60s;
  auto store = Open();
  store->RecordVisit("http://primero.example/");
  ASSERT_TRUE(store->Flush(10s));

  RawDb other(File());
  ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // the writer now waits for this lock
  // Were a visit written on the calling thread, each call here would wait out the lock.
  for (int i = 0; i < 1000; ++i) store->RecordVisit("http://p" + std::to_string(i) + ".example/");
  EXPECT_FALSE(store->Flush(50ms));
  // Reading does not wait for the writer either.
  EXPECT_EQ(Rows(*store).size(), 1u);

  ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
  ASSERT_TRUE(store->Flush(30s));
  EXPECT_EQ(Rows(*store).size(), 1001u);
  RunUiTasks();
  EXPECT_TRUE(logged.empty());
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(HistoryStoreTest, WithoutAnyFileTheStoreListsNothingAndSaysSoOnce) {
  test::WriteAll(home / "kestrun", "a file where the folder should be");
  auto store = Open();
  store->RecordVisit("http://a.example/");
  store->RecordVisit("http://b.example/");
  EXPECT_TRUE(store->Flush(10s));
  RunUiTasks();
  EXPECT_EQ(logged.size(), 1u);
  test::FakeComboBox url;
  HistoryAddresses(*store).FillAddressList(url);
  EXPECT_EQ(url.ListCount(), 0);
  EXPECT_FALSE(store->ForEachRecord([](const CacheRecord&) {}).ok());
}

}  // namespace
}  // namespace kst
