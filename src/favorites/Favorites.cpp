#include "favorites/Favorites.h"

#include "favorites/FavoritesFolder.h"
#include "favorites/FavoritesOrganizer.h"

namespace kst {

Favorites::Favorites(FavoritesTreeView& tree, FavoritesDialogs& dialogs, WebViewSet& views, BrowserState& state,
                     MessageBox& messages, std::function<std::filesystem::path()> locate,
                     std::function<void()> endProgram)
    : view_(tree), dialogs_(dialogs), views_(views), state_(state), messages_(messages), locate_(std::move(locate)),
      endProgram_(std::move(endProgram)) {}

void Favorites::RegisterCommands(CommandRegistry& registry) {
  registrations_.push_back(registry.Register(CommandId::AddFavorite, [this] { AddFavorite(); }));
  registrations_.push_back(registry.Register(CommandId::OrganizeFavorites, [this] { OrganizeFavorites(); }));
}

void Favorites::Fill() {
  std::filesystem::path folder;
  try {
    folder = locate_();
  } catch (...) {
    folder.clear();
  }
  if (folder.empty()) {
    // The root alone, as the tree stands when the folder is missing.
    tree_ = FavoritesTree{};
    tree_.nodes.push_back(FavoriteNode{.key = kFavoritesRootKey, .text = kFavoritesRootText, .image = kRootImage});
    view_.Show(tree_);
    messages_.Show(kFavoritesFatalText, MessageBox::Icon::Critical, kFavoritesFatalTitle);
    if (endProgram_) endProgram_();
    return;
  }
  tree_ = BuildFavoritesTree(folder);
  view_.Show(tree_);
}

void Favorites::OnNodeClick(int node) {
  if (node < 0 || node >= static_cast<int>(tree_.nodes.size())) return;
  const FavoriteNode& n = tree_.nodes[static_cast<std::size_t>(node)];
  if (!n.key.ends_with(kShortcutKeySuffix)) return;  // the root and folders open and close themselves
  const std::string address = n.tag;
  (void)views_[state_.tabs.ActiveIndex()].Navigate(address);  // errors ignored
}

void Favorites::AddFavorite() {
  const std::filesystem::path folder = locate_ ? locate_() : std::filesystem::path{};
  if (folder.empty()) return;
  WebView& view = views_[state_.tabs.ActiveIndex()];
  const std::string title = view.LocationName();
  const std::string address = view.LocationURL();
  FavoritesOrganizer organizer(folder);
  auto chosen = dialogs_.AskNewFavorite(title, address, organizer.Folders());
  if (!chosen) return;
  // The person's favorite must not vanish without a word: a name already taken or a folder that
  // cannot be written is told.
  if (Status s = organizer.AddShortcut(chosen->folder, chosen->name, chosen->address); !s.ok()) {
    messages_.Show("No se pudo agregar el favorito: " + s.failure().description, MessageBox::Icon::Exclamation);
    return;
  }
  // The pane shows the new favorite at once.
  Fill();
}

void Favorites::OrganizeFavorites() {
  const std::filesystem::path folder = locate_ ? locate_() : std::filesystem::path{};
  if (folder.empty()) return;
  FavoritesOrganizer organizer(folder);
  dialogs_.Organize(organizer);
  Fill();
}

}  // namespace kst
