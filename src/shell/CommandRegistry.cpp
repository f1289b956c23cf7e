#include "shell/CommandRegistry.h"

namespace kst {

CommandRegistry::CommandRegistry() : table_(std::make_shared<Table>()) {}

Subscription CommandRegistry::Register(CommandId id, Handler handler) {
  const unsigned generation = ++table_->generation;
  table_->entries[id] = Entry{std::move(handler), generation};
  changed_.Notify(id, true);
  // A registration outliving the registry does nothing; one replaced by a later one leaves it be.
  return Subscription([weak = std::weak_ptr<Table>(table_), id, generation, this] {
    auto table = weak.lock();
    if (!table) return;
    auto it = table->entries.find(id);
    if (it == table->entries.end() || it->second.generation != generation) return;
    table->entries.erase(it);
    changed_.Notify(id, false);
  });
}

bool CommandRegistry::Has(CommandId id) const { return table_->entries.count(id) > 0; }

bool CommandRegistry::Run(CommandId id) {
  auto it = table_->entries.find(id);
  if (it == table_->entries.end()) return false;
  Handler handler = it->second.handler;  // the handler may replace or end its own registration
  handler();
  return true;
}

}  // namespace kst
