// Clearing the browsing history kept in SQLite ("Borrar datos de navegación").
#pragma once

#include <filesystem>

#include "core/Failure.h"

namespace kst {

// Removes every visited-page record of the history file (other kinds of record stay). Call after
// the store has written what it had queued (HistoryStore::Flush).
Status ClearVisitedPages(const std::filesystem::path& historyFile);

}  // namespace kst
