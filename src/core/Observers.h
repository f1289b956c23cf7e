// A list of callbacks whose registrations end with their owner: a Subscription unregisters itself
// when it is destroyed, so no callback runs after the object that registered it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace kst {

// Ends one registration when destroyed (or on Reset). Movable, not copyable.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }
  void Reset() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// Callbacks called in registration order. A callback may subscribe or unsubscribe others, or
// itself, while the list is being notified: the ones removed meanwhile are not called.
template <class... Args>
class Observers {
 public:
  using Callback = std::function<void(Args...)>;

  Observers() : list_(std::make_shared<List>()) {}
  Observers(const Observers&) = delete;
  Observers& operator=(const Observers&) = delete;

  [[nodiscard]] Subscription Add(Callback callback) {
    const std::uint64_t id = list_->next++;
    list_->callbacks.emplace(id, std::move(callback));
    // The subscription may outlive the list: it holds it weakly.
    return Subscription([weak = std::weak_ptr<List>(list_), id] {
      if (auto list = weak.lock()) list->callbacks.erase(id);
    });
  }

  void Notify(Args... args) const {
    auto list = list_;  // kept alive even if the owner goes during a callback
    std::uint64_t id = 0;
    for (;;) {
      auto it = list->callbacks.lower_bound(id);
      if (it == list->callbacks.end()) return;
      id = it->first + 1;
      auto callback = it->second;  // a copy: the entry may be erased while it runs
      callback(args...);
    }
  }

  std::size_t size() const { return list_->callbacks.size(); }

 private:
  struct List {
    std::map<std::uint64_t, Callback> callbacks;
    std::uint64_t next = 0;
  };
  std::shared_ptr<List> list_;
};

}  // namespace kst
