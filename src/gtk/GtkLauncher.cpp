#include "gtk/GtkLauncher.h"

#include <gio/gdesktopappinfo.h>
#include <gtkmm.h>

#include "glib/GlibPtr.h"
#include <string_view>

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

std::optional<DesktopProgram> GtkLauncher::DefaultProgramFor(const std::filesystem::path& file) {
  // Chosen as OpenFile's launch chooses: the file's content type (guessed from its name when it
  // cannot be read), then the desktop's default application for that type or a parent of it.
  gl::Object<GFile> gfile(g_file_new_for_path(file.c_str()));
  gl::Object<GFileInfo> info(
      g_file_query_info(gfile.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  gl::Chars type(info && g_file_info_get_content_type(info.get())
                     ? g_strdup(g_file_info_get_content_type(info.get()))
                     : g_content_type_guess(file.filename().c_str(), nullptr, 0, nullptr));
  gl::Object<GAppInfo> app(g_app_info_get_default_for_type(type.get(), FALSE));
  if (!app) return std::nullopt;
  DesktopProgram program;
  if (const char* name = g_app_info_get_name(app.get())) program.name = name;
  if (G_IS_DESKTOP_APP_INFO(app.get()))
    program.runsInTerminal = g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(app.get()), "Terminal");
  return program;
}

bool GtkLauncher::HasTerminal() {
  // The terminal emulators GIO runs a terminal program in, as it looks for them.
  return FindProgram({"kgx", "gnome-terminal", "mate-terminal", "xfce4-terminal", "tilix", "konsole", "nxterm",
                      "color-xterm", "rxvt", "dtterm", "xterm"})
      .has_value();
}

namespace {

// Types that run, or that the desktop may run, when opened; each one's subtypes too (a shell or
// Python script is an "application/x-executable" for GIO).
constexpr const char* kRunningTypes[] = {"application/x-executable",   "application/x-sharedlib",
                                         "application/x-desktop",      "application/x-ms-dos-executable",
                                         "application/x-msdownload",   "application/vnd.microsoft.portable-executable",
                                         "application/x-msi",          "application/x-ms-shortcut",
                                         "application/x-java-archive", "application/vnd.appimage",
                                         "application/x-shellscript",  "text/vbscript",
                                         "application/x-bat",          "application/x-ms-batch"};

bool RunningType(const char* type) {
  if (!type) return false;
  for (const char* running : kRunningTypes)
    if (g_content_type_is_a(type, running)) return true;
  return false;
}

}  // namespace

bool GtkLauncher::CanRun(const std::filesystem::path& file) {
  // By its name, as the desktop chooses an application...
  gboolean uncertain = FALSE;
  gchar* byName = g_content_type_guess(file.filename().c_str(), nullptr, 0, &uncertain);
  const bool name = RunningType(byName);
  g_free(byName);
  if (name) return true;
  // ...and by its first bytes, as a file manager or a loader may look past the name.
  char head[4096];
  gsize read = 0;
  if (GFile* f = g_file_new_for_path(file.c_str())) {
    if (GFileInputStream* in = g_file_read(f, nullptr, nullptr)) {
      g_input_stream_read_all(G_INPUT_STREAM(in), head, sizeof head, &read, nullptr, nullptr);
      g_object_unref(in);
    }
    g_object_unref(f);
  }
  if (read == 0) return false;
  if (read >= 15 && std::string_view(head, 15) == "[Desktop Entry]") return true;
  gchar* byContent = g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(head), read, &uncertain);
  const bool content = RunningType(byContent);
  g_free(byContent);
  return content;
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
