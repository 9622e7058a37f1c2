#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

// One entry of the level order; also kept in the saved state.
struct LevelOrderIndex {
  static constexpr const char* kTypeName = "LevelOrderIndex";

  int32_t LevelID = 0;
  std::optional<std::string> LevelName;  // may be absent

  LevelOrderIndex() = default;
  LevelOrderIndex(int32_t levelID, std::optional<std::string> levelName)
      : LevelID(levelID), LevelName(std::move(levelName)) {}

  // The stored form lists the fields in this order.
  template <class Self, class Visitor>
  static void VisitFields(Self& self, Visitor& v) {
    v("LevelID", self.LevelID);
    v("LevelName", self.LevelName);
  }
};

// A level order that two owners can hold as one list: the level manager's order
// and the saved order are the same list after a level selection, so an order
// read back from its text form is what the next save stores. Copies of a
// LevelOrderList are the same list (a change through one shows through all);
// a list made from entries, or assigned them, is a new list of its own.
class LevelOrderList {
 public:
  using Entries = std::vector<LevelOrderIndex>;

  LevelOrderList() : _entries(std::make_shared<Entries>()) {}
  LevelOrderList(Entries entries) : _entries(std::make_shared<Entries>(std::move(entries))) {}
  LevelOrderList(std::initializer_list<LevelOrderIndex> entries) : LevelOrderList(Entries(entries)) {}
  // Sharing, never moving: a handle always holds a list.
  LevelOrderList(const LevelOrderList&) = default;
  LevelOrderList& operator=(const LevelOrderList&) = default;

  // The entries of the list, shared with every copy.
  Entries& Items() { return *_entries; }
  const Entries& Items() const { return *_entries; }
  operator const Entries&() const { return *_entries; }  // reads like the list it is
  // Whether `other` is this very list, not an equal one.
  bool IsSameList(const LevelOrderList& other) const { return _entries == other._entries; }

  size_t size() const { return _entries->size(); }
  bool empty() const { return _entries->empty(); }
  LevelOrderIndex& operator[](size_t i) { return (*_entries)[i]; }
  const LevelOrderIndex& operator[](size_t i) const { return (*_entries)[i]; }
  const LevelOrderIndex& front() const { return _entries->front(); }
  const LevelOrderIndex& back() const { return _entries->back(); }
  Entries::iterator begin() { return _entries->begin(); }
  Entries::iterator end() { return _entries->end(); }
  Entries::const_iterator begin() const { return _entries->begin(); }
  Entries::const_iterator end() const { return _entries->end(); }
  void clear() { _entries->clear(); }
  void push_back(LevelOrderIndex entry) { _entries->push_back(std::move(entry)); }
  template <class... Args>
  LevelOrderIndex& emplace_back(Args&&... args) {
    return _entries->emplace_back(std::forward<Args>(args)...);
  }

 private:
  std::shared_ptr<Entries> _entries;
};

}  // namespace game
