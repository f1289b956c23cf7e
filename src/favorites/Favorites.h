// The favorites tree and its commands: the fill from the favorites folder, a click on a node, and
// adding or organizing favorites through the program's own dialogs.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "contracts/Dialogs.h"
#include "contracts/FavoritesViews.h"
#include "contracts/WebView.h"

namespace kst {

inline constexpr const char* kFavoritesFatalTitle = "ZidAdur Error";
inline constexpr const char* kFavoritesFatalText =
    " Could not locate favorites folder! This program requires a favorites folder it can create in your home "
    "folder. Program will shutdown now!";

class Favorites {
 public:
  // locate: the favorites folder, or empty when there is none (RutaFavoritos). endProgram ends the
  // process at once.
  Favorites(FavoritesTreeView& tree, FavoritesDialogs& dialogs, WebViewSet& views, BrowserState& state,
            MessageBox& messages, std::function<std::filesystem::path()> locate, std::function<void()> endProgram);

  // Registers "&Agregar a Favoritos..." and "&Organizar Favoritos...".
  void RegisterCommands(CommandRegistry& registry);

  // Rebuilds the tree from the folder (CargarFavoritos); no folder: the fatal message, then the end.
  void Fill();
  // A click on the node at this index of the tree last shown: a shortcut opens in the active tab.
  void OnNodeClick(int node);
  // "&Agregar a Favoritos...": the active page's title and address into a new shortcut file, then
  // a fill.
  void AddFavorite();
  // "&Organizar Favoritos...": the organize dialog, then a fill.
  void OrganizeFavorites();

  const FavoritesTree& tree() const { return tree_; }

 private:
  FavoritesTreeView& view_;
  FavoritesDialogs& dialogs_;
  WebViewSet& views_;
  BrowserState& state_;
  MessageBox& messages_;
  std::function<std::filesystem::path()> locate_;
  std::function<void()> endProgram_;
  FavoritesTree tree_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
