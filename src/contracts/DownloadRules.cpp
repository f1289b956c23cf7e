/*
 * Decides whether a download is saved, refused or asked about, and remembers for each view which
 * navigations the person started. DecideDownload checks the person's own action first, then a
 * subframe's response, then the site's answer. PersonNavigations keeps bounded lists that drop the
 * oldest entry first: one holds navigations with their standing, the other holds addresses whose
 * download start is expected once. ProgramLoad arms a one-time match so that the program's own
 * load counts as the person's, and MainRedirected carries that standing through redirects until
 * MainSettled.
 */
#include "contracts/DownloadRules.h"

#include <algorithm>
#include <utility>

namespace kst {

namespace {

// Enough for every navigation of a page in flight at once; older ones have had their answer.
constexpr std::size_t kRemembered = 64;
constexpr std::size_t kExpected = 16;

}  // namespace

DownloadVerdict DecideDownload(const DownloadAttempt& attempt) {
  // The person's own action wins over everything else, even over a subframe's response or a
  // blocked site.
  if (attempt.byPerson) return DownloadVerdict::Save;
  if (attempt.subframeResponse) return DownloadVerdict::Refuse;
  switch (attempt.answer) {
    case SiteAnswer::Allowed:
      return DownloadVerdict::Save;
    case SiteAnswer::Blocked:
      return DownloadVerdict::Refuse;
    case SiteAnswer::None:
      break;
  }
  return DownloadVerdict::Ask;
}

void PersonNavigations::ProgramLoad(std::vector<std::string> addresses) { programLoad_ = std::move(addresses); }

void PersonNavigations::Navigation(const std::string& address, bool gesture, bool redirect) {
  bool byPerson = gesture;
  // The program's load is the first navigation to its address that is not a redirect of another.
  if (!redirect && !programLoad_.empty() &&
      std::find(programLoad_.begin(), programLoad_.end(), address) != programLoad_.end()) {
    // Clearing the list makes the match one-time, so a later navigation to the same address counts
    // only if it comes with a gesture.
    programLoad_.clear();
    mainByPerson_ = true;
    byPerson = true;
  }
  Note(address, byPerson);
}

void PersonNavigations::MainRedirected(const std::string& address) {
  if (mainByPerson_) Note(address, true);
}

bool PersonNavigations::ByPerson(const std::string& address) const {
  for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
    if (it->address == address) return it->byPerson;
  return false;
}

void PersonNavigations::Note(const std::string& address, bool byPerson) {
  if (seen_.size() >= kRemembered) seen_.erase(seen_.begin());
  seen_.push_back({address, byPerson});
}

void PersonNavigations::Expect(const std::string& address) {
  if (expected_.size() >= kExpected) expected_.erase(expected_.begin());
  expected_.push_back(address);
}

bool PersonNavigations::TakeExpected(const std::string& address) {
  auto it = std::find(expected_.begin(), expected_.end(), address);
  if (it == expected_.end()) return false;
  expected_.erase(it);
  return true;
}

SiteAnswer SiteAnswers::For(const std::string& host) const {
  auto it = answers_.find(host);
  return it == answers_.end() ? SiteAnswer::None : it->second;
}

}  // namespace kst
