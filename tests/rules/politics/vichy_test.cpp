/*
 * Runs CreateVichy on a small map of France and checks what it leaves in the global tables:
 * owners, nations, unit counts, leanings, forts and sent blocks. The fixture lays the same
 * starting map over PoliticsWorld for each test, and a test then changes a few areas or units
 * before the call. gRandom is seeded the same way each time, yet results that depend on chance are
 * checked as ranges, so they don't hang on one exact sequence of draws.
 */
#include "rules/politics/vichy.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/state/state_queries.h"
#include "politics_fixture.h"

namespace {

// These live outside the fixture because the hooks are lambdas without captures, which can't reach
// a member of the test.
int gRepairs = 0;
std::vector<int32_t> gUsCodes;

// France: Paris 62 (Western Allies), 63 and 64 (63 just taken by Germany),
// the southern areas 50-53 and 60 (Western Allies), England 25 with the
// Channel seas 23 and 26, Indochina 193.
class VichyTest : public PoliticsWorld {
 protected:
  void SetUp() override {
    // The base must run first: it clears the tables and resets the hooks, so anything set before
    // it would be lost.
    PoliticsWorld::SetUp();
    SeedTwister(gRandom, 3);
    gRepairs = 0;
    gUsCodes.clear();
    gPoliticalEventHooks.SendDamagedUnitsToRepair = [] { ++gRepairs; };
    gTurnHooks.ChangeUsWarReadiness = [](int32_t code, int32_t, int32_t, int32_t, const char16_t*) {
      gUsCodes.push_back(code);
      return true;
    };
    // Each slot rolls 90 unless a test puts in its own hook, as the last test does to give slot 25
    // a 10.
    gTurnHooks.RollDieSlot = [](uint32_t) { return 90; };
    for (uint32_t a : {62u, 64u, 50u, 51u, 52u, 53u, 60u}) Land(a, PLAYER_UN, 11);
    Land(63, PLAYER_GER, 11);
    Land(193, PLAYER_UN, 11);
    Land(25, PLAYER_UN, 37);
    Sea(23);
    Sea(26);
    gYear = 1940;
    gNations[21].controller = PLAYER_UN;
    gNations[21].atWar[PLAYER_UN] = 1;
    // Starts at 2 so that the loss of one level is visible.
    gAreas[64].fort = 2;
  }
};

// The 1942 call has to come first: once a call succeeds, gVichyCreated is set and later calls do
// nothing.
TEST_F(VichyTest, FranceFallsOnceBefore1942) {
  gYear = 1942;
  CreateVichy();
  EXPECT_EQ(gVichyCreated, 0);
  gYear = 1940;
  CreateVichy();
  EXPECT_EQ(gVichyCreated, 1);
  EXPECT_EQ(gNations[21].controller, PLAYER_NEU);
  EXPECT_EQ(gNations[21].atWar[PLAYER_UN], 0);
  EXPECT_EQ(gNeutralStatus.leaning[21], 1u);
  EXPECT_EQ(gAreas[64].fort, 1u);
  EXPECT_EQ(gAreas[64].owner, PLAYER_GER);
  EXPECT_EQ(gAreas[193].owner, PLAYER_JAP);
  EXPECT_EQ(gAreas[193].nation, 2u);
  EXPECT_EQ(gUsCodes, std::vector<int32_t>{4});
  // The southern areas turn Vichy with their garrisons.
  EXPECT_EQ(gAreas[62].owner, PLAYER_NEU);
  EXPECT_EQ(gAreas[62].nation, 21u);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 62, UNIT_INFANTRY), 2);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 62, UNIT_ARTILLERY), 1);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 62, UNIT_FLAK), 1);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 50, UNIT_INFANTRY), 1);
  EXPECT_EQ(gAreas[60].owner, PLAYER_NEU);
  EXPECT_EQ(gPolLog.blocksSent, 1u);
  // A second capture changes nothing.
  gAreas[62].owner = PLAYER_UN;
  CreateVichy();
  // The owner was put back by hand, so a second conversion would show here.
  EXPECT_EQ(gAreas[62].owner, PLAYER_UN);
  EXPECT_EQ(gUsCodes.size(), 1u);
}

// With area 62 already German, the rest of the settlement still runs: Indochina goes to Japan and
// the French fleet is removed, although its area 50 stays Allied.
TEST_F(VichyTest, WithParisAlreadyGermanNoAreaTurnsVichy) {
  gAreas[62].owner = PLAYER_GER;
  const uint32_t french = Make(UNIT_HEAVY_FLEET, PLAYER_UN, 50, 11);
  CreateVichy();
  EXPECT_EQ(gVichyCreated, 1);
  EXPECT_EQ(gAreas[50].owner, PLAYER_UN);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 0, 0), 0);
  EXPECT_FALSE(IsLiveUnit(french));
  EXPECT_EQ(gAreas[63].owner, PLAYER_GER);
  EXPECT_EQ(gAreas[193].owner, PLAYER_JAP);
}

// Armour blocks the conversion of its area, while militia, supply and rail line do not. The first
// two are damaged and the rail line changes owner and nation.
TEST_F(VichyTest, BlockingUnitsKeepAnAreaAlliedAndCaughtTroopsAreDamaged) {
  const uint32_t armor = Make(UNIT_ARMOR, PLAYER_UN, 51, 37);
  const uint32_t militia = Make(UNIT_MILITIA, PLAYER_UN, 53, 37);
  const uint32_t supply = Make(UNIT_SUPPLY, PLAYER_UN, 53, 37);
  const uint32_t rail = Make(UNIT_RAIL_LINE, PLAYER_UN, 53, 11);
  CreateVichy();
  EXPECT_EQ(gAreas[51].owner, PLAYER_UN);  // held by the British armour
  EXPECT_TRUE(IsLiveUnit(armor));
  EXPECT_EQ(gAreas[53].owner, PLAYER_NEU);
  EXPECT_EQ(gUnits[militia].damage, 1);
  EXPECT_EQ(gUnits[supply].damage, 1);
  // One repair call covers both damaged units.
  EXPECT_EQ(gRepairs, 1);
  EXPECT_EQ(gUnits[rail].owner, PLAYER_NEU);
  EXPECT_EQ(gUnits[rail].nation, 21u);
}

TEST_F(VichyTest, FreeFrenchEscapeByTheirRollsAndEvacuationNeedsTransports) {
  Land(70, PLAYER_UN, 37);
  Sea(71);
  // Areas 70 and 71 are not among the French areas, so these units are affected through their
  // nation 11 alone.
  for (int i = 0; i < 200; ++i) Make(UNIT_INFANTRY, PLAYER_UN, 70, 11);
  for (int i = 0; i < 200; ++i) Make(UNIT_LIGHT_FLEET, PLAYER_UN, 71, 11);
  Make(UNIT_INFANTRY, PLAYER_UN, 62, 37);
  CreateVichy();
  const int32_t infantry = CountUnits(PLAYER_UN, 25, UNIT_INFANTRY);
  const int32_t fleets = CountUnits(PLAYER_UN, 25, UNIT_LIGHT_FLEET);
  // The bounds lie evenly around 100 and 40 of 200: about half the infantry and a fifth of the
  // light fleets get away. The rest are removed, which is why area 70 ends up empty.
  EXPECT_GT(infantry, 70);
  EXPECT_LT(infantry, 130);
  EXPECT_GT(fleets, 20);
  EXPECT_LT(fleets, 60);
  EXPECT_EQ(CountUnits(PLAYER_UN, 70, 0), 0);
  // Without transports in the Channel nobody reached England; the unit was
  // damaged and, left in Paris, destroyed.
  EXPECT_EQ(CountUnits(PLAYER_UN, 62, 0), 0);
  EXPECT_EQ(CountUnits(PLAYER_UN, 25, 0), infantry + fleets);
}

TEST_F(VichyTest, EvacuationWithTransportsAndItalyAndSiamReact) {
  // This transport in Channel sea 23 is what the previous test lacks. With it, about 20 of the 40
  // infantry in area 64 reach England.
  Make(UNIT_TRANSPORT_FLEET, PLAYER_UN, 23, 37);
  for (int i = 0; i < 40; ++i) Make(UNIT_INFANTRY, PLAYER_UN, 64, 37);
  gNations[3].controller = PLAYER_NEU;
  gNeutralStatus.leaning[3] = 1;
  gTurnHooks.RollDieSlot = [](uint32_t slot) { return slot == 25 ? 10 : 90; };
  Land(173, PLAYER_NEU, 24);
  gNations[24].controller = PLAYER_NEU;
  gNeutralStatus.leaning[24] = 4;
  CreateVichy();
  const int32_t evacuated = CountUnits(PLAYER_UN, 25, UNIT_INFANTRY);
  EXPECT_GT(evacuated, 10);
  EXPECT_LT(evacuated, 30);
  EXPECT_EQ(gNeutralStatus.leaning[3], 0u);
  EXPECT_EQ(gPendingItalyAdmission, 1);
  EXPECT_EQ(gNeutralStatus.leaning[24], 2u);
  EXPECT_TRUE(Said("Siam is now Axis Leaning"));
}

}  // namespace
