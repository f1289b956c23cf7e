/*
 * Keeps the session file up to date by turning every tab change and page load into an enabled save
 * timer, whose tick saves the current tabs through the store. Start loads the last session, sets
 * the running marker and decides whether a reopen is owed. OnWindowReady carries out that reopen
 * once, and RestorePrevious does the same on command. Finish stops the timer, saves a last time
 * and clears the marker, so only a run that reaches Finish leaves no marker behind.
 */
#include "session/SessionKeeper.h"

#include <algorithm>
#include <utility>

#include "core/StepRunner.h"

namespace kst {

namespace {

// "http://a/" and "http://a" name the same start page.
std::string Comparable(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

// A tab with no address or with about:blank counts as nothing to reopen.
bool IsBlank(const std::string& address) { return address.empty() || address == "about:blank"; }

bool AnythingToReopen(const Session& session) {
  for (const std::string& address : session.addresses)
    if (!IsBlank(address)) return true;
  return false;
}

}  // namespace

SessionKeeper::SessionKeeper(SessionParts parts, BrowserState& state, SessionStore store)
    : p_(parts), state_(state), store_(std::move(store)) {
  observing_ = state_.tabs.AddObserver(*this);
}

void SessionKeeper::RegisterCommands(CommandRegistry& registry) {
  command_ = registry.Register(CommandId::RestoreSession, [this] { RestorePrevious(); });
}

Session SessionKeeper::Current() {
  Session session;
  const TabModel& model = state_.tabs;
  // Tab positions are 1-based; TabModel::ViewOf maps each one to its slot in views.
  for (int p = 1; p <= model.Count(); ++p) session.addresses.push_back(p_.views[TabModel::ViewOf(p)].LocationURL());
  // The 1-based position becomes a 0-based index, and a position of 0 or less gives 0. An index
  // past the tabs also falls back to 0, so the session stays readable.
  session.selected = std::max(0, model.SelectedPosition() - 1);
  if (session.selected >= static_cast<int>(session.addresses.size())) session.selected = 0;
  return session;
}

void SessionKeeper::Start() {
  const bool endedBadly = store_.RunningMarkerPresent();
  Result<Session> last = store_.Load();
  if (last) {
    previous_ = *last;
  } else {
    p_.log.LogError(last.failure().description + kOriginSession);
    previous_ = {};
  }
  if (Status marked = store_.MarkRunning(); !marked.ok())
    p_.log.LogError(marked.failure().description + kOriginSession);
  // keeping_ is set before Changed, so this first call enables the timer and the new run is saved
  // soon.
  keeping_ = true;
  reopenPending_ = endedBadly && AnythingToReopen(previous_);
  Changed();
}

void SessionKeeper::OnWindowReady() {
  // std::exchange clears the flag, so the reopen happens at most once.
  if (!std::exchange(reopenPending_, false)) return;
  Reopen(previous_);
  p_.notice.Show(kSessionRestoredText);
}

void SessionKeeper::Finish() {
  if (!keeping_) return;
  keeping_ = false;
  p_.saveTimer.SetEnabled(false);
  if (Status saved = store_.Save(Current()); !saved.ok()) p_.log.LogError(saved.failure().description + kOriginSession);
  store_.ClearRunning();
}

void SessionKeeper::RestorePrevious() {
  if (!AnythingToReopen(previous_)) {
    p_.notice.Show(kNoPreviousSessionText);
    return;
  }
  Reopen(previous_);
  p_.notice.Show(kPreviousSessionReopenedText);
}

void SessionKeeper::Reopen(const Session& session) {
  StepRunner run;
  TabModel& model = state_.tabs;
  // The first tab keeps the page the start-up loaded; a saved first tab that showed that same
  // page is that tab, any other one opens beside it.
  const std::string first = Comparable(p_.views[0].LocationURL());
  // Holds the final position of each saved tab, or -1 for a blank one. A tab left out by the
  // kMaxTabs limit gets no entry, so a selection past it is ignored.
  std::vector<int> positions;
  for (std::size_t i = 0; i < session.addresses.size(); ++i) {
    const std::string& address = session.addresses[i];
    if (i == 0 && model.Count() == 1 &&
        (Comparable(address) == first || Comparable(address) == Comparable(state_.StartPage.value_or("")))) {
      positions.push_back(1);
      continue;
    }
    if (model.Count() >= kMaxTabs) break;
    if (IsBlank(address)) {  // an empty tab is nothing to bring back
      positions.push_back(-1);
      continue;
    }
    run.Step([&] { p_.tabCommands.OpenAddress(address); });
    // The new tab's position is taken as the tab count after the open.
    positions.push_back(model.Count());
  }
  const auto chosen = static_cast<std::size_t>(session.selected);
  // With tabs "a", "about:blank", "b", selected 2 and a first tab not matching "a", positions
  // become [2, -1, 3], and position 3 is selected. Selecting 1 would find -1 and leave the
  // selection as it is.
  if (chosen < positions.size() && positions[chosen] > 0) {
    const int position = positions[chosen];
    run.Step([&] { return p_.tabs.SelectTab(position); });
    // The view is activated as well only when the selection left a different view active.
    if (model.ActiveIndex() != TabModel::ViewOf(position))
      run.Step([&] { return p_.tabs.ActivateView(TabModel::ViewOf(position)); });
  }
  // Failures from the opens and the selection are logged together.
  p_.log.Report(run, kOriginSession);
  Changed();
}

void SessionKeeper::Changed() {
  // Only a timer that is off gets enabled. While a tick is pending, further changes wait for that
  // same save.
  if (keeping_ && !p_.saveTimer.Enabled()) p_.saveTimer.SetEnabled(true);
}

void SessionKeeper::OnTimer() {
  // The timer is disabled first, so each enabling gives one save; the next change enables it
  // again.
  p_.saveTimer.SetEnabled(false);
  if (!keeping_) return;
  if (Status saved = store_.Save(Current()); !saved.ok()) p_.log.LogError(saved.failure().description + kOriginSession);
}

void SessionKeeper::OnPageChanged(int) { Changed(); }

}  // namespace kst
