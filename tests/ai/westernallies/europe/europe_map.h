#pragma once
// A small Europe for the Western Allied landing, invasion and naval steps:
// every area those steps name, German-held land with a port on one sea (the
// home ports, Gibraltar and Morocco on theirs), the seas joined in a chain
// from the home waters to the central Mediterranean, Germany and Italy at
// war with the Western Allies, and the steps' operations recorded.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "ai/westernallies/europe/europe_operations.h"
#include "game/records/records.h"
#include "rules/economy/research.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"
#include "tests/ai/westernallies/europe/europe_recorder.h"

class EuropeMap : public GarrisonMap {
 protected:
  static constexpr uint32_t kNeutralNation = 22;

  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1942;
    gMonth = 4;
    for (uint32_t s : {2u, 21u, 23u, 26u, 27u, 59u, 74u, 77u, 320u, 357u, 371u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    for (auto [a, b] : {std::pair{2u, 320u}, {320u, 21u}, {21u, 26u}, {26u, 27u}, {27u, 371u}, {371u, 59u},
                        {59u, 74u}, {74u, 77u}, {23u, 26u}, {357u, 23u}}) {
      Link(a, b);
    }
    const std::pair<uint32_t, uint32_t> ports[] = {
        {24, 21},  {25, 26},  {48, 74},  {49, 74},  {50, 59},  {51, 371}, {53, 27},  {55, 27},  {56, 27},
        {57, 27},  {58, 27},  {60, 59},  {61, 59},  {62, 59},  {63, 26},  {64, 26},  {65, 23},  {66, 357},
        {70, 59},  {72, 59},  {73, 74},  {75, 74},  {76, 74},  {80, 77},  {87, 74},  {88, 74},  {90, 74},
        {98, 26},  {99, 26},  {100, 26}, {317, 320}, {318, 320}, {319, 2}, {356, 74}};
    for (auto [land, sea] : ports) {
      Area(land, PLAYER_GER, 2);
      Link(land, sea, 3);
      gAreas[land].portCount = 1;
      gAreas[land].ports[0] = static_cast<uint16_t>(sea);
    }
    for (uint32_t a : {24u, 25u, 317u, 318u, 319u, 56u, 53u, 55u}) Own(a, PLAYER_UN);
    for (uint32_t a : {57u, 58u}) Own(a, PLAYER_NEU);
    gNations[1].atWar[PLAYER_UN] = 1;
    gNations[3].atWar[PLAYER_UN] = 1;
    SetAmphibiousCapacity(6);
    europe_recorder::Install();
  }
  void TearDown() override {
    ResetWaEuropeOperations();
    GarrisonMap::TearDown();
  }

  // The area's owner; a neutral area shows a neutral flag, an area of
  // either side its side's.
  static void Own(uint32_t area, uint32_t owner) {
    gAreas[area].owner = owner;
    gAreas[area].nation = owner == PLAYER_UN ? 9 : owner == PLAYER_NEU ? kNeutralNation : 1;
  }
  static void Count(uint32_t area, uint32_t player, uint32_t type, int32_t n) {
    gAreas[area].unitCount[type][player] = n;
  }
  static void SetAmphibiousCapacity(int32_t c) {
    SetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, c);
  }
  static void Task(uint32_t area) { gAiTransportTasks[area] = AiTransportTask{5, 1}; }
};
