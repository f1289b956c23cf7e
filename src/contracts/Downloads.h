// The engine's downloads and the Descargas window, as the downloads logic works through them.
// Downloads belong to the engine as a whole, not to a page: closing a tab does not end one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kst {

// What the engine tells about its downloads. Ids are the engine's, unique for the program's run.
class DownloadEvents {
 public:
  virtual ~DownloadEvents() = default;
  // A download began: a response the engine cannot show, a link marked for download, the page
  // menu's item. `view` is the web view it came from, -1 when none.
  virtual void DownloadStarted(int id, const std::string& address, int view) = 0;
  // Where the data goes: the full path of a file that exists (the engine may overwrite it), or
  // empty to cancel the download.
  virtual std::string DownloadDestination(int id, const std::string& suggestedName) = 0;
  // `total` is 0 while the size is not known; `seconds` is the time since the download began.
  virtual void DownloadProgress(int id, std::uint64_t received, std::uint64_t total, double seconds) = 0;
  // All the data is in the destination file.
  virtual void DownloadFinished(int id) = 0;
  // Ended without its data; the engine may already have removed the destination file.
  virtual void DownloadFailed(int id, const std::string& reason, bool cancelled) = 0;
};

class DownloadEngine {
 public:
  virtual ~DownloadEngine() = default;
  // Who hears of the downloads from now on (nullptr: nobody; the engine's defaults then apply).
  virtual void SetEvents(DownloadEvents* events) = 0;
  // Ends a running download; DownloadFailed follows (cancelled), possibly later.
  virtual void Cancel(int id) = 0;
  // Downloads `address` again: the id of the new download, whose events follow (no DownloadStarted),
  // or -1 when it could not begin.
  virtual int Start(const std::string& address) = 0;
};

// One row of the Descargas window, as shown.
struct DownloadRowText {
  std::string name;
  int percent = 0;       // 0 to 100; -1 while unknown
  std::string progress;  // "12,5 MB de 50,0 MB"
  std::string speed;     // "3,2 MB/s", empty when not running
  std::string state;     // "en curso", "completada", "fallida: ...", "cancelada"
};

// The Descargas window's buttons and list, each on the selected row.
class DownloadsViewEvents {
 public:
  virtual ~DownloadsViewEvents() = default;
  virtual void OnOpen() = 0;
  virtual void OnOpenFolder() = 0;
  virtual void OnCancel() = 0;
  virtual void OnRetry() = 0;
  virtual void OnSelectionChanged() = 0;
};

// The Descargas window.
class DownloadsView {
 public:
  virtual ~DownloadsView() = default;
  virtual void SetEvents(DownloadsViewEvents* events) = 0;
  // Shows the window and brings it to the front.
  virtual void Present() = 0;
  // Rows by position, the first download first. A row is added by setting the position past the end.
  virtual void SetRow(int position, const DownloadRowText& row) = 0;
  virtual int SelectedRow() const = 0;  // -1 when none
  // Which of "Abrir", "Abrir carpeta", "Cancelar", "Reintentar" can be pressed.
  virtual void SetActions(bool open, bool openFolder, bool cancel, bool retry) = 0;
};

}  // namespace kst
