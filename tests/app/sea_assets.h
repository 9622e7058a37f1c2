#pragma once
// A copy of the game's assets whose build list is the start-up scene and two
// small seas (tests/app/pilot_sea.json) in its level order, so that a run can
// buy its way from the first to the second. Used as $SHARKGAME_ASSETS while
// the object lives; child processes see it too.

#include <string>

#include "engine_fixture.h"

namespace testing_support {

class SeaAssets {
 public:
  SeaAssets();
  ~SeaAssets();
  SeaAssets(const SeaAssets&) = delete;
  SeaAssets& operator=(const SeaAssets&) = delete;

 private:
  TempDir _dir;
  std::string _old;
  bool _hadOld = false;
};

}  // namespace testing_support
