#include "rules/politics/neutral_nations.h"

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "rules/politics/politics_util.h"

namespace {

constexpr uint32_t kSoviet = PLAYER_SOV;

// The area named by neighbour slot k of the area, 0 when none or outside the map.
uint32_t NeighbourAt(uint32_t area, uint32_t k) {
  const int32_t n = gAreas[area].neighbours[k];
  return politics::IsArea(n) ? static_cast<uint32_t>(n) : 0;
}

bool OwnedLand(uint32_t area, uint32_t player) {
  return area != 0 && gAreas[area].owner == player && !politics::IsSea(area);
}

const char16_t* const kStandardLeanings[7] = {u"@4149@Axis",           u"@4150@Pro-Axis",   u"@4151@Axis Leaning",
                                              u"@4152@Balanced",       u"@4153@Allied Leaning",
                                              u"@4154@Pro-Allied",     u"@4155@Allied"};
const char16_t* const kSovietLeanings[7] = {u"@4156@Soviet",         u"@4157@Pro-Soviet", u"@4158@Soviet Leaning",
                                            u"@4159@Balanced",       u"@4160@Allied Leaning",
                                            u"@4161@Pro-Allied",     u"@4162@Allied"};

}  // namespace

const char16_t* const gBuiltInNationNames[NATION_SLOTS] = {
    u"",
    u"@4100@Germany",       u"@4101@Japan",         u"@4102@Italy",          u"@4103@Rumania",
    u"@4104@Hungary",       u"@4105@Bulgaria",      u"@4106@Finland",        u"@4107@Soviet Union",
    u"@4108@Commonwealth",  u"@4109@United States", u"@4110@France",         u"@4111@Netherlands/Belgium",
    u"@4112@China",         u"@4113@Sweden",        u"@4114@Denmark",        u"@4115@Portugal",
    u"@4116@Spain",         u"@4117@Poland",        u"@4118@Greece",         u"@4119@Turkey",
    u"@4120@Vichy",         u"@4121@Neutral",       u"@4122@Tibet",          u"@4123@Siam",
    u"@4124@Afganistan",    u"@4125@Persia",        u"@4126@Saudi Arabia",   u"@4127@Venezuela",
    u"@4128@Chilie",        u"@4129@Columbia",      u"@4130@Argentina",      u"@4131@Uraguay",
    u"@4132@Mexico",        u"@4133@Ireland",       u"@4134@Yugoslavia",     u"@4135@Norway",
    u"@4136@Great Britian", u"@4137@Canada",        u"@4138@Switzerland",    u"@4139@Brazil",
    u"@4140@Baltics",       u"", u"", u"", u"", u"", u"", u"", u""};

const char16_t* BuiltInNationName(int64_t nation) {
  return nation >= 0 && nation < static_cast<int64_t>(NATION_SLOTS) ? gBuiltInNationNames[nation] : u"";
}

const char16_t* LeaningName(uint32_t leaning) {
  const char16_t* const* scale = gAllyList[PLAYER_SOV] == 1 ? kSovietLeanings : kStandardLeanings;
  return scale[leaning < 7 ? leaning : 3];
}

uint32_t CountOwnedNeighbours(uint32_t area, uint32_t player) {
  if (!politics::IsArea(area)) return 0;
  uint32_t count = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    if (OwnedLand(NeighbourAt(area, k), player)) ++count;
  }
  return count;
}

bool HasSovietNeighbour(uint32_t area) { return CountOwnedNeighbours(area, kSoviet) > 0; }

bool BordersSoviet(uint32_t area) {
  if (!politics::IsArea(area)) return false;
  if (HasSovietNeighbour(area)) return true;
  const uint32_t nation = gAreas[area].nation;
  const uint32_t end = politics::AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    if (gAreas[a].owner == PLAYER_NEU && gAreas[a].nation == nation && HasSovietNeighbour(a)) return true;
  }
  return false;
}
