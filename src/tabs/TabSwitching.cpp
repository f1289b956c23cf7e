/*
 * Moves the tab selection by key, either a step forward or back with wrapping, or straight to a
 * numbered position. Every change goes through TabSet::OnTabClicked, so it behaves like a click on
 * the tab.
 */
#include "tabs/TabSwitching.h"

namespace kst {

int TabSwitching::Step(int selected, int count, int delta) {
  // With no tabs, the current selection is returned unchanged.
  if (count < 1) return selected;
  // Adding count before the second modulo removes C++'s negative remainder: with count 4, selected
  // 1 and delta -1, the steps give -1, then 3, then position 4; with selected 4 and delta 1 the
  // result is position 1.
  return ((selected - 1 + delta) % count + count) % count + 1;
}

void TabSwitching::Next() { Select(Step(tabs_.model().SelectedPosition(), tabs_.Count(), 1)); }

void TabSwitching::Previous() { Select(Step(tabs_.model().SelectedPosition(), tabs_.Count(), -1)); }

void TabSwitching::Select(int position) {
  // Out-of-range positions and the tab already selected are ignored.
  if (position < 1 || position > tabs_.Count() || position == tabs_.model().SelectedPosition()) return;
  tabs_.OnTabClicked(position);
}

void TabSwitching::SelectLast() { Select(tabs_.Count()); }

void TabSwitching::RegisterCommands(CommandRegistry& registry) {
  registrations_.push_back(registry.Register(CommandId::NextTab, [this] { Next(); }));
  registrations_.push_back(registry.Register(CommandId::PreviousTab, [this] { Previous(); }));
  const CommandId numbered[] = {CommandId::SelectTab1, CommandId::SelectTab2, CommandId::SelectTab3,
                                CommandId::SelectTab4, CommandId::SelectTab5, CommandId::SelectTab6,
                                CommandId::SelectTab7, CommandId::SelectTab8};
  // The eight numbered commands map to positions 1 to 8.
  for (int i = 0; i < 8; ++i)
    registrations_.push_back(registry.Register(numbered[i], [this, position = i + 1] { Select(position); }));
  registrations_.push_back(registry.Register(CommandId::SelectLastTab, [this] { SelectLast(); }));
}

}  // namespace kst
