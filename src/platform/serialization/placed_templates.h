#pragma once
// Templates placed in a scene: an object entry that names a "template" file
// stands for a copy of that template's object, so that the parts every level
// shares (the HUD, the managers, the player's shark) live in one file.
//
//   {"template": "templates/level/Canvas.json", "name": "Canvas",
//    "transform": {"position": [0, 0, 10]}, "active": true,
//    "overrides": {"Game/NextArea": {"NextAreaPurchaseButton": {"requiredMoney": 900}}},
//    "children": [ ...objects added under the copy's root... ]}
//
// The entry's name, tag, layer, active flag and pose keys go over the
// template's. "overrides" names objects by their path inside the template
// (without the template's root name; "" is the root) and, per component type,
// the fields to set; their values are read as the scene's own, so a reference
// in them is a path from the scene's roots. References inside the template
// (which start at its root) are moved to where the copy is placed.
//
// A template points at an object of the scene that places it through a link,
// {"link": "Target"} (or {"link": "Target", "component": "Animator"}) where a
// reference goes; the placing entry names the object, "links": {"Target":
// "Shark"}, by its path from the roots of the placing file. A link nobody
// names is nothing (null), as in the template checked alone or in a pool copy.

#include "platform/serialization/scene_reading.h"

namespace engine::scene_files {

// Replaces every placed template in the object lists of `doc` (a scene or
// template document) by its copy. A bad entry is refused with its pointer.
void ExpandPlacedTemplates(json& doc);

}  // namespace engine::scene_files
