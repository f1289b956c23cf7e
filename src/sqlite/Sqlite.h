// Small RAII and error helpers over the SQLite C interface, shared by the program's stores.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/Failure.h"

namespace kst::sqlite {

struct DbCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// A failure carrying SQLite's extended result code as its number and its message as description.
Failure ToFailure(sqlite3* db, int rc);
// The primary result code of a failure made by ToFailure.
inline int PrimaryCode(const Failure& f) { return static_cast<int>(f.number & 0xff); }

// How long a connection waits for another one's lock before giving up with SQLITE_BUSY. The wait
// can be cut short from another thread (shutdown), which sqlite3_busy_timeout cannot do.
struct BusyWait {
  std::chrono::milliseconds limit{200};
  const std::atomic<bool>* abandon = nullptr;
  std::chrono::steady_clock::time_point started{};
};

// Opens a connection with extended result codes, the busy wait installed and the write-ahead log
// kept on close, so that no connection ever deletes a log file by its name (another process may
// still hold a database that was moved aside under that name). `busy` must outlive the connection.
Result<Db> Open(const std::filesystem::path& file, int flags, BusyWait* busy);

Status Exec(sqlite3* db, const char* sql);
Result<Stmt> Prepare(sqlite3* db, std::string_view sql);
// Runs a statement that yields one integer (a pragma, a count).
Result<std::int64_t> QueryInt(sqlite3* db, const char* sql);

}  // namespace kst::sqlite
