#include "sqlite/SqliteHistoryStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "core/OwnFiles.h"
#include "glib/InterfaceThread.h"
#include "sqlite/Sqlite.h"

namespace kst {

namespace fs = std::filesystem;

namespace {

// Each step takes the schema from the version before it to the next; a file's user_version says
// how many have run. Steps only add, so an older program can still use a newer file.
constexpr const char* kMigrations[] = {
    // seq is the order of first storing: a visit to a known address updates the row in place.
    "CREATE TABLE url_cache ("
    " seq INTEGER PRIMARY KEY,"
    " source_name TEXT NOT NULL UNIQUE,"
    " entry_type INTEGER NOT NULL,"
    " hit_count INTEGER NOT NULL,"
    " last_access INTEGER NOT NULL,"
    " expiry INTEGER NOT NULL)",
};
constexpr std::int64_t kSchemaVersion = std::size(kMigrations);

constexpr std::string_view kSelectAll =
    "SELECT source_name, entry_type, hit_count, last_access, expiry FROM url_cache ORDER BY seq";
constexpr std::string_view kUpsert =
    "INSERT INTO url_cache (source_name, entry_type, hit_count, last_access, expiry) VALUES (?1, ?2, 1, ?3, ?4) "
    "ON CONFLICT (source_name) DO UPDATE SET hit_count = min(hit_count + 1, 2147483647), "
    "last_access = excluded.last_access, expiry = excluded.expiry";

// Longer addresses are not kept: every one is copied into the address list at each start.
constexpr std::size_t kMaxAddressBytes = 64 * 1024;
constexpr auto kShutdownWait = std::chrono::milliseconds(1000);

std::string AccountName() {
  std::string name;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  if (name.empty())
    if (const char* user = std::getenv("USER")) name = user;
  if (name.empty()) name = "usuario";
  return name;
}

std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Failures that say the file itself is unusable: not a database, malformed, or held by another
// process past the wait. A full disk or a read-only file is not the file's fault.
bool CallsForNewFile(const Failure& f) {
  switch (sqlite::PrimaryCode(f)) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return true;
    default:
      return false;
  }
}

// Failures of a write that the disk, the permissions or the machine's memory explain; any other
// failure of a trial write says the file itself refuses writes (a trigger that aborts them, a
// schema our statements cannot fill).
bool FaultOfTheMachine(const Failure& f) {
  switch (sqlite::PrimaryCode(f)) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

constexpr std::string_view kTrialSourceName = "Visited: trial-write@";

std::string Compose(const Failure& f, const std::string& detail = {}) {
  return ErrorLine(Failure{f.number, f.description + detail, f.source}, " Origen (Historial): ");
}

Status TrialWrite(sqlite3* h) {
  if (auto s = sqlite::Exec(h, "SAVEPOINT trial"); !s) return s;
  auto up = sqlite::Prepare(h, kUpsert);
  Status result;
  if (!up) {
    result = up.failure();
  } else {
    sqlite3_bind_text(up->get(), 1, kTrialSourceName.data(), static_cast<int>(kTrialSourceName.size()), SQLITE_STATIC);
    sqlite3_bind_int64(up->get(), 2, kVisitedPageEntry);
    sqlite3_bind_int64(up->get(), 3, 0);
    sqlite3_bind_int64(up->get(), 4, 0);
    if (int rc = sqlite3_step(up->get()); rc != SQLITE_DONE) result = sqlite::ToFailure(h, rc);
  }
  up = sqlite::Stmt();
  if (result.ok()) {
    // A file that takes the visit but does not keep it (a trigger that removes it) is no better.
    auto kept = sqlite::Prepare(h, "SELECT count(*) FROM url_cache WHERE source_name = ?1");
    if (!kept) {
      result = kept.failure();
    } else {
      sqlite3_bind_text(kept->get(), 1, kTrialSourceName.data(), static_cast<int>(kTrialSourceName.size()),
                        SQLITE_STATIC);
      int rc = sqlite3_step(kept->get());
      if (rc != SQLITE_ROW)
        result = sqlite::ToFailure(h, rc);
      else if (sqlite3_column_int64(kept->get(), 0) != 1)
        result = MakeFailure(SQLITE_CONSTRAINT, "the history does not keep the visits written to it", "SQLite");
    }
  }
  sqlite3_exec(h, "ROLLBACK TO trial; RELEASE trial", nullptr, nullptr, nullptr);
  return result;
}

// SQLite's look at the whole file: a failure when it finds anything wrong or cannot look.
Status QuickCheck(sqlite3* h) {
  auto stmt = sqlite::Prepare(h, "PRAGMA quick_check");
  if (!stmt) return stmt.failure();
  int rc = sqlite3_step(stmt->get());
  if (rc != SQLITE_ROW) return sqlite::ToFailure(h, rc);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
  std::string verdict = text ? text : "";
  if (verdict == "ok") return {};
  return MakeFailure(SQLITE_CORRUPT, "database disk image is malformed: " + verdict, "SQLite");
}

struct Opened {
  sqlite::Db db;
  Status status;
  bool replace = false;  // the file must make way for a new one
};

// Opens the file, brings its schema up to date and, when told the time, removes expired records.
// A connection that opened is returned even when a later step failed: it may still read.
Opened OpenFile(const fs::path& file, sqlite::BusyWait* busy, std::optional<std::int64_t> now) {
  Opened o;
  // Created 0700; a folder already there is left as the person has it (the favorites live in it too).
  (void)MakeOwnFolder(file.parent_path(), ExistingFolder::Keep);
  auto db = sqlite::Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, busy);
  if (!db) {
    o.status = db.failure();
    o.replace = CallsForNewFile(db.failure());
    return o;
  }
  o.db = std::move(db).value();
  sqlite3* h = o.db.get();
  enum class Step { Other, FirstRead, Schema, TrialWrite };
  auto fail = [&](const Failure& f, Step step = Step::Other) {
    if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    o.status = f;
    // A file whose first read fails, whatever SQLite calls it ("unsupported file format", "out of
    // memory" on a damaged first page), would fail the same way at every start; so would a schema
    // our statements cannot use, or a file that refuses every write.
    o.replace = CallsForNewFile(f) || step == Step::FirstRead ||
                (step == Step::Schema && sqlite::PrimaryCode(f) == SQLITE_ERROR) ||
                (step == Step::TrialWrite && !FaultOfTheMachine(f));
    return std::move(o);
  };
  // The first read of the header is where a file of random bytes or a lock held elsewhere shows.
  // A database that is not ours is recognised before anything in it changes.
  // The header alone does not show a schema SQLite cannot read: the schema table is read too.
  auto version = sqlite::QueryInt(h, "PRAGMA user_version");
  if (!version) return fail(version.failure(), Step::FirstRead);
  auto tables = sqlite::QueryInt(h, "SELECT count(*) FROM sqlite_master");
  if (!tables) return fail(tables.failure(), Step::FirstRead);
  if (*version == 0 && *tables > 0) return fail(MakeFailure(SQLITE_NOTADB, "file is not a history database", "SQLite"));
  if (*version == 0) {
    // The schema is about to be written into it: a file without tables is checked whole first (it
    // takes no time), so that a damaged one is set aside as it was, not with our schema in it.
    auto verdict = QuickCheck(h);
    if (!verdict.ok()) return fail(verdict.failure(), Step::FirstRead);
  }
  if (auto s = sqlite::Exec(h, "PRAGMA journal_mode=WAL"); !s) return fail(s.failure());
  (void)sqlite::Exec(h, "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576");
  if (auto s = sqlite::Exec(h, "BEGIN IMMEDIATE"); !s) return fail(s.failure());
  version = sqlite::QueryInt(h, "PRAGMA user_version");  // another instance may have migrated meanwhile
  if (!version) return fail(version.failure());
  if (*version < kSchemaVersion) {
    for (std::int64_t step = std::max<std::int64_t>(*version, 0); step < kSchemaVersion; ++step)
      if (auto s = sqlite::Exec(h, kMigrations[step]); !s) return fail(s.failure(), Step::Schema);
    std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (auto s = sqlite::Exec(h, setVersion.c_str()); !s) return fail(s.failure());
  }
  for (std::string_view sql : {kSelectAll, kUpsert})
    if (auto s = sqlite::Prepare(h, sql); !s) return fail(s.failure(), Step::Schema);
  // One visit written and taken back: a file that takes no visit is known now, not after a whole
  // session of lost ones.
  if (auto s = TrialWrite(h); !s) return fail(s.failure(), Step::TrialWrite);
  if (now) {
    auto del = sqlite::Prepare(h, "DELETE FROM url_cache WHERE expiry <= ?1");
    if (!del) return fail(del.failure());
    sqlite3_bind_int64(del->get(), 1, *now);
    if (int rc = sqlite3_step(del->get()); rc != SQLITE_DONE) return fail(sqlite::ToFailure(h, rc));
  }
  if (auto s = sqlite::Exec(h, "COMMIT"); !s) return fail(s.failure());
  return o;
}

// Renames the file, and the log and index files that belong to it, to a free name with the time.
Result<fs::path> MoveAside(const fs::path& file) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path aside;
  std::error_code ec;
  for (int n = 1;; ++n) {
    aside = file;
    // Appended piece by piece: GCC 12 at -O3 misreads a chain of string temporaries as overlapping copies.
    aside += ".aside-";
    aside += stamp;
    if (n > 1) {
      aside += "-";
      aside += std::to_string(n);
    }
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(file, aside, ec);
  if (ec) return MakeFailure(err::kPathAccess, ec.message(), "KestrunBrowser");
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path from = file, to = aside;
    from += suffix;
    to += suffix;
    if (fs::exists(from, ec)) fs::rename(from, to, ec);
  }
  return aside;
}

class SqliteHistoryStore final : public HistoryStore {
 public:
  SqliteHistoryStore(fs::path file, HistoryStoreOptions options);
  ~SqliteHistoryStore() override;

  CacheExtent Extent() override;
  Status ForEachRecord(const Visitor& visit) override;
  void RecordVisit(std::string_view address) override;
  bool Flush(std::chrono::milliseconds limit) override;

 private:
  struct Visit {
    std::string sourceName;
    std::int64_t when = 0;
  };

  void Run();
  void Check();
  void Write(const std::vector<Visit>& batch);
  Status TryWrite(const std::vector<Visit>& batch);
  // Moves the bad file aside and opens a new one. Worker thread.
  void ReplaceFile(const Failure& why);
  void AskForCheck();
  // Hands a line to the error log on the user-interface thread.
  void Report(std::string line);
  // Lines the worker reported that the user-interface thread has not logged yet. The tasks posted
  // for them hold only a weak handle: one that runs after the store is gone does nothing, and the
  // destructor logs what is left, so no line is lost either way.
  struct PendingLines {
    std::mutex m;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> log;
    void LogAll();
  };
  // Reports a failure to write once, until a write works again.
  void ReportFailing(std::string line);
  std::string AsideLine(const Failure& why, const fs::path& aside) const;

  fs::path file_;
  HistoryStoreOptions o_;
  std::string prefix_;  // "Visited: user@"
  std::atomic<bool> abandon_{false};
  sqlite::BusyWait writerWait_;
  sqlite::Db db_;               // the writing connection; the worker's alone once it runs
  bool failing_ = false;        // worker
  std::shared_mutex fileLock_;  // readers shared; moving the file aside exclusive

  std::mutex m_;
  std::condition_variable wake_, finished_;
  std::vector<Visit> queue_;
  std::uint64_t requestedJobs_ = 0, finishedJobs_ = 0;  // visits and checks
  bool checkWanted_ = false, stop_ = false;
  std::thread worker_;
  std::shared_ptr<PendingLines> pending_ = std::make_shared<PendingLines>();
};

SqliteHistoryStore::SqliteHistoryStore(fs::path file, HistoryStoreOptions options)
    : file_(std::move(file)), o_(std::move(options)) {
  if (!o_.postToUi) o_.postToUi = RunOnInterfaceThread;
  if (!o_.now) o_.now = SystemNow;
  pending_->log = o_.logError;
  std::string user = o_.userName.empty() ? AccountName() : o_.userName;
  // The visited address is what follows the first "@": one in the name would cut it wrong.
  std::replace(user.begin(), user.end(), '@', '_');
  prefix_ = "Visited: " + user + "@";

  auto logNow = [&](const std::string& line) {
    if (o_.logError) o_.logError(line);
  };
  writerWait_.abandon = &abandon_;
  writerWait_.limit = o_.openBusyTimeout;
  if (file_.empty() || file_.is_relative()) {
    logNow(Compose(MakeFailure(err::kPathAccess, "No hay carpeta de datos para el historial", "KestrunBrowser")));
    failing_ = true;
  } else {
    Opened opened = OpenFile(file_, &writerWait_, o_.now());
    if (!opened.status.ok() && opened.replace) {
      Failure why = opened.status.failure();
      opened.db.reset();
      auto aside = MoveAside(file_);
      if (aside) {
        logNow(AsideLine(why, *aside));
        opened = OpenFile(file_, &writerWait_, std::nullopt);
      } else {
        logNow(Compose(why, " (no se ha podido apartar: " + aside.failure().description + ")"));
        failing_ = true;
      }
    }
    if (!opened.status.ok() && !failing_) {
      logNow(Compose(opened.status.failure()));
      failing_ = true;
    }
    db_ = std::move(opened.db);
  }
  writerWait_.limit = o_.writeBusyTimeout;

  // A malformed file may open and read its first pages fine; the worker looks at all of it.
  checkWanted_ = db_ != nullptr;
  requestedJobs_ = checkWanted_ ? 1 : 0;
  try {
    worker_ = std::thread(&SqliteHistoryStore::Run, this);
  } catch (const std::exception& e) {
    logNow(Compose(MakeFailure(err::kInvalidCall, e.what(), "KestrunBrowser"), " (el historial no guardará visitas)"));
  }
}

SqliteHistoryStore::~SqliteHistoryStore() {
  if (!worker_.joinable()) return;
  Flush(kShutdownWait);
  abandon_ = true;  // what is still queued gets one try, without waiting for locks
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
  pending_->LogAll();
}

CacheExtent SqliteHistoryStore::Extent() {
  if (file_.empty() || file_.is_relative()) return {};
  std::shared_lock fileLock(fileLock_);
  sqlite::BusyWait wait{o_.openBusyTimeout, &abandon_};
  auto db = sqlite::Open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &wait);
  if (!db) return {};
  sqlite3* h = db->get();
  // Row numbers are distinct, so there are no more rows than numbers between the first and the
  // last; and the names are all stored in the file's pages. Both read without a scan.
  // (Two subqueries: SQLite looks up a lone min or max at the end of the table, but scans it for
  // both in one.)
  auto span =
      sqlite::QueryInt(h, "SELECT ifnull((SELECT max(seq) FROM url_cache) - (SELECT min(seq) FROM url_cache) + 1, 0)");
  auto pages = sqlite::QueryInt(h, "PRAGMA page_count");
  auto pageSize = sqlite::QueryInt(h, "PRAGMA page_size");
  if (!span || !pages || !pageSize || *span < 0 || *pages < 0 || *pageSize < 0) return {};
  CacheExtent e;
  e.records = static_cast<std::size_t>(*span);
  e.nameBytes = static_cast<std::size_t>(*pages) * static_cast<std::size_t>(*pageSize);
  return e;
}

Status SqliteHistoryStore::ForEachRecord(const Visitor& visit) {
  if (file_.empty() || file_.is_relative())
    return MakeFailure(SQLITE_CANTOPEN, "No hay carpeta de datos para el historial", "SQLite");
  std::shared_lock fileLock(fileLock_);
  sqlite::BusyWait wait{o_.openBusyTimeout, &abandon_};
  auto db = sqlite::Open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &wait);
  if (!db) return db.failure();
  sqlite3* h = db->get();
  auto failed = [&](Failure f) -> Status {
    AskForCheck();  // the check decides whether the file is at fault
    return f;
  };
  auto stmt = sqlite::Prepare(h, kSelectAll);
  if (!stmt) return failed(stmt.failure());
  sqlite3_stmt* s = stmt->get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    CacheRecord r;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    r.sourceName = std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    r.entryType = static_cast<std::uint32_t>(sqlite3_column_int64(s, 1));
    r.hitCount = static_cast<std::int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(s, 2), INT32_MIN, INT32_MAX));
    r.lastAccess = sqlite3_column_int64(s, 3);
    r.expiry = sqlite3_column_int64(s, 4);
    visit(r);
  }
  if (rc != SQLITE_DONE) return failed(sqlite::ToFailure(h, rc));
  return {};
}

void SqliteHistoryStore::RecordVisit(std::string_view address) {
  if (address.empty() || address.size() > kMaxAddressBytes || !worker_.joinable()) return;
  try {
    Visit v{prefix_, o_.now()};
    v.sourceName += address;
    {
      std::lock_guard lock(m_);
      queue_.push_back(std::move(v));
      ++requestedJobs_;
    }
    wake_.notify_one();
  } catch (...) {
    // Out of memory: this visit is not remembered; the page goes on.
  }
}

bool SqliteHistoryStore::Flush(std::chrono::milliseconds limit) {
  if (!worker_.joinable()) return true;
  std::unique_lock lock(m_);
  std::uint64_t target = requestedJobs_;
  return finished_.wait_for(lock, limit, [&] { return finishedJobs_ >= target; });
}

void SqliteHistoryStore::AskForCheck() {
  {
    std::lock_guard lock(m_);
    if (checkWanted_ || stop_) return;
    checkWanted_ = true;
    ++requestedJobs_;
  }
  wake_.notify_one();
}

void SqliteHistoryStore::Run() {
  for (;;) {
    std::vector<Visit> batch;
    bool check = false;
    {
      std::unique_lock lock(m_);
      wake_.wait(lock, [&] { return stop_ || checkWanted_ || !queue_.empty(); });
      if (!checkWanted_ && queue_.empty()) break;
      check = std::exchange(checkWanted_, false);
      batch.swap(queue_);
    }
    if (check) Check();
    if (!batch.empty()) Write(batch);
    {
      std::lock_guard lock(m_);
      finishedJobs_ += batch.size() + (check ? 1 : 0);
    }
    finished_.notify_all();
  }
  // Leaves the write-ahead log empty, so the file alone holds everything.
  if (db_) sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  std::unique_lock fileLock(fileLock_);
  db_.reset();
}

void SqliteHistoryStore::Check() {
  if (!db_) return;
  Status verdict = QuickCheck(db_.get());
  // A file that cannot even be checked is no more usable than one that fails the check.
  if (!verdict.ok() && !abandon_) ReplaceFile(verdict.failure());
}

void SqliteHistoryStore::Write(const std::vector<Visit>& batch) {
  if (!db_ && !file_.empty() && !file_.is_relative()) {
    // The file could not be had before; the folder may have become usable since.
    Opened opened = OpenFile(file_, &writerWait_, std::nullopt);
    if (opened.status.ok()) db_ = std::move(opened.db);
  }
  Status s = db_ ? TryWrite(batch) : Status(MakeFailure(SQLITE_CANTOPEN, "unable to open database file", "SQLite"));
  if (!s.ok() && db_ && CallsForNewFile(s.failure()) && !abandon_) {
    ReplaceFile(s.failure());
    if (db_) s = TryWrite(batch);
  }
  if (s.ok()) {
    failing_ = false;
  } else if (!abandon_) {
    ReportFailing(Compose(s.failure(), " (no se han guardado " + std::to_string(batch.size()) +
                                           " visitas en el historial; lo ya guardado sigue intacto)"));
  }
}

Status SqliteHistoryStore::TryWrite(const std::vector<Visit>& batch) {
  sqlite3* h = db_.get();
  auto fail = [&](Failure f) -> Status {
    // Nothing of the batch stays half-written; what earlier batches stored is untouched.
    if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    return f;
  };
  if (auto s = sqlite::Exec(h, "BEGIN IMMEDIATE"); !s) return fail(s.failure());
  auto stmt = sqlite::Prepare(h, kUpsert);
  if (!stmt) return fail(stmt.failure());
  sqlite3_stmt* up = stmt->get();
  for (const Visit& v : batch) {
    sqlite3_bind_text(up, 1, v.sourceName.data(), static_cast<int>(v.sourceName.size()), SQLITE_STATIC);
    sqlite3_bind_int64(up, 2, kVisitedPageEntry);
    sqlite3_bind_int64(up, 3, v.when);
    sqlite3_bind_int64(up, 4, v.when + kHistoryLifetimeSeconds);
    int rc = sqlite3_step(up);
    if (rc != SQLITE_DONE) return fail(sqlite::ToFailure(h, rc));
    sqlite3_reset(up);
  }
  stmt = sqlite::Stmt();
  if (auto s = sqlite::Exec(h, "COMMIT"); !s) return fail(s.failure());
  return {};
}

void SqliteHistoryStore::ReplaceFile(const Failure& why) {
  std::unique_lock fileLock(fileLock_);
  db_.reset();
  auto aside = MoveAside(file_);
  if (!aside) {
    ReportFailing(Compose(why, " (no se ha podido apartar: " + aside.failure().description + ")"));
    return;
  }
  Report(AsideLine(why, *aside));
  Opened opened = OpenFile(file_, &writerWait_, std::nullopt);
  if (!opened.status.ok()) ReportFailing(Compose(opened.status.failure()));
  db_ = std::move(opened.db);
}

std::string SqliteHistoryStore::AsideLine(const Failure& why, const fs::path& aside) const {
  return Compose(why, " (el historial " + file_.string() + " se ha apartado como " + aside.filename().string() +
                          " y se ha empezado uno nuevo)");
}

void SqliteHistoryStore::PendingLines::LogAll() {
  std::vector<std::string> taken;
  {
    std::lock_guard lock(m);
    taken.swap(lines);
  }
  for (const auto& line : taken) log(line);
}

void SqliteHistoryStore::Report(std::string line) {
  if (!o_.logError) return;
  try {
    {
      std::lock_guard lock(pending_->m);
      pending_->lines.push_back(std::move(line));
    }
    o_.postToUi([weak = std::weak_ptr<PendingLines>(pending_)] {
      if (auto pending = weak.lock()) pending->LogAll();
    });
  } catch (...) {
  }
}

void SqliteHistoryStore::ReportFailing(std::string line) {
  if (failing_) return;
  failing_ = true;
  Report(std::move(line));
}

}  // namespace

fs::path HistoryFilePath(const fs::path& dataHome) {
  if (dataHome.empty()) return {};
  return dataHome / "kestrun" / "history.sqlite";
}

std::unique_ptr<HistoryStore> OpenHistoryStore(const fs::path& dataHome, HistoryStoreOptions options) {
  return std::make_unique<SqliteHistoryStore>(HistoryFilePath(dataHome), std::move(options));
}

}  // namespace kst
