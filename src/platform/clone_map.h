#pragma once
// CloneMap: during Instantiate, which original object became which copy, so
// that references inside a copied hierarchy can be pointed at the copy.

#include <unordered_map>

#include "platform/object.h"

namespace engine {

class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { _map[original] = copy; }
  // The copy of `original`, or null when it was not part of the copied tree.
  Object* Find(const Object* original) const {
    auto it = _map.find(original);
    return it == _map.end() ? nullptr : it->second;
  }
  // Points `ref` at the copy of its target when the target was copied.
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (T* target = ref.get()) {
      if (Object* copy = Find(target)) ref = dynamic_cast<T*>(copy);
    }
  }

 private:
  std::unordered_map<const Object*, Object*> _map;
};

}  // namespace engine
