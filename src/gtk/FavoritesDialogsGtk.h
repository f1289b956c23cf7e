// The add-favorite and organize-favorites dialogs on GTK.
#pragma once

#include <gtkmm.h>

#include <functional>

#include "contracts/FavoritesViews.h"

namespace kst {

// Builds and runs each favorites dialog per call. It asks parent_ for the owner window at each
// call; an empty function or a null result leaves the dialog without an owner.
class FavoritesDialogsGtk final : public FavoritesDialogs {
 public:
  explicit FavoritesDialogsGtk(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}
  std::optional<NewFavorite> AskNewFavorite(const std::string& title, const std::string& address,
                                            const std::vector<std::string>& folders) override;
  void Organize(FavoritesOrganizing& organizer) override;

 private:
  std::function<Gtk::Window*()> parent_;
};

}  // namespace kst
