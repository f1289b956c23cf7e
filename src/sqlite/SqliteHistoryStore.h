// The browsing history kept in SQLite: $XDG_DATA_HOME/kestrun/history.sqlite, write-ahead log,
// schema version in PRAGMA user_version.
//
// Threads. Every public call is made on the user-interface thread. RecordVisit only queues the
// visit; a worker thread owns the writing connection and writes whatever is queued in one
// transaction per batch. ForEachRecord is one SELECT on a short-lived connection of its own, so a
// read never waits for a write (WAL readers do not block on the writer).
//
// Bad files. A file that is not a database, is malformed, stays locked by another process past a
// short wait, fails its first read or its integrity check whatever the reason, or refuses a trial
// write at start-up for a reason other than the disk is renamed to
// "history.sqlite.aside-YYYYMMDD-HHMMSS" (its -wal and -shm files with it), kept, and a new empty
// store takes its place; the event goes to the error log. A full
// disk or unwritable file loses the visits being written, never what is already stored, and is
// logged once until writing works again.
//
// Wiring: open once at start-up, before the main window loads; hand a HistoryAddresses over it
// to the load (FillAddressList); call RecordVisit on every main-frame commit of any view; call
// Flush at exit (bounded) and destroy the store before the main loop is gone.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "contracts/HistoryStore.h"

namespace kst {

struct HistoryStoreOptions {
  // Writes one line to the error log. Always called on the user-interface thread.
  std::function<void(const std::string&)> logError;
  // Runs a task on the user-interface thread. Empty: the GLib default main context (the GTK loop).
  std::function<void(std::function<void()>)> postToUi;
  // Seconds since 1970-01-01 UTC. Empty: the system clock. Called on the user-interface thread.
  std::function<std::int64_t()> now;
  // The account name in "Visited: user@address". Empty: the account the program runs as.
  std::string userName;
  // How long the start-up (user-interface thread) and the worker wait for another process's lock
  // before the file counts as locked for good.
  std::chrono::milliseconds openBusyTimeout{200};
  std::chrono::milliseconds writeBusyTimeout{2000};
};

// Where the history lives under a data home ($XDG_DATA_HOME).
std::filesystem::path HistoryFilePath(const std::filesystem::path& dataHome);

// Opens (creating folder and file when missing) the history under dataHome, removes expired
// records, and starts the writer. Never fails: when no file can be had at all, the store lists
// nothing, drops visits, and says so once in the error log.
std::unique_ptr<HistoryStore> OpenHistoryStore(const std::filesystem::path& dataHome, HistoryStoreOptions options);
inline std::unique_ptr<HistoryStore> OpenHistoryStore(const std::filesystem::path& dataHome,
                                                      std::function<void(const std::string&)> logError) {
  HistoryStoreOptions o;
  o.logError = std::move(logError);
  return OpenHistoryStore(dataHome, std::move(o));
}

}  // namespace kst
