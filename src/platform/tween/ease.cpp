/*
 * Converts eases to names and back by searching one table from the top, so both directions use the
 * same spelling.
 */
#include "platform/tween/ease.h"

namespace engine {

namespace {

struct EaseEntry {
  Ease ease;
  const char* name;
};
// An ease without a row here would read as "Unknown" and could not be parsed, so a new member
// needs a row too.
constexpr EaseEntry kNames[] = {
    {Ease::Unset, "Unset"},           {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},     {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},       {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},       {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},         {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},   {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},   {Ease::InOutBounce, "InOutBounce"},
};

}  // namespace

const char* EaseName(Ease ease) {
  for (const EaseEntry& e : kNames)
    if (e.ease == ease) return e.name;
  return "Unknown";
}

bool ParseEase(const std::string& name, Ease& out) {
  // The match is exact and case-sensitive: "OutQuad" gives Ease::OutQuad, but "outquad" and "6"
  // fail. "Unknown" has no row either, so the fallback of EaseName does not read back.
  for (const EaseEntry& e : kNames) {
    if (name == e.name) {
      out = e.ease;
      return true;
    }
  }
  return false;
}

}  // namespace engine
