#include "sqlite/Sqlite.h"

#include <fcntl.h>

#include <thread>

#include "core/OwnFiles.h"

namespace kst::sqlite {

Failure ToFailure(sqlite3* db, int rc) {
  // The connection's own record is richer (extended code, message naming the table) but may
  // describe an older error than rc; use it only when it is about the same one.
  if (db && (sqlite3_extended_errcode(db) & 0xff) == (rc & 0xff))
    return MakeFailure(sqlite3_extended_errcode(db), sqlite3_errmsg(db), "SQLite");
  return MakeFailure(rc, sqlite3_errstr(rc), "SQLite");
}

static int BusyCallback(void* data, int count) {
  auto* wait = static_cast<BusyWait*>(data);
  auto now = std::chrono::steady_clock::now();
  if (count == 0) wait->started = now;
  if (wait->abandon && wait->abandon->load(std::memory_order_relaxed)) return 0;
  if (now - wait->started >= wait->limit) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 1 : 5));
  return 1;
}

Result<Db> Open(const std::filesystem::path& file, int flags, BusyWait* busy) {
  // The history is the person's alone. SQLite creates the database with the system's defaults and
  // gives its -wal and -shm files the database's own mode: the database is made 0600 first, and
  // files of an earlier version that others could read are brought back to it.
  (void)OpenOwnFile(file, (flags & SQLITE_OPEN_CREATE) ? O_RDWR | O_CREAT : O_RDONLY);
  for (const char* suffix : {"-wal", "-shm"}) KeepToOwner(file.string() + suffix);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return ToFailure(db.get(), rc);
  sqlite3_extended_result_codes(db.get(), 1);
  if (busy) sqlite3_busy_handler(db.get(), BusyCallback, busy);
  int persist = 1;
  sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  return db;
}

Status Exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return ToFailure(db, rc);
  return {};
}

Result<Stmt> Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return ToFailure(db, rc);
  return stmt;
}

Result<std::int64_t> QueryInt(sqlite3* db, const char* sql) {
  auto stmt = Prepare(db, sql);
  if (!stmt) return stmt.failure();
  int rc = sqlite3_step(stmt->get());
  if (rc == SQLITE_DONE) return MakeFailure(SQLITE_MISMATCH, std::string("no value from ") + sql, "SQLite");
  if (rc != SQLITE_ROW) return ToFailure(db, rc);
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt->get(), 0));
}

}  // namespace kst::sqlite
