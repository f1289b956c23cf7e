// Who runs each command: the feature that owns a command registers its handler under the command's
// id and keeps the registration for as long as it can run it. The window dispatches by id; an item
// whose command has no handler is shown insensitive.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "shell/MenuTable.h"
#include "core/Observers.h"

namespace kst {

class CommandRegistry {
 public:
  using Handler = std::function<void()>;

  CommandRegistry();
  CommandRegistry(const CommandRegistry&) = delete;
  CommandRegistry& operator=(const CommandRegistry&) = delete;

  // One handler per id: registering again replaces the handler (and ends the older registration's
  // hold on the id). The handler goes when the returned registration is destroyed.
  [[nodiscard]] Subscription Register(CommandId id, Handler handler);

  bool Has(CommandId id) const;
  // Runs the handler; false when the command has none.
  bool Run(CommandId id);

  // Told of every id that gains or loses its handler.
  [[nodiscard]] Subscription OnHandlerChanged(std::function<void(CommandId, bool has)> callback) {
    return changed_.Add(std::move(callback));
  }

 private:
  struct Entry {
    Handler handler;
    unsigned generation = 0;
  };
  struct Table {
    std::map<CommandId, Entry> entries;
    unsigned generation = 0;
  };
  std::shared_ptr<Table> table_;
  Observers<CommandId, bool> changed_;
};

}  // namespace kst
