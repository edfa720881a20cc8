#pragma once
// The few values drawing uses over and over (fonts, pens), made once and kept in a ring: the value
// found last is tried first, and once the ring is full a new value takes the place of the oldest.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kemlog::platform::common {

template <class Key, class Value, size_t Capacity>
class RecentCache {
 public:
  static_assert(Capacity > 0);
  RecentCache() { entries_.reserve(Capacity); }

  // The value kept for `key`, or null; valid until the next Add.
  const Value* Find(const Key& key) {
    if (last_ < entries_.size() && entries_[last_].first == key) return &entries_[last_].second;
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (found == entries_.end()) return nullptr;
    last_ = static_cast<size_t>(found - entries_.begin());
    return &found->second;
  }

  // Keeps `value` for `key`, which is not kept yet; valid until the next Add.
  const Value& Add(const Key& key, Value value) {
    if (entries_.size() < Capacity) {
      last_ = entries_.size();
      entries_.emplace_back(key, std::move(value));
    } else {
      last_ = next_;
      next_ = (next_ + 1) % Capacity;
      entries_[last_] = {key, std::move(value)};
    }
    return entries_[last_].second;
  }

  // The value for `key`, made by `make()` when it is not kept.
  template <class Make>
  const Value& Get(const Key& key, Make&& make) {
    if (const Value* kept = Find(key)) return *kept;
    return Add(key, make());
  }

  size_t Count() const { return entries_.size(); }

 private:
  std::vector<std::pair<Key, Value>> entries_;  // at most Capacity
  size_t last_ = 0;                             // the entry found last, tried first
  size_t next_ = 0;                             // the entry replaced next once full
};

}  // namespace kemlog::platform::common
