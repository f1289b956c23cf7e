/*
 * Deletes the visited-page rows of the history database's url_cache table in one statement. A
 * missing history file counts as already cleared.
 */
#include "sqlite/HistoryClearing.h"

#include <sqlite3.h>

#include "contracts/HistoryStore.h"
#include "sqlite/Sqlite.h"

namespace kst {

Status ClearVisitedPages(const std::filesystem::path& historyFile) {
  if (!std::filesystem::exists(historyFile)) return {};
  sqlite::BusyWait busy;
  // Waits up to 2 seconds for another connection's lock before the step fails as busy.
  busy.limit = std::chrono::milliseconds(2000);
  // No create flag is passed, so the file is opened only if it already exists.
  auto db = sqlite::Open(historyFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &busy);
  if (!db.ok()) return db.failure();
  auto del = sqlite::Prepare(db->get(), "DELETE FROM url_cache WHERE entry_type = ?1");
  if (!del.ok()) return del.failure();
  sqlite3_bind_int64(del->get(), 1, kVisitedPageEntry);
  const int rc = sqlite3_step(del->get());
  if (rc != SQLITE_DONE) return sqlite::ToFailure(db->get(), rc);
  return {};
}

}  // namespace kst
