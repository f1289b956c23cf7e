// The bars laid over the top of the page on screen: the session brought back, the pages running
// without their sandbox. Each stays until the person closes it with "Cerrar".
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "contracts/NoticeBar.h"

namespace kst {

inline constexpr const char* kNoticeCloseCaption = "Cerrar";

class GtkNoticeBar final : public NoticeBar {
 public:
  explicit GtkNoticeBar(Gtk::MessageType type);
  GtkNoticeBar(const GtkNoticeBar&) = delete;
  GtkNoticeBar& operator=(const GtkNoticeBar&) = delete;

  Gtk::Widget& widget() { return bar_; }

  void Show(const std::string& text) override;
  void Hide() override { bar_.hide(); }
  bool Shown() const override { return bar_.get_visible(); }
  std::string Text() const override { return label_.get_text(); }

 private:
  Gtk::InfoBar bar_;
  Gtk::Label label_;
};

class GtkNotices {
 public:
  GtkNotices();
  ~GtkNotices();
  GtkNotices(const GtkNotices&) = delete;
  GtkNotices& operator=(const GtkNotices&) = delete;

  // Lays the bars over `pageArea`, across the top of the rectangle `page` gives (the page on
  // screen, in pixels of the page area), wherever that page is when the area is laid out.
  void Attach(Gtk::Overlay& pageArea, std::function<Gdk::Rectangle()> page);
  // Asks `page` no more: what it reads is going.
  void Detach();

  GtkNoticeBar& session() { return session_; }
  GtkNoticeBar& sandbox() { return sandbox_; }

 private:
  bool Place(Gtk::Widget* child, Gdk::Rectangle& allocation);
  void Update();

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  GtkNoticeBar sandbox_{Gtk::MESSAGE_WARNING};
  GtkNoticeBar session_{Gtk::MESSAGE_INFO};
  std::function<Gdk::Rectangle()> page_;
  sigc::connection placing_;
  std::vector<sigc::connection> connections_;
};

}  // namespace kst
