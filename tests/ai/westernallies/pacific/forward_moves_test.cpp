// The forward chains and the India convoys on small maps with the rules'
// own moves: when and how far the forward chain moves, the theatre 5
// chain's season and border rules, and the one convoy row per run.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/pacific/forward_moves.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Sets up small maps, lets the real movement rules carry out a forward or convoy step, and then
// counts which units stand where. The base fixture fixes the player, the year and the unit speeds;
// the derived ones add the areas, links and units of one chain. Counts are refreshed with Recount
// after units are placed and again after the step, before they are read. Wants set through W act
// as the number of units a source has to keep.
class ForwardMoves : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1943;
    gPlayerOut[PLAYER_GER] = 0;
    // The speeds limit how far a unit gets in one run: at speed 1 infantry covers one link of a
    // chain, so units from its head cannot reach its end.
    SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, 2);
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 1);
    SetTypeValue(UNIT_ARMOR, ATTR_SPEED, 1);
    SetTypeValue(UNIT_SUPPLY, ATTR_SPEED, 1);
    SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 2);  // supply goes by land here
    gPlayers[PLAYER_UN].words[OPTION_AREA_SUPPLY] = 0;
  }
  void TearDown() override {
    // The flag is a global that some cases set to 1; left standing it would make Germany count as
    // out in tests that run later.
    gPlayerOut[PLAYER_GER] = 0;
    GarrisonMap::TearDown();
  }
};

// The head of the chain: 294 -> 295 -> 285 -> 283 by land, 296 beside 295;
// in 294 three fighters, three infantry, two armour and five supply, in 285
// three infantry.
class ForwardChain : public ForwardMoves {
 protected:
  void SetUp() override {
    ForwardMoves::SetUp();
    for (uint32_t a : {294u, 295u, 296u, 285u, 283u}) Area(a, PLAYER_UN, 2);
    Link(294, 295);
    Link(296, 295);
    Link(295, 285);
    Link(285, 283);
    Units(UNIT_FIGHTER, PLAYER_UN, 294, 3);
    Units(UNIT_INFANTRY, PLAYER_UN, 294, 3);
    Units(UNIT_ARMOR, PLAYER_UN, 294, 2);
    Units(UNIT_SUPPLY, PLAYER_UN, 294, 5);
    Units(UNIT_INFANTRY, PLAYER_UN, 285, 3);
    Recount();
  }
};

TEST_F(ForwardChain, TheChainMovesEveryEighthTurnOneOfATypeUntilGermanyIsOut) {
  // Turn 7 is not a multiple of 8, so nothing moves. On turn 8 one fighter and one infantry leave
  // 294 (3 to 2 each), while armour and supply stay. With Germany out the turn no longer matters
  // and 294 empties; the three infantry in 283 are those from 285, one link away. A want of 2
  // holds back two of the three infantry, but no other type.
  const struct {
    const char* name;
    int32_t turn;
    bool germanyOut;
    int32_t infantryWant;  // in 294
    int32_t fighters, infantry, armour, supply;  // left in 294
    int32_t at283;                               // infantry in 283
  } cases[] = {
      {"Germany in, turn 7", 7, false, 0, 3, 3, 2, 5, 0},
      {"Germany in, turn 8", 8, false, 0, 2, 2, 2, 5, 0},
      {"Germany out", 7, true, 0, 0, 0, 0, 0, 3},
      {"Germany out, two infantry wanted", 7, true, 2, 0, 2, 0, 0, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    gTurn = c.turn;
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    // Has to follow SetUp, which builds the map anew, and precede the step, which reads the want
    // to decide how many infantry may leave.
    W(294, UNIT_INFANTRY) = c.infantryWant;
    WaForwardMoves();
    Recount();
    EXPECT_EQ(Here(294, PLAYER_UN, UNIT_FIGHTER), c.fighters) << c.name;
    EXPECT_EQ(Here(294, PLAYER_UN, UNIT_INFANTRY), c.infantry) << c.name;
    EXPECT_EQ(Here(294, PLAYER_UN, UNIT_ARMOR), c.armour) << c.name;
    EXPECT_EQ(Here(294, PLAYER_UN, UNIT_SUPPLY), c.supply) << c.name;
    EXPECT_EQ(Here(283, PLAYER_UN, UNIT_INFANTRY), c.at283) << c.name;
  }
}

TEST_F(ForwardChain, APairWithAForeignOrFrozenEndIsPassedOver) {
  gPlayerOut[PLAYER_GER] = 1;
  const struct {
    const char* name;
    void (*change)();
  } cases[] = {
      {"the destination is not ours", [] { gAreas[295].owner = PLAYER_SOV; }},
      {"the source is frozen", [] { gAreas[294].frozen = 1; }},
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp has put Germany back in the war. Without setting the flag again the chain might stand
    // still because of the turn, and the case would prove nothing about its changed area.
    gPlayerOut[PLAYER_GER] = 1;
    c.change();
    WaForwardMoves();
    Recount();
    // All three infantry would have left 294 with Germany out, as the test above shows, so 3 means
    // that the pair was skipped.
    EXPECT_EQ(Here(294, PLAYER_UN, UNIT_INFANTRY), 3) << c.name;
  }
}

// India: 80 - 158 - 159 by land, two infantry in 158 and in 159.
class Theatre5Chain : public ForwardMoves {
 protected:
  void SetUp() override {
    ForwardMoves::SetUp();
    for (uint32_t a : {80u, 158u, 159u}) Area(a, PLAYER_UN, 2);
    Link(80, 158);
    Link(158, 159);
    Units(UNIT_INFANTRY, PLAYER_UN, 158, 2);
    Units(UNIT_INFANTRY, PLAYER_UN, 159, 2);
    Recount();
  }
};

TEST_F(Theatre5Chain, EgyptIsFedFromBombayOnlyInTheFirstHalfOfTheYear) {
  const struct {
    int32_t month;
    int32_t at80, at158;
  } cases[] = {{3, 2, 2}, {9, 0, 4}};
  for (const auto& c : cases) {
    SetUp();
    gMonth = c.month;
    WaForwardMovesTheatre5();
    Recount();
    EXPECT_EQ(Here(80, PLAYER_UN, UNIT_INFANTRY), c.at80) << c.month;
    EXPECT_EQ(Here(158, PLAYER_UN, UNIT_INFANTRY), c.at158) << c.month;
  }
}

TEST_F(Theatre5Chain, ASourceOnAForeignBorderKeepsItsUnits) {
  // In this month the two infantry of 159 would otherwise move to 158, as the September case above
  // shows, so the border with 127 is what keeps them.
  gMonth = 9;
  Area(127, PLAYER_SOV, 2);
  Link(159, 127);
  Recount();
  WaForwardMovesTheatre5();
  Recount();
  EXPECT_EQ(Here(159, PLAYER_UN, UNIT_INFANTRY), 2);
}

// The convoys to India: Egypt (80) and the Eastern Seaboard (317) on the
// Arabian Sea (143) beside Bombay (158) and Punjab (159), with transports
// there; Japan holds Hindustan (160) unless a case says otherwise.
class Theatre5Routes : public ForwardMoves {
 protected:
  void SetUp() override {
    ForwardMoves::SetUp();
    Area(143, PLAYER_NONE, AREA_KIND_SEA);
    for (uint32_t a : {80u, 158u, 159u}) {
      Area(a, PLAYER_UN, 2);
      Link(a, 143, 3);
      gAreas[a].portCount = 1;
    }
    Area(160, PLAYER_JAP, 2);
    // Replaces the speed of 1 from the base fixture, which was chosen for one-link moves by land.
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 6);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 143, 2);
    Units(UNIT_INFANTRY, PLAYER_UN, 80, 2);
    Recount();
    // Marks 143 as usable for the player. The last test sets this entry back to 0, and then no
    // convoy sails.
    gAreas[143].resourceGrid[PLAYER_UN][0] = 1;
  }
};

TEST_F(Theatre5Routes, TheFirstRowWhoseConvoyFormsIsTheOnlyOne) {
  // The two infantry in 80 show which row ran. Bombay comes first, and Punjab gets nothing
  // although it is ours too; with Bombay foreign its row fails and the next one serves Punjab. In
  // the last case Hindustan is not Japanese either, so no row runs.
  const struct {
    const char* name;
    uint32_t bombayOwner, hindustanOwner;
    int32_t at158, at159;
  } cases[] = {
      {"the convoy to Bombay", PLAYER_UN, PLAYER_JAP, 2, 0},
      {"Bombay lost: the convoy to Punjab", PLAYER_SOV, PLAYER_JAP, 0, 2},
      {"Japan holds no Indian base", PLAYER_UN, PLAYER_UN, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    gAreas[158].owner = c.bombayOwner;
    gAreas[160].owner = c.hindustanOwner;
    WaTheatre5Routes();
    Recount();
    EXPECT_EQ(Here(158, PLAYER_UN, UNIT_INFANTRY), c.at158) << c.name;
    EXPECT_EQ(Here(159, PLAYER_UN, UNIT_INFANTRY), c.at159) << c.name;
  }
}

TEST_F(Theatre5Routes, WithoutAUsableSeaNoConvoySailsAndNoRouteIsCleared) {
  gAreas[143].resourceGrid[PLAYER_UN][0] = 0;
  const uint32_t other = UnitsIn(143, PLAYER_UN, UNIT_TRANSPORT_FLEET)[0];
  // A route is stored as the first sea times 1000 plus the second, here 143144. The transport is
  // already on that route, so a step that cleared routes without having formed a convoy would wipe
  // it.
  gUnits[other].convoyRoute = 143 * 1000 + 144;
  // Set beforehand so that the check at the end can show that a run without a convoy leaves the
  // transport want alone too.
  W(143, UNIT_TRANSPORT_FLEET) = 2;
  WaTheatre5Routes();
  Recount();
  EXPECT_EQ(Here(158, PLAYER_UN, UNIT_INFANTRY), 0);
  EXPECT_EQ(gUnits[other].convoyRoute, 143u * 1000 + 144);
  EXPECT_EQ(W(143, UNIT_TRANSPORT_FLEET), 2);
}

}  // namespace
