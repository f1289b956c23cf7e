#include "gtk/GtkLauncher.h"

#include <gtkmm.h>

namespace kst {

namespace {
Failure LaunchFailure(const Glib::Error& e) { return MakeFailure(err::kFileNotFound, e.what(), "KestrunBrowser"); }
}  // namespace

Status GtkLauncher::OpenFile(const std::filesystem::path& file) {
  try {
    auto gfile = Gio::File::create_for_path(file.string());
    if (!Gio::AppInfo::launch_default_for_uri(gfile->get_uri()))
      return MakeFailure(err::kFileNotFound, "No hay ninguna aplicación para abrir " + file.string());
    return {};
  } catch (const Glib::Error& e) {
    return LaunchFailure(e);
  }
}

std::optional<std::filesystem::path> GtkLauncher::FindProgram(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    std::string found = Glib::find_program_in_path(name);
    if (!found.empty()) return std::filesystem::path(found);
  }
  return std::nullopt;
}

Status GtkLauncher::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  try {
    Glib::spawn_async("", argv, Glib::SPAWN_SEARCH_PATH | Glib::SPAWN_STDOUT_TO_DEV_NULL);
    return {};
  } catch (const Glib::Error& e) {
    return LaunchFailure(e);
  }
}

void GtkLauncher::Beep() {
  if (auto display = Gdk::Display::get_default()) display->beep();
}

}  // namespace kst
