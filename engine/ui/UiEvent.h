#pragma once
// A list of listeners that a widget calls when something happens to it
// (a click, a value change, a drag).
//
// Listeners run in the order they were added. Invoke walks a snapshot, so a
// listener may add or remove listeners: one added during an Invoke first runs
// at the next one, one removed during an Invoke no longer runs in it.
// Copying a widget does not copy its listeners: they were added by code that
// holds on to the original.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;

  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

  /// Adds a listener; the id removes it again.
  ListenerId AddListener(Listener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = nextId_++;
    entry->listener = std::move(listener);
    entries_.push_back(entry);
    return entry->id;
  }
  /// Removes one listener (nothing when the id is not there).
  void RemoveListener(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return;
      }
  }
  /// Removes every listener.
  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  std::size_t ListenerCount() const { return entries_.size(); }

  /// Calls every listener with `args`.
  void Invoke(Args... args) const {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (!e->removed) e->listener(args...);
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener listener;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId nextId_ = 1;
};

}  // namespace engine
