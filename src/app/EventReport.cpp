#include "app/EventReport.h"

namespace kst {

namespace {

std::string TitleOf(GtkWindow* window) {
  const char* title = gtk_window_get_title(window);
  return title ? title : "";
}

// A line written once the program is back in its outermost loop with nothing more urgent to do: what
// the event set off (a handler run from an idle, with the nested loops of its document reads) is over.
struct Settling {
  std::shared_ptr<EventFile> file;
  std::string kind, text;
};

gboolean WriteWhenSettled(gpointer data) {
  auto* s = static_cast<Settling*>(data);
  if (g_main_depth() > 1) {
    // Inside a handler's nested loop: try again once it has returned.
    g_timeout_add_full(G_PRIORITY_LOW, 10, WriteWhenSettled, data, nullptr);
    return G_SOURCE_REMOVE;
  }
  s->file->Write(s->kind, s->text);
  delete s;
  return G_SOURCE_REMOVE;
}

void WriteWhenSettled(std::shared_ptr<EventFile> file, std::string kind, std::string text) {
  g_idle_add_full(G_PRIORITY_LOW, WriteWhenSettled, new Settling{std::move(file), std::move(kind), std::move(text)},
                  nullptr);
}

GtkWindow* ToplevelWindow(const GValue* instance) {
  auto* object = G_VALUE_HOLDS_OBJECT(instance) ? static_cast<GObject*>(g_value_get_object(instance)) : nullptr;
  if (!object || !GTK_IS_WINDOW(object)) return nullptr;
  return GTK_WINDOW(object);
}

}  // namespace

EventReport::EventReport(std::shared_ptr<EventFile> file, TabModel& tabs, EventRouter& router)
    : file_(std::move(file)) {
  tabs_ = tabs.AddObserver(*this);
  loads_ = router.OnDocumentComplete([this](int index, const std::string& address) {
    file_->Write("load", std::to_string(index + 1) + " " + address);
  });
  // Every window of the program, whoever made it: the hooks see each one as it is shown.
  mapSignal_ = g_signal_lookup("map", GTK_TYPE_WIDGET);
  unmapSignal_ = g_signal_lookup("unmap", GTK_TYPE_WIDGET);
  focusSignal_ = g_signal_lookup("focus-in-event", GTK_TYPE_WIDGET);
  mapHook_ = g_signal_add_emission_hook(mapSignal_, 0, OnMapOrUnmap, this, nullptr);
  unmapHook_ = g_signal_add_emission_hook(unmapSignal_, 0, OnMapOrUnmap, this, nullptr);
  focusHook_ = g_signal_add_emission_hook(focusSignal_, 0, OnFocusIn, this, nullptr);
}

EventReport::~EventReport() {
  g_signal_remove_emission_hook(mapSignal_, mapHook_);
  g_signal_remove_emission_hook(unmapSignal_, unmapHook_);
  g_signal_remove_emission_hook(focusSignal_, focusHook_);
}

void EventReport::TabAppended(int position) { file_->Write("tab-added", std::to_string(position)); }
void EventReport::TabRemoved(int position) { file_->Write("tab-removed", std::to_string(position)); }
void EventReport::CaptionChanged(int position, const std::string& caption) {
  file_->Write("tab-caption", std::to_string(position) + " " + caption);
}
void EventReport::SelectionChanged(int position) { file_->Write("tab-selected", std::to_string(position)); }
void EventReport::WindowCaptionChanged(const std::string& caption) { file_->Write("caption", caption); }

gboolean EventReport::OnMapOrUnmap(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer self) {
  auto* report = static_cast<EventReport*>(self);
  GtkWindow* window = count > 0 ? ToplevelWindow(&values[0]) : nullptr;
  if (!window) return TRUE;
  const bool shown = hint->signal_id == report->mapSignal_;
  if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP) {
    // Of the pop-up windows only menus: tooltips come and go with the pointer.
    if (shown && GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(window)))) report->file_->Write("menu-shown");
    return TRUE;
  }
  report->file_->Write(shown ? "shown" : "hidden", TitleOf(window));
  return TRUE;
}

gboolean EventReport::OnFocusIn(GSignalInvocationHint*, guint count, const GValue* values, gpointer self) {
  auto* report = static_cast<EventReport*>(self);
  if (GtkWindow* window = count > 0 ? ToplevelWindow(&values[0]) : nullptr)
    WriteWhenSettled(report->file_, "active", TitleOf(window));
  return TRUE;
}

}  // namespace kst
