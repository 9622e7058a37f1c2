#pragma once
// ListPlace: where a component sits in a list of the live ones of its kind
// (renderers, particle systems), so that joining and leaving cost the same
// however long the list is. A copy of the component starts out of the list.

#include <cstddef>
#include <vector>

namespace engine {

class ListPlace {
 public:
  ListPlace() = default;
  ListPlace(const ListPlace&) {}
  ListPlace& operator=(const ListPlace&) { return *this; }

  bool listed() const { return _index >= 0; }

  template <class T>
  void Join(std::vector<T*>& list, T* self) {
    if (listed()) return;
    _index = static_cast<int>(list.size());
    list.push_back(self);
  }
  // The last one takes the leaver's place; `placeOf` finds a member's ListPlace.
  template <class T, class PlaceOf>
  void Leave(std::vector<T*>& list, PlaceOf placeOf) {
    if (!listed()) return;
    const size_t at = static_cast<size_t>(_index);
    list[at] = list.back();
    placeOf(*list[at])._index = static_cast<int>(at);
    list.pop_back();
    _index = -1;
  }

 private:
  int _index = -1;
};

}  // namespace engine
