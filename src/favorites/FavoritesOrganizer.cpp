/*
 * Edits the favorites folder for the person: it lists entries, makes folders, renames, moves,
 * removes, adds shortcut files and imports an exported bookmarks page. Each entry is named by text
 * relative to the root, with parts separated by '/'. Before anything is touched, that text goes
 * through Resolve, which rejects bad parts and any target whose folder, with links followed, falls
 * outside the root. Typed names go through SafeEntryName and addresses through ShortcutAddress
 * before a file is written. Every refusal or file system error comes back as a Failure with source
 * "Favoritos" and a Spanish description.
 */
#include "favorites/FavoritesOrganizer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/Cp1252.h"
#include "core/LowerCase.h"
#include "favorites/FavoritesFolder.h"

namespace kst {

namespace {

constexpr const char* kSource = "Favoritos";

// Names or paths the organizer will not take are reported as a bad file name.
Failure Refused(std::string what) { return MakeFailure(err::kBadFileName, std::move(what), kSource); }

// Permission denied is told apart; any other file system error becomes a path access failure
// carrying the system's message.
Failure FromError(const std::error_code& ec) {
  return MakeFailure(ec == std::errc::permission_denied ? err::kPermissionDenied : err::kPathAccess, ec.message(),
                     kSource);
}

// Names that differ only in case compare equal here, so std::sort may leave them in either order.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  });
}

// symlink_status counts a dangling link as taken. A path whose status cannot be read comes back as
// type none rather than not_found, so it also counts as taken.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// "name", "name (2)", "name (3)"... the first that is free in the folder.
std::filesystem::path FreeName(const std::filesystem::path& dir, const std::string& name, const std::string& suffix) {
  std::filesystem::path p = dir / (name + suffix);
  // With "Notas.url" and "Notas (2).url" present, the loop gives "Notas (3).url".
  for (int n = 2; Exists(p); ++n) p = dir / (name + " (" + std::to_string(n) + ")" + suffix);
  return p;
}

// The character references an exported file uses in names and addresses.
std::string DecodeEntities(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const auto semi = s.find(';', i);
    // A '&' with no ';' within the next 10 characters stays as text; "&#x10FFFF;" is just inside
    // that reach.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    std::string_view ent = s.substr(i + 1, semi - i - 1);
    long cp = -1;
    if (ent == "amp")
      cp = '&';
    else if (ent == "lt")
      cp = '<';
    else if (ent == "gt")
      cp = '>';
    else if (ent == "quot")
      cp = '"';
    else if (ent == "apos")
      cp = '\'';
    else if (ent == "nbsp")
      cp = 0xA0;
    else if (ent.size() > 1 && ent[0] == '#') {
      try {
        // "&#x41;" and "&#65;" both give 'A'. stol reads digits as far as they go, and throws when
        // there are none, which leaves the reference as text.
        cp = (ent[1] == 'x' || ent[1] == 'X') ? std::stol(std::string(ent.substr(2)), nullptr, 16)
                                              : std::stol(std::string(ent.substr(1)));
      } catch (...) {
        cp = -1;
      }
      // Zero, values past Unicode and surrogate halves cannot be written as UTF-8 and are
      // rejected.
      if (cp <= 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = -1;
    }
    // An unknown or rejected reference keeps its '&' literally, and the scan goes on from the next
    // character.
    if (cp < 0) {
      out += s[i];
      continue;
    }
    cp1252::AppendUtf8(out, static_cast<char32_t>(cp));
    // Set to the ';', so the loop's ++i resumes just after the reference.
    i = semi;
  }
  return out;
}

// The text between a start tag's end and the matching end tag, without inner tags.
std::string InnerText(const std::string& html, std::size_t from, const std::string& lowerHtml, const char* endTag,
                      std::size_t& after) {
  const auto gt = html.find('>', from);
  if (gt == std::string::npos) {
    after = html.size();
    return {};
  }
  // The end tag is sought in the lowered copy so any case matches, which means endTag must be
  // given in lower case. Without an end tag the text runs to the end of the page.
  auto end = lowerHtml.find(endTag, gt + 1);
  if (end == std::string::npos) end = html.size();
  after = end;
  std::string raw;
  bool inTag = false;
  // Markup inside is dropped: "<b>Noticias</b>" gives "Noticias".
  for (std::size_t i = gt + 1; i < end; ++i) {
    if (html[i] == '<')
      inTag = true;
    else if (html[i] == '>')
      inTag = false;
    else if (!inTag)
      raw += html[i];
  }
  return DecodeEntities(raw);
}

// Looks for name= in the lowered copy, accepting it only before the tag's '>'. The value is then
// cut from the original so its case is kept: up to the matching quote, or unquoted up to a blank
// or '>'.
std::string Attribute(const std::string& html, const std::string& lowerHtml, std::size_t tagStart, const char* name) {
  const auto gt = html.find('>', tagStart);
  const std::string key = std::string(name) + "=";
  auto at = lowerHtml.find(key, tagStart);
  if (at == std::string::npos || at > gt) return {};
  at += key.size();
  if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
    const char q = html[at];
    const auto close = html.find(q, at + 1);
    if (close == std::string::npos) return {};
    return DecodeEntities(std::string_view(html).substr(at + 1, close - at - 1));
  }
  auto stop = html.find_first_of(" \t\r\n>", at);
  if (stop == std::string::npos) stop = html.size();
  return DecodeEntities(std::string_view(html).substr(at, stop - at));
}

}  // namespace

FavoritesOrganizer::FavoritesOrganizer(std::filesystem::path root) : root_(std::move(root)) {}

// Example: "Noticias/Diario.url" gives root/Noticias/Diario.url. An empty text gives the root
// itself. An empty part such as a trailing '/', or "." or "..", is refused.
Result<std::filesystem::path> FavoritesOrganizer::Resolve(const std::string& relative, Use use) const {
  std::filesystem::path p = root_;
  std::size_t start = 0;
  while (start <= relative.size() && !relative.empty()) {
    auto slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    const std::string part = relative.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return Refused("La ruta no está dentro de Favoritos");
    p /= part;
    start = slash + 1;
  }
  // The folder holding the entry must lie inside the favorites folder, even through links.
  std::error_code ec;
  const auto root = std::filesystem::canonical(root_, ec);
  if (ec) return FromError(ec);
  // WriteInto checks the folder itself, because things are written into it. Change checks only the
  // entry's parent, so an entry that is itself a link can still be renamed, moved or removed.
  // weakly_canonical lets the last parts be missing.
  const auto parent =
      std::filesystem::weakly_canonical(use == Use::WriteInto || relative.empty() ? p : p.parent_path(), ec);
  if (ec) return FromError(ec);
  // Compared part by part: with root /h/F, /h/F/a passes while /h/F2 and /h/G fail.
  auto [r, q] = std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
  if (r != root.end()) return Refused("La ruta no está dentro de Favoritos");
  return p;
}

// Within each folder, subfolders come first, each followed at once by its own contents, and then
// its shortcuts. That is the reverse of the tree, which puts shortcuts first. Depth is 0 at the
// root.
std::vector<FavoritesOrganizer::Entry> FavoritesOrganizer::Entries() const {
  std::vector<Entry> out;
  std::vector<std::filesystem::path> walked;
  // Depth first; a folder met again through a link is listed but not entered.
  auto walk = [&](auto& self, const std::filesystem::path& dir, const std::string& rel, int depth) -> void {
    std::error_code ec;
    auto canon = std::filesystem::canonical(dir, ec);
    // A folder whose real path cannot be found keeps the entry its parent gave it, but its
    // contents are not listed.
    if (ec || std::find(walked.begin(), walked.end(), canon) != walked.end()) return;
    walked.push_back(canon);
    std::vector<std::string> folders, files;
    // A listing error ends that folder's listing and keeps what was read. is_directory follows
    // links, so a link to a folder lists as a folder.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code e2;
      if (it->is_directory(e2))
        folders.push_back(name);
      else if (ShortcutStem(name))
        files.push_back(name);
    }
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    for (const auto& f : folders) {
      const std::string path = rel.empty() ? f : rel + "/" + f;
      out.push_back(Entry{path, f, true, depth});
      self(self, dir / f, path, depth + 1);
    }
    for (const auto& f : files) out.push_back(Entry{rel.empty() ? f : rel + "/" + f, *ShortcutStem(f), false, depth});
  };
  walk(walk, root_, "", 0);
  return out;
}

std::vector<std::string> FavoritesOrganizer::Folders() const {
  // The empty path stands for the root itself and always comes first, followed by every folder in
  // Entries order.
  std::vector<std::string> out{""};
  for (const auto& e : Entries())
    if (e.folder) out.push_back(e.path);
  return out;
}

Status FavoritesOrganizer::NewFolder(const std::string& parent, const std::string& typedName) {
  auto name = SafeEntryName(typedName);
  if (!name) return Refused("El nombre no es válido");
  auto dir = Resolve(parent, Use::WriteInto);
  if (!dir) return dir.failure();
  const auto p = *dir / *name;
  // An existing entry of that name, file or folder, is refused rather than numbered.
  if (Exists(p)) return MakeFailure(err::kPathAccess, "Ya existe una entrada con ese nombre", kSource);
  std::error_code ec;
  std::filesystem::create_directory(p, ec);
  if (ec) return FromError(ec);
  return {};
}

Status FavoritesOrganizer::Rename(const std::string& entry, const std::string& typedName) {
  if (entry.empty()) return Refused("No se puede cambiar el nombre de la carpeta de Favoritos");
  auto name = SafeEntryName(typedName);
  if (!name) return Refused("El nombre no es válido");
  auto from = Resolve(entry, Use::Change);
  if (!from) return from.failure();
  std::error_code ec;
  // symlink_status does not follow links, so a link is renamed as a shortcut and its new name gets
  // the ".url" extension.
  const bool folder = std::filesystem::is_directory(std::filesystem::symlink_status(*from, ec));
  const auto to = from->parent_path() / (folder ? *name : *name + kShortcutExtension);
  // The same name again is a success that changes nothing.
  if (to == *from) return {};
  if (Exists(to)) return MakeFailure(err::kPathAccess, "Ya existe una entrada con ese nombre", kSource);
  std::filesystem::rename(*from, to, ec);
  if (ec) return FromError(ec);
  return {};
}

Status FavoritesOrganizer::MoveTo(const std::string& entry, const std::string& folder) {
  if (entry.empty()) return Refused("No se puede mover la carpeta de Favoritos");
  auto from = Resolve(entry, Use::Change);
  if (!from) return from.failure();
  auto dir = Resolve(folder, Use::WriteInto);
  if (!dir) return dir.failure();
  // A folder cannot go inside itself.
  if (folder == entry || folder.starts_with(entry + "/")) return Refused("Una carpeta no puede ir dentro de sí misma");
  // The entry keeps its file name in the new folder.
  const auto to = *dir / from->filename();
  if (to == *from) return {};
  if (Exists(to)) return MakeFailure(err::kPathAccess, "Ya existe una entrada con ese nombre en la carpeta", kSource);
  std::error_code ec;
  std::filesystem::rename(*from, to, ec);
  if (ec) return FromError(ec);
  return {};
}

Status FavoritesOrganizer::Remove(const std::string& entry) {
  if (entry.empty()) return Refused("No se puede eliminar la carpeta de Favoritos");
  auto p = Resolve(entry, Use::Change);
  if (!p) return p.failure();
  std::error_code ec;
  std::filesystem::remove_all(*p, ec);  // removes a link itself, never what it points to
  if (ec) return FromError(ec);
  return {};
}

Status FavoritesOrganizer::AddShortcut(const std::string& folder, const std::string& typedName,
                                       const std::string& address) {
  auto name = SafeEntryName(typedName);
  if (!name) return Refused("El nombre no es válido");
  // Only what reads back as written goes into the file.
  const auto url = ShortcutAddress(address);
  if (!url) return MakeFailure(err::kBadFileName, kAddressTooLongText, kSource);
  auto dir = Resolve(folder, Use::WriteInto);
  if (!dir) return dir.failure();
  const auto p = *dir / (*name + kShortcutExtension);
  if (Exists(p)) return MakeFailure(err::kPathAccess, "Ya existe un favorito con ese nombre", kSource);
  // A failed write removes the file, so no half-written shortcut is left to hold the name.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << ShortcutFileText(*url);
  out.close();
  if (!out) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
    return MakeFailure(err::kPathAccess, "No se pudo escribir el favorito", kSource);
  }
  return {};
}

Result<FavoritesOrganizer::ImportReport> FavoritesOrganizer::Import(const std::filesystem::path& bookmarksFile,
                                                                    const std::string& folder) {
  // The target folder is checked before the bookmarks file is opened.
  auto base = Resolve(folder, Use::WriteInto);
  if (!base) return base.failure();
  std::ifstream in(bookmarksFile, std::ios::binary);
  if (!in) return MakeFailure(err::kFileNotFound, "No se puede abrir el archivo de marcadores", kSource);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string html = ss.str();
  // Tags are matched in this lowered copy, and names and addresses are taken from the original at
  // the same positions.
  const std::string lower = LowerAscii(html);

  ImportReport report;
  std::vector<std::filesystem::path> stack{*base};
  std::optional<std::filesystem::path> pendingFolder;  // an <H3>'s folder waits for its <DL>
  std::size_t i = 0;
  while ((i = lower.find('<', i)) != std::string::npos) {
    if (lower.compare(i, 3, "<h3") == 0) {
      std::size_t after = i;
      const std::string title = InnerText(html, i, lower, "</h3", after);
      pendingFolder.reset();
      auto name = SafeEntryName(title);
      // A title that leaves no usable name still makes a folder, named "Carpeta" and numbered if
      // that is taken.
      if (!name) name = "Carpeta";
      const auto p = FreeName(stack.back(), *name, "");
      std::error_code ec;
      if (std::filesystem::create_directory(p, ec) && !ec) {
        ++report.folders;
        pendingFolder = p;
      } else {
        ++report.skipped;
      }
      i = after;
    } else if (lower.compare(i, 3, "<dl") == 0) {
      // What a folder that could not be made holds goes where the folder would have been.
      stack.push_back(pendingFolder.value_or(stack.back()));
      pendingFolder.reset();
      ++i;
    } else if (lower.compare(i, 4, "</dl") == 0) {
      // The base folder is never popped, so extra "</dl>" tags leave later entries in it.
      if (stack.size() > 1) stack.pop_back();
      ++i;
    } else if (lower.compare(i, 2, "<a") == 0 && (i + 2 < lower.size()) &&
               (lower[i + 2] == ' ' || lower[i + 2] == '\t' || lower[i + 2] == '\n' || lower[i + 2] == '\r')) {
      const std::string href = Attribute(html, lower, i, "href");
      std::size_t after = i;
      const std::string title = InnerText(html, i, lower, "</a", after);
      auto name = SafeEntryName(title);
      // A link with no usable title is named after its address.
      if (!name) name = SafeEntryName(href);
      // An address too long for a shortcut is skipped, not cut.
      const std::optional<std::string> address = ShortcutAddress(href);
      if (!address || address->empty() || !name) {
        ++report.skipped;
      } else {
        // A repeated name is numbered rather than refused, unlike in AddShortcut.
        const auto p = FreeName(stack.back(), *name, kShortcutExtension);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << ShortcutFileText(*address);
        out.close();
        if (out)
          ++report.imported;
        else
          ++report.skipped;
      }
      // Resumes at the "</a" found, which the final branch then steps over one character at a
      // time.
      i = after;
    } else {
      ++i;
    }
  }
  return report;
}

}  // namespace kst
