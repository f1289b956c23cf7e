// The downloads of the program's run: where each one is saved, its state, what the Descargas
// window shows of it and what its buttons may do, the status box's word when one starts and ends,
// and the question on exit while some are still running.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "contracts/Dialogs.h"
#include "contracts/Downloads.h"
#include "contracts/Launcher.h"
#include "contracts/Widgets.h"
#include "downloads/DownloadNames.h"
#include "shell/CommandRegistry.h"

namespace kst {

enum class DownloadState { Running, Completed, Failed, Cancelled };

struct Download {
  int id = -1;  // the engine's id of the current attempt
  std::string address;
  std::string name;            // the final file name; until the engine asks, the address's last part
  std::string safeName;        // the suggested name made safe, before it was numbered
  std::filesystem::path file;  // the final file; empty until the engine asks where to save
  DownloadState state = DownloadState::Running;
  std::string reason;  // why it failed, in Spanish
  std::uint64_t received = 0, total = 0;
  double seconds = 0;
  double shownAt = -1;  // `seconds` when the row was last drawn

  std::filesystem::path PartialFile() const {
    return file.empty() ? file : std::filesystem::path(file.string() + kPartialSuffix);
  }
};

struct DownloadActions {
  bool open = false, openFolder = false, cancel = false, retry = false;
  bool operator==(const DownloadActions&) const = default;
};
// What the window's buttons may do for a download in this state.
DownloadActions ActionsFor(DownloadState state);

// What "Abrir" says when it shows the folder of a file that would run instead of opening it.
std::string RunnableNotice(const std::string& name);
// "850 bytes", "12,5 kB", "3,0 MB", "1,2 GB" (1 kB = 1024 bytes).
std::string ByteSize(std::uint64_t bytes);
// The row the window shows for a download.
DownloadRowText RowText(const Download& d);

struct DownloadsParts {
  DownloadEngine& engine;
  DownloadsView& view;
  TextBox& statusBox;
  MessageBox& messages;
  Launcher& launcher;
};

class Downloads final : public DownloadEvents, public DownloadsViewEvents {
 public:
  // `folder` gives the download folder (created when missing) each time a download needs it. The
  // engine's and the window's events come here while it lives.
  Downloads(DownloadsParts parts, std::function<std::filesystem::path()> folder);
  ~Downloads() override;
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // "Descargas" in the menus shows the window.
  void RegisterCommands(CommandRegistry& registry);

  void DownloadStarted(int id, const std::string& address, int view) override;
  std::string DownloadDestination(int id, const std::string& suggestedName) override;
  void DownloadProgress(int id, std::uint64_t received, std::uint64_t total, double seconds) override;
  void DownloadFinished(int id) override;
  void DownloadFailed(int id, const std::string& reason, bool cancelled) override;

  // The window's buttons, on the selected row; the selection changing.
  void OnOpen() override;
  void OnOpenFolder() override;
  void OnCancel() override;
  void OnRetry() override;
  void OnSelectionChanged() override;

  int RunningCount() const;
  // Whether the program may end: with downloads running, asks whether to cancel them; on yes they
  // are cancelled (their partial files removed), on no nothing changes.
  bool ConfirmExit();

  const std::vector<Download>& List() const { return list_; }
  std::filesystem::path Folder() const { return folder_(); }

 private:
  Download* Find(int id);
  Download* Selected();
  void Show(std::size_t position);
  void Cancel(Download& d);
  bool Taken(const std::filesystem::path& folder, const std::string& name, int exceptId) const;

  DownloadsParts p_;
  std::function<std::filesystem::path()> folder_;
  std::vector<Download> list_;
  std::vector<Subscription> registrations_;
  bool presented_ = false;
};

}  // namespace kst
