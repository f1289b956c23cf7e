/*
 * Keeps the list of downloads behind the downloads window, driven by the engine's events and the
 * view's buttons. DownloadStarted adds a row, and DownloadDestination picks a cleaned, unique name
 * and creates its .part file exclusively. DownloadProgress updates the counts, and
 * DownloadFinished moves the .part file to its final name without replacing anything.
 * DownloadFailed, Cancel and ConfirmExit remove the partial file. Every row change goes through
 * Show, which redraws the row and refreshes the buttons when that row is selected, and ActionsFor
 * decides which buttons each state allows.
 */
#include "downloads/Downloads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <utility>

namespace kst {

namespace fs = std::filesystem;

namespace {

// Redrawing a running row more often than this only costs time.
constexpr double kRowRedrawSeconds = 0.25;

// One decimal with a comma for the point: 1536 bytes give 1.5, shown as "1,5".
std::string Decimal(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", value);
  std::string s = buf;
  if (auto dot = s.find('.'); dot != std::string::npos) s[dot] = ',';
  return s;
}

// Whether anything at all (a dangling link included) has this path.
bool Occupied(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow a link, so a link pointing at nothing still counts as occupied.
  return fs::exists(fs::symlink_status(p, ec));
}

// The last part of an address's path, as a name to show until the engine suggests one.
std::string NameFromAddress(const std::string& address) {
  std::string path = address.substr(0, address.find_first_of("?#"));
  if (auto scheme = path.find("://"); scheme != std::string::npos) {
    path = path.substr(scheme + 3);
    auto slash = path.find('/');
    path = slash == std::string::npos ? "" : path.substr(slash);
  }
  return SafeDownloadName(path);
}

// Moves `from` to `to` unless `to` exists; false when it does (or the move failed).
bool MoveWithoutReplacing(const fs::path& from, const fs::path& to) {
  // link fails with EEXIST when the target exists, so the existence check and the creation happen
  // as one step. The old name is unlinked afterwards.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // File systems without hard links: the check and the move are two steps there.
  if (Occupied(to)) return false;
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

}  // namespace

std::string RunnableNotice(const std::string& name) {
  return "«" + name +
         "» es un programa o un archivo que puede ejecutar órdenes en el equipo, y no se abre desde aquí. "
         "Se muestra la carpeta que lo contiene: ábralo desde ella solo si confía en su origen.";
}

DownloadActions ActionsFor(DownloadState state) {
  switch (state) {
    case DownloadState::Running:
      return {.open = false, .openFolder = true, .cancel = true, .retry = false};
    case DownloadState::Completed:
      return {.open = true, .openFolder = true, .cancel = false, .retry = false};
    case DownloadState::Failed:
    case DownloadState::Cancelled:
      return {.open = false, .openFolder = true, .cancel = false, .retry = true};
  }
  // A value outside the four states allows no action.
  return {};
}

std::string ByteSize(std::uint64_t bytes) {
  const double b = static_cast<double>(bytes);
  // The steps are powers of 1024: 1536 gives "1,5 kB" and 1048576 gives "1,0 MB".
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  if (bytes < 1024 * 1024) return Decimal(b / 1024) + " kB";
  if (bytes < 1024ull * 1024 * 1024) return Decimal(b / (1024 * 1024)) + " MB";
  return Decimal(b / (1024.0 * 1024 * 1024)) + " GB";
}

DownloadRowText RowText(const Download& d) {
  DownloadRowText row;
  row.name = d.name;
  if (d.state == DownloadState::Completed) {
    row.percent = 100;
    // A completed download shows the larger of received and announced, so a server that announced
    // too little still shows what arrived.
    row.progress = ByteSize(d.received > d.total ? d.received : d.total);
  } else if (d.total > 0) {
    // Capped at 100 when more than was announced arrived; 512 of 2048 gives 25.
    row.percent = static_cast<int>(d.received >= d.total ? 100 : d.received * 100 / d.total);
    row.progress = ByteSize(d.received) + " de " + ByteSize(d.total);
  } else {
    // -1 marks a running download of unknown size, and a stopped one shows 0.
    row.percent = d.state == DownloadState::Running ? -1 : 0;
    row.progress = ByteSize(d.received);
  }
  if (d.state == DownloadState::Running && d.seconds > 0)
    row.speed = ByteSize(static_cast<std::uint64_t>(static_cast<double>(d.received) / d.seconds)) + "/s";
  switch (d.state) {
    case DownloadState::Running:
      row.state = "en curso";
      break;
    case DownloadState::Completed:
      row.state = "completada";
      break;
    case DownloadState::Failed:
      row.state = "fallida: " + d.reason;
      break;
    case DownloadState::Cancelled:
      row.state = "cancelada";
      break;
  }
  return row;
}

Downloads::Downloads(DownloadsParts parts, std::function<fs::path()> folder) : p_(parts), folder_(std::move(folder)) {
  // Both sources send their events here, and the destructor detaches them so neither calls into a
  // destroyed object.
  p_.engine.SetEvents(this);
  p_.view.SetEvents(this);
}

Downloads::~Downloads() {
  p_.engine.SetEvents(nullptr);
  p_.view.SetEvents(nullptr);
}

void Downloads::RegisterCommands(CommandRegistry& registry) {
  // Opening the window by command also counts as presented, so a later first download does not
  // raise it again.
  registrations_.push_back(registry.Register(CommandId::ShowDownloads, [this] {
    presented_ = true;
    p_.view.Present();
    OnSelectionChanged();
  }));
}

Download* Downloads::Find(int id) {
  for (auto& d : list_)
    if (d.id == id) return &d;
  return nullptr;
}

Download* Downloads::Selected() {
  const int row = p_.view.SelectedRow();
  // The view's row number is the list index: rows are added in list order, and this code never
  // removes one.
  if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return nullptr;
  return &list_[static_cast<std::size_t>(row)];
}

void Downloads::Show(std::size_t position) {
  Download& d = list_[position];
  // shownAt records the time of this redraw, for the rate limit in DownloadProgress.
  d.shownAt = d.seconds;
  p_.view.SetRow(static_cast<int>(position), RowText(d));
  // The buttons depend on the state, so the selected row's buttons are refreshed.
  if (Selected() == &d) OnSelectionChanged();
}

void Downloads::DownloadStarted(int id, const std::string& address, int) {
  // A repeated start for a known id is ignored.
  if (Find(id)) return;
  Download d;
  d.id = id;
  d.address = address;
  d.name = NameFromAddress(address);
  list_.push_back(std::move(d));
  Show(list_.size() - 1);
  // The window comes up by itself for the first download only; later ones do not take the focus.
  if (!std::exchange(presented_, true)) {
    p_.view.Present();
    OnSelectionChanged();
  }
}

bool Downloads::Taken(const fs::path& folder, const std::string& name, int exceptId) const {
  // A name is also taken when its .part file exists, or when another running download is already
  // headed for it.
  if (Occupied(folder / name) || Occupied(folder / (name + kPartialSuffix))) return true;
  for (const auto& d : list_)
    if (d.id != exceptId && d.state == DownloadState::Running && d.file == folder / name) return true;
  return false;
}

std::string Downloads::DownloadDestination(int id, const std::string& suggestedName) {
  // A destination asked for an unknown id first adds a row for it, with an empty address.
  if (!Find(id)) DownloadStarted(id, "", -1);
  Download& d = *Find(id);
  const std::size_t position = static_cast<std::size_t>(&d - list_.data());
  const fs::path folder = folder_();
  std::error_code ec;
  // A folder that cannot be created is not reported here; the open below then fails and the row
  // fails.
  if (!folder.empty()) fs::create_directories(folder, ec);
  // With no suggested name, the name taken from the address is used.
  const std::string safe = SafeDownloadName(suggestedName.empty() ? d.name : suggestedName);
  d.name = d.safeName = safe;
  // The partial file is created here, so that two downloads of one name can never share it, and
  // nothing that already has its name (a link included) is ever written through. It is the person's
  // alone (0600): the engine writes into it.
  for (int attempt = 0; !folder.empty() && attempt < 20; ++attempt) {
    const std::string name = UniqueDownloadName(safe, [&](const std::string& c) { return Taken(folder, c, id); });
    const fs::path partial = folder / (name + kPartialSuffix);
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      d.name = name;
      d.file = folder / name;
      Show(position);
      p_.statusBox.SetText("Descargando " + name + "…");
      // The engine gets the .part path, while d.file holds the final name.
      return partial.string();
    }
    if (errno != EEXIST) break;
  }
  // Reached with an empty folder, an error other than EEXIST, or 20 collisions; the empty string
  // returned means no destination.
  d.state = DownloadState::Failed;
  d.reason = "no se puede crear el archivo en la carpeta de descargas";
  Show(position);
  p_.statusBox.SetText("Descarga fallida: " + d.name);
  return "";
}

void Downloads::DownloadProgress(int id, std::uint64_t received, std::uint64_t total, double seconds) {
  Download* d = Find(id);
  if (!d || d->state != DownloadState::Running) return;
  d->received = received;
  d->total = total;
  d->seconds = seconds;
  // Redraws when no draw was recorded (shownAt below 0), after 0.25 seconds, or once every
  // announced byte is in. With the last draw at 1.0, reports at 1.1 and 1.2 are not drawn, but one
  // at 1.3 is.
  if (d->shownAt < 0 || seconds - d->shownAt >= kRowRedrawSeconds || (total > 0 && received >= total))
    Show(static_cast<std::size_t>(d - list_.data()));
}

void Downloads::DownloadFinished(int id) {
  Download* d = Find(id);
  if (!d || d->state != DownloadState::Running) return;
  const std::size_t position = static_cast<std::size_t>(d - list_.data());
  std::error_code ec;
  const fs::path partial = d->PartialFile();
  bool moved = false;
  std::string reason = "no se ha podido guardar el archivo";
  // The size on disk replaces the last reported count; a missing file or a link leaves the count
  // as it was.
  if (!partial.empty() && fs::is_regular_file(fs::symlink_status(partial, ec))) {
    d->received = fs::file_size(partial, ec);
  }
  // The engine calls a connection that closes early finished too: the size the server announced
  // tells.
  if (d->total > 0 && d->received < d->total) {
    reason = "la conexión se cortó antes del final";
  } else if (!partial.empty() && fs::is_regular_file(fs::symlink_status(partial, ec))) {
    // Something may have taken the name since the download began: the next free one then.
    const fs::path folder = d->file.parent_path();
    for (int attempt = 0; attempt < 20 && !moved; ++attempt) {
      // The first try keeps the name chosen at the start, and later tries ask for a fresh unique
      // one from safeName.
      const std::string name =
          attempt == 0 ? d->name
                       : UniqueDownloadName(d->safeName, [&](const std::string& c) { return Taken(folder, c, id); });
      if (MoveWithoutReplacing(partial, folder / name)) {
        moved = true;
        d->name = name;
        d->file = folder / name;
      }
    }
  }
  // Whatever went wrong, the .part file is removed and the row is marked failed with the reason
  // set above.
  if (!moved) {
    fs::remove(partial, ec);
    d->state = DownloadState::Failed;
    d->reason = reason;
    Show(position);
    p_.statusBox.SetText("Descarga fallida: " + d->name);
    return;
  }
  d->state = DownloadState::Completed;
  Show(position);
  p_.statusBox.SetText("Descarga completada: " + d->name);
}

void Downloads::DownloadFailed(int id, const std::string& reason, bool cancelled) {
  Download* d = Find(id);
  if (!d || d->state != DownloadState::Running) return;
  std::error_code ec;
  // Only a download that got a destination has a partial file to remove.
  if (!d->file.empty()) fs::remove(d->PartialFile(), ec);
  d->state = cancelled ? DownloadState::Cancelled : DownloadState::Failed;
  d->reason = reason;
  Show(static_cast<std::size_t>(d - list_.data()));
  p_.statusBox.SetText((cancelled ? "Descarga cancelada: " : "Descarga fallida: ") + d->name);
}

void Downloads::Cancel(Download& d) {
  const int id = d.id;
  // The state changes before the engine is told, so a later DownloadFinished or DownloadFailed for
  // this id finds it not running and is ignored.
  d.state = DownloadState::Cancelled;
  // The engine's own word comes later, if at all: the partial file goes now.
  std::error_code ec;
  if (!d.file.empty()) fs::remove(d.PartialFile(), ec);
  p_.engine.Cancel(id);
}

void Downloads::OnOpen() {
  Download* d = Selected();
  if (!d || !ActionsFor(d->state).open) return;
  // A program, a script or a launcher would run with the person's rights the moment the desktop
  // opened it: its folder is shown instead, and why.
  if (p_.launcher.CanRun(d->file)) {
    const std::string name = d->name;
    OnOpenFolder();
    p_.messages.Show(RunnableNotice(name), MessageBox::Icon::Exclamation);
    return;
  }
  if (auto s = p_.launcher.OpenFile(d->file); !s.ok())
    p_.messages.Show("No se puede abrir " + d->name + ": " + s.failure().description, MessageBox::Icon::Exclamation);
}

void Downloads::OnOpenFolder() {
  Download* d = Selected();
  if (!d) return;
  // Before a destination is set, the configured downloads folder is opened.
  const fs::path folder = d->file.empty() ? folder_() : d->file.parent_path();
  if (auto s = p_.launcher.OpenFile(folder); !s.ok())
    p_.messages.Show("No se puede abrir la carpeta de descargas: " + s.failure().description,
                     MessageBox::Icon::Exclamation);
}

void Downloads::OnCancel() {
  Download* d = Selected();
  if (!d || !ActionsFor(d->state).cancel) return;
  Cancel(*d);
  // Cancel does not redraw, so the row is shown here, and ConfirmExit does the same.
  Show(static_cast<std::size_t>(d - list_.data()));
  p_.statusBox.SetText("Descarga cancelada: " + d->name);
}

void Downloads::OnRetry() {
  Download* d = Selected();
  if (!d || !ActionsFor(d->state).retry) return;
  const std::size_t position = static_cast<std::size_t>(d - list_.data());
  const std::string address = d->address;
  // A new engine id replaces the old one, and the row keeps its place.
  const int id = p_.engine.Start(address);
  d = &list_[position];  // the engine may have told of other downloads meanwhile
  if (id < 0) {
    d->state = DownloadState::Failed;
    d->reason = "no se ha podido volver a empezar";
  } else {
    // The counters and shownAt are reset, so the first progress report redraws the row.
    d->id = id;
    d->state = DownloadState::Running;
    d->reason.clear();
    d->file.clear();
    d->received = d->total = 0;
    d->seconds = 0;
    d->shownAt = -1;
  }
  Show(position);
}

void Downloads::OnSelectionChanged() {
  const Download* d = Selected();
  // With no selection, every button is disabled.
  const DownloadActions a = d ? ActionsFor(d->state) : DownloadActions{};
  p_.view.SetActions(a.open, a.openFolder, a.cancel, a.retry);
}

int Downloads::RunningCount() const {
  int n = 0;
  // The comparison adds 1 for each running download.
  for (const auto& d : list_) n += d.state == DownloadState::Running;
  return n;
}

bool Downloads::ConfirmExit() {
  const int running = RunningCount();
  if (running == 0) return true;
  const std::string question = running == 1
                                   ? "¿Cancelar la descarga en curso y salir?"
                                   : "¿Cancelar las " + std::to_string(running) + " descargas en curso y salir?";
  if (!p_.messages.AskYesNo(question, MessageBox::Icon::Exclamation)) return false;
  // Every running download is cancelled and its row redrawn, and returning true lets the exit go
  // on.
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (list_[i].state != DownloadState::Running) continue;
    Cancel(list_[i]);
    Show(i);
  }
  return true;
}

}  // namespace kst
