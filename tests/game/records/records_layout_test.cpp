// Byte layouts of the saved and sent records, tabulated as the format states
// them (field, offset, size), and byte images written through the names that
// the rest of the program uses.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/list_link.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "tests/game/game_fixture.h"

namespace {

// One row of a layout table. The first offset and size are what the compiler measured, the second
// pair is what the format states, typed by hand, so that a change to a struct cannot move both at
// once.
struct FieldLayout {
  const char* name;
  size_t offset;
  size_t size;
  size_t expectedOffset;
  size_t expectedSize;
};

// Builds a row from one member name, so that the text in a failure message, the measured offset
// and the measured size always belong to the same member. The stated size is often written as
// element size times dimensions, which shows the array shape: 4 * 7 * 23 is 644 bytes for seven
// rows of 23 four-byte words.
#define FIELD(T, member, off, size) \
  FieldLayout { #member, offsetof(T, member), sizeof(T::member), off, size }

// Compares a record with its table. All checks are EXPECT, which do not stop the test, so one run
// shows every field that a wrong insertion has shifted. Bytes that no row names are not reported:
// a gap between two rows passes, and only the record size vouches for what lies there. Rows must
// be in offset order, since a row listed too late fails the overlap check even when its own offset
// is right.
void ExpectLayout(const char* record, size_t recordSize, size_t expectedRecordSize,
                  const std::vector<FieldLayout>& fields) {
  EXPECT_EQ(recordSize, expectedRecordSize) << record;
  // First byte after the previous field. In GameStateBlock the players row moves it from 0 to 7 *
  // 200 = 0x578, exactly where scenarioId starts. Equality passes, because touching fields do not
  // overlap.
  size_t end = 0;
  for (const FieldLayout& f : fields) {
    EXPECT_EQ(f.offset, f.expectedOffset) << record << "." << f.name;
    EXPECT_EQ(f.size, f.expectedSize) << record << "." << f.name;
    // The tables list fields in offset order; none may start inside the last.
    EXPECT_GE(f.offset, end) << record << "." << f.name << " overlaps the field before it";
    // Advances by the measured values, not the stated ones, so the overlap check describes the
    // real struct even when a row above has already failed.
    end = f.offset + f.size;
  }
  // The last listed field may end before the record does, since reserved bytes or tail padding can
  // follow it, but it may not run past the end.
  EXPECT_LE(end, recordSize) << record;
}

}  // namespace

// Covers the whole game-state block, with the stated size 189624 (0x2e4b8). The last row,
// playerList2, ends at 0x2e202, so the 694 bytes behind it are held only by the record size. When
// a field is added or resized, the bytes must come from an unlisted gap or from the field itself,
// or every later row fails.
TEST(RecordLayout, GameStateBlock) {
  using B = GameStateBlock;
  // Sizes written as a difference of two offsets state that the region runs right up to the next
  // one: mobilizeRules fills 0x0190c to 0x019b0, where buildRestrict begins. Other neighbours
  // leave a small gap, as messageLog does: 2 + 400 * 2 * 80 is 64002 bytes, so it ends at 0x2d8c2
  // and transportRules starts two bytes later.
  ExpectLayout("GameStateBlock", sizeof(B), 189624, {
      FIELD(B, players, 0x00000, 7 * 200),
      FIELD(B, scenarioId, 0x00578, 4),
      FIELD(B, year, 0x0057c, 4),
      FIELD(B, month, 0x00580, 4),
      FIELD(B, turn, 0x00584, 4),
      FIELD(B, playerAutoFlag, 0x00588, 4 * 7),
      FIELD(B, researchBase, 0x005a4, 2 * 23 * 17),
      FIELD(B, researchAdvances, 0x008b2, 7 * 23 * 17),
      FIELD(B, instantUnitRules, 0x01364, 4 + 60 * 24),
      FIELD(B, mobilizeRules, 0x0190c, 0x019b0 - 0x0190c),
      FIELD(B, buildRestrict, 0x019b0, 2 * 50 * 23),
      FIELD(B, researchPointPool, 0x022ac, 2 * 7 * 500),
      FIELD(B, noPopNoResearch, 0x03e04, 1),
      FIELD(B, playerList, 0x03e5c, 2 * 7),
      FIELD(B, nationPlayer, 0x03e6a, 2 * 50),
      FIELD(B, allyList, 0x03ece, 2 * 7),
      FIELD(B, surrenderAreas, 0x03edc, 2 * 7 * 10),
      FIELD(B, surrenderValues, 0x03f68, 2 * 7 * 10),
      FIELD(B, surrenderTo, 0x03ff4, 2 * 7),
      FIELD(B, playerOut, 0x04002, 7),
      FIELD(B, causeWarTable, 0x0400c, 4 + 4 * 2 * 16 + 2 * 16 * 50),
      FIELD(B, declareWarTable, 0x046d0, 4 + 4 * 2 * 16),
      FIELD(B, victoryRules, 0x04754, 4 + 2 * 16 + 4 * 16 * 8),
      FIELD(B, joinAllianceTable, 0x04978, 4 * 50 * 7),
      FIELD(B, winningSide, 0x04f00, 4),
      FIELD(B, victoryLevel, 0x04f04, 4),
      FIELD(B, supplyHelpMax, 0x04f08, 4),
      FIELD(B, nationCount, 0x04f0c, 4),
      FIELD(B, slowProd, 0x04f10, 4 * 7 + 4 * 7),
      FIELD(B, vichyTable, 0x04f48, 0x11030 - 0x04f48),
      FIELD(B, bankedSupply, 0x11034, 4 * 7),
      FIELD(B, aiPosture, 0x11050, 7),
      FIELD(B, aiTurnState, 0x11058, 10 * 4),
      FIELD(B, aiUnitTally, 0x11080, 4 * 7 * 23),
      FIELD(B, aiUnitTallyUnfrozen, 0x11304, 4 * 7 * 23),
      FIELD(B, builtCount, 0x11588, 4 * 7 * 23),
      FIELD(B, aiSupplyReserve, 0x1180c, 4),
      FIELD(B, aiAreaTally, 0x11810, 500 * 20),
      FIELD(B, playerVictoryPoints, 0x13f20, 4 * 7),
      FIELD(B, sideVictoryPoints, 0x13f3c, 4 * 7),
      FIELD(B, attackDiceShown, 0x13f58, 20),
      FIELD(B, foughtThisTurn, 0x13f6c, 7),
      FIELD(B, gameKind, 0x13f73, 1),
      FIELD(B, pbemPasswords, 0x13f74, 2 * 16 * 7),
      FIELD(B, pbemPasswordSet, 0x14054, 7),
      FIELD(B, humanPlayerNumber, 0x1405c, 4 * 7),
      FIELD(B, gameSeed, 0x14078, 4),
      FIELD(B, aiResearchGoal, 0x1407c, 4 * 7 * 23 * 17),
      FIELD(B, partisanAttack, 0x16b40, 7),
      FIELD(B, pendingCombatArea, 0x16b4c, 4),
      FIELD(B, insetZoom, 0x16b60, 4),
      FIELD(B, giftBalance, 0x16b64, 4 * 7),
      FIELD(B, neutralTradeReceived, 0x16b80, 4 * 7),
      FIELD(B, countrySurrenderTable, 0x16b9c, 4 + 20 * 80),
      FIELD(B, surrenderTargetTable, 0x171e0, 4 + 16 * 296),
      FIELD(B, attackNeutralCost, 0x18464, 4 * 7),
      FIELD(B, warTable, 0x184f8, 4 + 4 * 4 * 13),
      FIELD(B, researchPointsSpent, 0x185cc, 2 * 7 * 500),
      FIELD(B, lossCount, 0x1a124, 4 * 7 * 23),
      FIELD(B, repairCount, 0x1a3a8, 4 * 7 * 23),
      FIELD(B, tutorialFileName, 0x1a62e, 2 * 67),
      FIELD(B, finalScore, 0x1a6b4, 4 * 2),
      FIELD(B, saveSummary, 0x1a6e8, 72),
      FIELD(B, noFortTable, 0x1a730, 4 + 8 * 8),
      FIELD(B, neutralStatus, 0x1a774, 4 * 50 + 4 * 50),
      FIELD(B, warReadinessUS, 0x1a904, 3 * 4),
      FIELD(B, warReadinessSoviet, 0x1a910, 3 * 4),
      FIELD(B, security, 0x1a91c, 4 * 7),
      FIELD(B, sigint, 0x1a938, 4 * 7),
      FIELD(B, spies, 0x1a954, 4 * 7 * 7),
      FIELD(B, researchDataStolen, 0x1aa18, 7 * 7),
      FIELD(B, productionDataStolen, 0x1aa49, 7 * 7),
      FIELD(B, intelligenceDataStolen, 0x1aa7a, 7 * 7),
      FIELD(B, eventFlags, 0x1aaab, 0x1ab73 - 0x1aaab),
      FIELD(B, partitionViolated, 0x1ab73, 1),
      FIELD(B, tradeOffers, 0x1ab74, 4 * 7),
      FIELD(B, vichyCreated, 0x1ab90, 1),
      FIELD(B, warReadinessRules, 0x1ab92, 40),
      FIELD(B, techLimitTable, 0x1abba, 0x1ac5c - 0x1abba),
      FIELD(B, stratMoveLimit, 0x1ac5c, 4 * 7 * 4 + 4 * 7 * 4),
      FIELD(B, frozenMovers, 0x1ad3c, 4 * 7 + 4 * 7 * 8),
      FIELD(B, sovietFirstMover, 0x1ae38, 4),
      FIELD(B, winter, 0x1ae40, 2),
      FIELD(B, victoryAreaTable, 0x1ae42, 2 * 500 * 5),
      FIELD(B, victoryPointTotals, 0x1c1cc, 4 * 28),
      FIELD(B, pendingItalyAdmission, 0x1c23c, 1),
      FIELD(B, rulesScriptPath, 0x1c23e, 2 * 512),
      FIELD(B, resourceCap, 0x1c640, 4 * 7),
      FIELD(B, atomicBombRule, 0x1c65c, 3 * 4),
      FIELD(B, atomicSurrenderTable, 0x1c668, 2 * 7 * 3),
      FIELD(B, factoryHitsByPlayer, 0x1c69c, 4 * 7),
      FIELD(B, goHostileTable, 0x1c6b8, 8 * 50),
      FIELD(B, victoryByStrat, 0x1c849, 1),
      FIELD(B, kamikazeByType, 0x1c84c, 4 * 23),
      FIELD(B, kamikazePlayer, 0x1c8a8, 4 * 7 + 4 * 7),
      FIELD(B, randomState, 0x1c8fc, 627 * 4),
      FIELD(B, dieSlots, 0x1d2c8, 512),
      FIELD(B, surrenderThirdValues, 0x1d4c8, 2 * 7 * 10),
      FIELD(B, dataFileCheckList, 0x1d554, 4 + 16 * 2 * 64 + 4 * 16),
      FIELD(B, resourceReductionTable, 0x1dd98, 16 * 12 + 4 * 7),
      FIELD(B, scenarioNumber, 0x1de74, 4),
      FIELD(B, bombardSuppressionRule, 0x1de78, 4 * 9),
      FIELD(B, criticalHitRate, 0x1de9c, 4),
      FIELD(B, combatRules, 0x1dea0, 4 * 7),
      FIELD(B, sovietBorderBaseline, 0x1debc, 4),
      FIELD(B, messageLog, 0x1dec0, 2 + 400 * 2 * 80),
      FIELD(B, transportRules, 0x2d8c4, 4 * 4),
      FIELD(B, areaDataFileName, 0x2d8d4, 2 * 512),
      FIELD(B, regionLocFileName, 0x2dcd4, 2 * 512),
      FIELD(B, eventVerbose, 0x2e0d4, 1),
      FIELD(B, eventForceProbability, 0x2e0d5, 1),
      FIELD(B, techWsLimit, 0x2e0d6, 3 * 2),
      FIELD(B, repairDelayLimit, 0x2e0dc, 2),
      FIELD(B, frozenMoveCarry, 0x2e0de, 2 * 7),
      FIELD(B, factoryHitsByNation, 0x2e0ec, 2 * 50),
      FIELD(B, nationCapabilitySet, 0x2e150, 2 * 50),
      FIELD(B, wrAdjustTable, 0x2e1b4, 32 + 32),
      FIELD(B, playerList2, 0x2e1f4, 2 * 7),
  });
}

// The table above sees each nested struct only as one field with a total size, so two members
// swapped inside it would go unnoticed there. Here the offset of the region and the offset inside
// it are added, which gives the place in the block where the inner part must start.
TEST(RecordLayout, RegionsInsideTheBlock) {
  // Second parts of regions that the format places at their own offsets.
  EXPECT_EQ(offsetof(GameStateBlock, slowProd) + offsetof(SlowProdTable, counter), 0x04f2cu);
  // The entries start 8 bytes into vichyTable. The region is 0x11030 - 0x04f48 = 49384 bytes, and
  // the 49376 left after those 8 bytes are exactly eight times the 6172 of one VichyEntry, so a
  // different entry size would no longer fill the region evenly.
  EXPECT_EQ(offsetof(GameStateBlock, vichyTable) + offsetof(VichyTable, entries), 0x04f50u);
  EXPECT_EQ(sizeof(VichyEntry), 6172u);
  EXPECT_EQ(offsetof(GameStateBlock, techLimitTable) + offsetof(TechLimitTable, entries), 0x1abbeu);
  // The two halves of this table are equal: 4 * 7 * 4 = 112 bytes (0x70) lie before allowances,
  // and 0x1ac5c + 0x70 is 0x1accc.
  EXPECT_EQ(offsetof(GameStateBlock, stratMoveLimit) + offsetof(StratMoveLimitTable, allowances), 0x1accCu);
  EXPECT_EQ(offsetof(GameStateBlock, frozenMovers) + offsetof(FrozenMoversTable, units), 0x1ad58u);
  EXPECT_EQ(offsetof(GameStateBlock, kamikazePlayer) + offsetof(KamikazePlayerTable, value), 0x1c8c4u);
  EXPECT_EQ(offsetof(GameStateBlock, wrAdjustTable) + offsetof(WrAdjustTable, second), 0x2e1d4u);
  // The marks follow a four-byte word and 4 * 2 * 16 bytes of rules: 0x0400c + 132 = 0x04090.
  EXPECT_EQ(offsetof(GameStateBlock, causeWarTable) + offsetof(CauseWarTable, nationMarks), 0x04090u);
  EXPECT_EQ(offsetof(GameStateBlock, victoryRules) + offsetof(VictoryRules, values), 0x04778u);
  EXPECT_EQ(offsetof(GameStateBlock, warReadinessRules) + offsetof(WarReadinessRules, chancePerTrs), 0x1abb8u);
  EXPECT_EQ(offsetof(GameStateBlock, surrenderTargetTable) + offsetof(SurrenderTargetTable, entries), 0x171e4u);
  EXPECT_EQ(offsetof(GameStateBlock, countrySurrenderTable) + offsetof(CountrySurrenderTable, entries), 0x16ba0u);
  // The byte ranges that network messages copy on their own.
  EXPECT_EQ(offsetof(GameStateBlock, slowProd) + offsetof(SlowProdTable, counter), 20268u);
  EXPECT_EQ(offsetof(GameStateBlock, lossCount), 106788u);
  // One range covers both arrays, so they must stay adjacent and in this order. Each is 4 * 7 * 23
  // = 644 bytes, and 0x1a124 + 644 is 0x1a3a8, the start of repairCount. A field put between them
  // would leave this sum right but break the repairCount row of the block table.
  EXPECT_EQ(sizeof(GameStateBlock::lossCount) + sizeof(GameStateBlock::repairCount), 1288u);
  EXPECT_EQ(offsetof(GameStateBlock, neutralStatus), 108404u);
}

// These rows leave no gap: padding and reserved bytes have names too, and the last row ends at
// 0x3e8 + 512 = 0x5e8 = 1512, the record size. A new field therefore has to be carved out of a
// reserved one, with its row split to match, because anything added would shift the rows behind
// it.
TEST(RecordLayout, UnitRecord) {
  using U = UnitRecord;
  // The step arrays run in parallel, one element per movement step. The 80-byte ones hold 20
  // four-byte words each, so stepTo at 0x074 is followed by stepFrom at 0x0c4, and the 40-byte
  // stepKind and stepFlag hold 20 two-byte values. Changing the number of steps in one array means
  // changing it in all of them.
  ExpectLayout("UnitRecord", sizeof(U), 1512, {
      FIELD(U, type, 0x000, 4), FIELD(U, owner, 0x004, 4), FIELD(U, nation, 0x008, 4),
      FIELD(U, area, 0x00c, 4), FIELD(U, buildRemaining, 0x010, 4), FIELD(U, damage, 0x014, 4),
      FIELD(U, movementUsed, 0x018, 4), FIELD(U, transportUsed, 0x01c, 4),
      FIELD(U, amphibiousUsed, 0x020, 4), FIELD(U, supplied, 0x024, 4), FIELD(U, fueled, 0x028, 4),
      FIELD(U, turnScratch2c, 0x02c, 4), FIELD(U, hitValue, 0x030, 4), FIELD(U, battleMark, 0x034, 4),
      FIELD(U, torpedoes, 0x038, 4), FIELD(U, damage2, 0x03c, 4),
      FIELD(U, counterstrikeReturnArea, 0x040, 4), FIELD(U, attackCount, 0x044, 4),
      FIELD(U, placedArea, 0x048, 4), FIELD(U, baseArea, 0x04c, 4), FIELD(U, stackSplitWord, 0x050, 4),
      FIELD(U, buildArea, 0x054, 4), FIELD(U, turnScratch58, 0x058, 4), FIELD(U, reserved05c, 0x05c, 8),
      FIELD(U, attachedTransport, 0x064, 4), FIELD(U, attachedAirTransport, 0x068, 4),
      FIELD(U, supplyExempt, 0x06c, 4), FIELD(U, moveSteps, 0x070, 4),
      FIELD(U, stepTo, 0x074, 80), FIELD(U, stepFrom, 0x0c4, 80), FIELD(U, stepStratTo, 0x114, 80),
      FIELD(U, stepSeaLift, 0x164, 80), FIELD(U, stepStratFrom, 0x1b4, 80),
      FIELD(U, stepExposure, 0x204, 80), FIELD(U, reserved254, 0x254, 80), FIELD(U, stepKind, 0x2a4, 40),
      FIELD(U, reservedCount, 0x2cc, 2), FIELD(U, reservedSupply, 0x2ce, 20),
      FIELD(U, reservedArea, 0x2e2, 20), FIELD(U, fuelReserved, 0x2f6, 2),
      FIELD(U, supplyReservedFor, 0x2f8, 2), FIELD(U, reservationArea, 0x2fa, 2),
      FIELD(U, keptTorpedoes, 0x2fc, 2), FIELD(U, padding2fe, 0x2fe, 2), FIELD(U, undoFloor, 0x300, 4),
      FIELD(U, node, 0x304, 6), FIELD(U, padding30a, 0x30a, 2), FIELD(U, link, 0x30c, 32),
      FIELD(U, reserved32c, 0x32c, 4), FIELD(U, homeArea, 0x330, 4), FIELD(U, turnScratch334, 0x334, 4),
      FIELD(U, reserved338, 0x338, 4), FIELD(U, multiplicity, 0x33c, 4),
      FIELD(U, supplyRequests, 0x340, 2), FIELD(U, worstDamage, 0x342, 2),
      FIELD(U, interceptShots, 0x344, 2), FIELD(U, seaLifted, 0x346, 1), FIELD(U, frozen, 0x347, 1),
      FIELD(U, takenAreaFlag, 0x348, 1), FIELD(U, reserved349, 0x349, 1), FIELD(U, inRepair, 0x34a, 1),
      FIELD(U, theatre, 0x34b, 1), FIELD(U, clearedWord34c, 0x34c, 4), FIELD(U, convoyRoute, 0x350, 4),
      FIELD(U, creationFlag, 0x354, 1), FIELD(U, padding355, 0x355, 3), FIELD(U, exposureTotal, 0x358, 4),
      FIELD(U, attackedFrom, 0x35c, 4), FIELD(U, boxGroup, 0x360, 4), FIELD(U, animationEnd, 0x364, 4),
      FIELD(U, interceptPass, 0x368, 4), FIELD(U, carrierNumber, 0x36c, 4), FIELD(U, dice, 0x370, 36),
      FIELD(U, surprised, 0x394, 4), FIELD(U, reserved398, 0x398, 4), FIELD(U, lastCarrierFleet, 0x39c, 4),
      FIELD(U, damageAtBattleStart, 0x3a0, 4), FIELD(U, battleWord3a4, 0x3a4, 4),
      FIELD(U, suppression, 0x3a8, 4), FIELD(U, experience, 0x3ac, 1), FIELD(U, kamikaze, 0x3ad, 1),
      FIELD(U, stepFlag, 0x3ae, 40), FIELD(U, supplyMoved, 0x3d6, 1), FIELD(U, repairDelay, 0x3d7, 1),
      FIELD(U, repairDelayInitial, 0x3d8, 1), FIELD(U, builtFlag, 0x3d9, 1),
      FIELD(U, originArea, 0x3da, 2), FIELD(U, originYear, 0x3dc, 2), FIELD(U, originMonth, 0x3de, 2),
      FIELD(U, repairArea, 0x3e0, 2), FIELD(U, repairYear, 0x3e2, 2), FIELD(U, repairMonth, 0x3e4, 2),
      FIELD(U, repairCount, 0x3e6, 2), FIELD(U, reserved3e8, 0x3e8, 512),
  });
}

// As with the unit record, the rows join without a gap, and the last one ends at 0x1258 + 116 =
// 4812. Seven-byte fields are where alignment shows: combatPresence ends at 0x613, and the named
// padding byte there brings resourcePointsUsed to 0x614.
TEST(RecordLayout, AreaRecord) {
  using A = AreaRecord;
  ExpectLayout("AreaRecord", sizeof(A), 4812, {
      FIELD(A, name, 0x000, 132), FIELD(A, owner, 0x084, 4), FIELD(A, nation, 0x088, 4),
      FIELD(A, kind, 0x08c, 4), FIELD(A, moveCost, 0x090, 4), FIELD(A, population, 0x094, 4),
      FIELD(A, popPool, 0x098, 4), FIELD(A, resPool, 0x09c, 4), FIELD(A, popPoolAtTurnStart, 0x0a0, 4),
      FIELD(A, productionScreenWord, 0x0a4, 4), FIELD(A, fort, 0x0a8, 4),
      FIELD(A, coastalFactoryOutput, 0x0ac, 4), FIELD(A, plannedProduction, 0x0b0, 4),
      FIELD(A, resourcePhaseValue, 0x0b4, 4), FIELD(A, unitsBuilding, 0x0b8, 4),
      FIELD(A, unitsFinishing, 0x0bc, 4), FIELD(A, transportCapacity, 0x0c0, 14),
      FIELD(A, transportUsed, 0x0ce, 14), FIELD(A, amphibiousCapacity, 0x0dc, 14),
      FIELD(A, amphibiousUsed, 0x0ea, 14), FIELD(A, factoryOutput, 0x0f8, 4),
      FIELD(A, factoryPoints, 0x0fc, 4), FIELD(A, resourceUnits, 0x100, 4), FIELD(A, supplyDemand, 0x104, 4),
      FIELD(A, unitCount, 0x108, 2 * 23 * 7), FIELD(A, aiReach, 0x24a, 2 * 23 * 7),
      FIELD(A, reserved38c, 0x38c, 56), FIELD(A, partisans, 0x3c4, 4), FIELD(A, warFlags, 0x3c8, 7),
      FIELD(A, atWar, 0x3cf, 1), FIELD(A, frozen, 0x3d0, 2), FIELD(A, neighbours, 0x3d2, 26),
      FIELD(A, sideKinds, 0x3ec, 26), FIELD(A, initialUnits, 0x406, 46), FIELD(A, explicitNation, 0x434, 2),
      FIELD(A, explicitNationCount, 0x436, 2), FIELD(A, reserved438, 0x438, 8), FIELD(A, node, 0x440, 6),
      FIELD(A, padding446, 0x446, 2), FIELD(A, link, 0x448, 32), FIELD(A, pendingBattleClasses, 0x468, 4),
      FIELD(A, lastFillColour, 0x46c, 4), FIELD(A, mapViewWord470, 0x470, 4), FIELD(A, mapViewWord474, 0x474, 4),
      FIELD(A, portCount, 0x478, 4), FIELD(A, ports, 0x47c, 26), FIELD(A, reserved496, 0x496, 98),
      FIELD(A, spareSupply, 0x4f8, 4), FIELD(A, frozenCount, 0x4fc, 2), FIELD(A, frozenConditions, 0x4fe, 60),
      FIELD(A, reserved53a, 0x53a, 2), FIELD(A, garrisonReq, 0x53c, 4), FIELD(A, reserved540, 0x540, 4),
      FIELD(A, garrisonRule, 0x544, 92), FIELD(A, ownerChangeWord, 0x5a0, 4), FIELD(A, visibleTo, 0x5a4, 7),
      FIELD(A, reserved5ab, 0x5ab, 1), FIELD(A, airReach, 0x5ac, 28), FIELD(A, theatre, 0x5c8, 1),
      FIELD(A, isolatedMask, 0x5c9, 1), FIELD(A, reserved5ca, 0x5ca, 6), FIELD(A, buildingCount, 0x5d0, 46),
      FIELD(A, notNarrows, 0x5fe, 2), FIELD(A, instantUnitPool, 0x600, 4), FIELD(A, giftWord, 0x604, 4),
      FIELD(A, factoryPointsUsed, 0x608, 4), FIELD(A, combatPresence, 0x60c, 7),
      FIELD(A, padding613, 0x613, 1), FIELD(A, resourcePointsUsed, 0x614, 4),
      FIELD(A, resourceGrid, 0x618, 28), FIELD(A, originalOwner, 0x634, 2), FIELD(A, reserved636, 0x636, 2),
      FIELD(A, reserved638, 0x638, 4), FIELD(A, spyRevealed, 0x63c, 14), FIELD(A, landingPoints, 0x64a, 2),
      FIELD(A, popupText, 0x64c, 3072), FIELD(A, damagedResources, 0x124c, 4),
      FIELD(A, supplyNation, 0x1250, 4), FIELD(A, garrisonFloor, 0x1254, 4),
      FIELD(A, reserved1258, 0x1258, 116),
  });
}

// Not every table here is complete. PlayerStateRecord is listed from 0x0a0 on, and TurnState only
// up to 0x29 of its 548 bytes, so moves within the unlisted parts show up only if they change a
// listed offset or the record size.
TEST(RecordLayout, PlayerNationAndTurnRecords) {
  EXPECT_EQ(sizeof(PlayerRecord), 200u);
  using P = PlayerStateRecord;
  ExpectLayout("PlayerStateRecord", sizeof(P), 688, {
      FIELD(P, firedAtCount, 0x0a0, 4), FIELD(P, unitTotals, 0x0a4, 4 * 23), FIELD(P, attackedBy, 0x104, 7),
      FIELD(P, gift, 0x10c, 0x144 - 0x10c), FIELD(P, supplyHelpCount, 0x144, 4),
      FIELD(P, supplyHelpAreas, 0x148, 10 * 32), FIELD(P, supplyHelpWeight, 0x288, 20),
      FIELD(P, supplyHelpDateBound, 0x29c, 20),
  });
  using G = GiftRule;
  // The size repeats the one stated for the gift field of PlayerStateRecord, 0x144 - 0x10c = 56
  // bytes, so the rule and the room kept for it are tied to the same number.
  ExpectLayout("GiftRule", sizeof(G), 0x144 - 0x10c, {
      FIELD(G, giver, 0x00, 4), FIELD(G, amount, 0x04, 4), FIELD(G, destArea, 0x08, 4),
      FIELD(G, stopNations, 0x0c, 16), FIELD(G, stopAreas, 0x1c, 20), FIELD(G, endYear, 0x30, 4),
      FIELD(G, endMonth, 0x34, 4),
  });
  using N = NationRecord;
  ExpectLayout("NationRecord", sizeof(N), 312, {
      FIELD(N, reserved000, 0x000, 160), FIELD(N, atWar, 0x0a0, 7), FIELD(N, hostile, 0x0a7, 1),
      FIELD(N, factoryMultiplier, 0x0a8, 4), FIELD(N, controller, 0x0ac, 4),
      FIELD(N, facMultValues, 0x0b0, 20), FIELD(N, facMultCount, 0x0c4, 2), FIELD(N, facMultKinds, 0x0c6, 10),
      FIELD(N, facMultParams, 0x0d0, 100), FIELD(N, originalController, 0x134, 4),
  });
  using T = TurnState;
  ExpectLayout("TurnState", sizeof(T), 548, {
      FIELD(T, phase, 0x00, 4), FIELD(T, currentPlayer, 0x04, 4), FIELD(T, aiSliceResult, 0x08, 4),
      FIELD(T, loadSucceeded, 0x0c, 4), FIELD(T, phaseRequest, 0x10, 4), FIELD(T, parkedPhase, 0x14, 4),
      FIELD(T, viewingPlayer, 0x18, 4), FIELD(T, computerTurn, 0x1c, 2), FIELD(T, mapViewFlag, 0x20, 4),
      FIELD(T, victoryPhase, 0x24, 4), FIELD(T, germanTurnBegun, 0x28, 1),
  });
}

TEST(RecordLayout, ListsDiceAndUnitTypes) {
  // Six bytes means that the struct is not rounded up to the four-byte alignment of its id, which
  // would make it 8. The records count on this: node takes 6 bytes at 0x304 in a unit and at 0x440
  // in an area, each followed by two named padding bytes before the links.
  ExpectLayout("ListNode", sizeof(ListNode), 6, {FIELD(ListNode, id, 0, 4), FIELD(ListNode, kind, 4, 2)});
  ExpectLayout("ListLink", sizeof(ListLink), 16, {
      FIELD(ListLink, prev, 0, 4), FIELD(ListLink, next, 4, 4), FIELD(ListLink, nextKind, 8, 2),
      FIELD(ListLink, prevKind, 10, 2), FIELD(ListLink, container, 12, 4),
  });
  ExpectLayout("UnitDice", sizeof(UnitDice), 36, {
      FIELD(UnitDice, count, 0, 2), FIELD(UnitDice, next, 2, 2), FIELD(UnitDice, values, 4, 32),
  });
  // After 80 reserved bytes come 83 sets of 68 bytes, each 17 four-byte attributes: 80 + 83 * 68 =
  // 5724.
  ExpectLayout("UnitTypeTable", sizeof(UnitTypeTable), 5724, {
      FIELD(UnitTypeTable, reserved, 0x0000, 80), FIELD(UnitTypeTable, sets, 0x0050, 83 * 68),
  });
  // Total sizes fix the number of elements as well as the element size: 131652 / 5724 is 23 unit
  // types, 18144000 / 1512 is 12000 units, 2406000 / 4812 is 500 areas, 15600 / 312 is 50 nations
  // and 4816 / 688 is 7 player states.
  EXPECT_EQ(sizeof(gUnitTypes), 131652u);
  EXPECT_EQ(sizeof(gUnits), 18144000u);
  EXPECT_EQ(sizeof(gAreas), 2406000u);
  EXPECT_EQ(sizeof(gNations), 15600u);
  EXPECT_EQ(sizeof(gPlayerStates), 4816u);
  EXPECT_EQ(sizeof(gNationNames), 3200u);
  EXPECT_EQ(sizeof(gSelection), 4092u);
  EXPECT_EQ(sizeof(gUnitImageVariantTable), 64400u);
}

// --- Byte images ------------------------------------------------------------

namespace {

// Copies n raw bytes starting offset bytes into an object, so later writes to the table do not
// change the result. T may be a whole array, as with gUnitTypes, and the offset then counts from
// its first element. Nothing checks the range, so the caller must keep offset + n within the
// object.
template <typename T>
std::vector<uint8_t> BytesAt(const T& table, size_t offset, size_t n) {
  const auto* p = reinterpret_cast<const uint8_t*>(&table) + offset;
  return std::vector<uint8_t>(p, p + n);
}

}  // namespace

// Writes through the short global names and reads the bytes back from the block, which proves that
// each name refers to the block itself and not to a separate variable. Expected bytes are
// little-endian: 1939 is 0x0793, stored as 93 07 00 00. Negative values are two's complement, so
// -2 becomes fe ff ff ff.
TEST(RecordImage, GlobalNamesWriteTheirBlockBytes) {
  ClearGameTables();
  gYear = 1939;
  gPlayers[3].words[OPTION_TRANSPORT_LEVEL] = 150;
  gTransportRules[TRANSPORT_BONUS_PORT1] = -2;
  gNationCapabilitySet[7] = 0x1234;
  gMessageLog.count = 400;
  gPlayerList2[6] = 0xbeef;
  gLossCount[2][5] = 0x01020304;
  gRandomState[626] = 0xa1b2c3d4;
  gPbemPasswords[1][0] = u'Z';
  gSlowProd.counter[1] = 7;

  EXPECT_EQ(BytesAt(gGameState, 0x0057c, 4), (std::vector<uint8_t>{0x93, 0x07, 0, 0}));
  EXPECT_EQ(BytesAt(gGameState, 3 * 200 + 5 * 4, 4), (std::vector<uint8_t>{150, 0, 0, 0}));
  EXPECT_EQ(BytesAt(gGameState, 0x2d8c4 + 8, 4), (std::vector<uint8_t>{0xfe, 0xff, 0xff, 0xff}));
  EXPECT_EQ(BytesAt(gGameState, 0x2e150 + 14, 2), (std::vector<uint8_t>{0x34, 0x12}));
  EXPECT_EQ(BytesAt(gGameState, 0x1dec0, 2), (std::vector<uint8_t>{0x90, 0x01}));
  EXPECT_EQ(BytesAt(gGameState, 0x2e1f4 + 12, 2), (std::vector<uint8_t>{0xef, 0xbe}));
  // The player is the outer index and the unit type the inner one: element [2][5] is word 2 * 23 +
  // 5 = 51. Swapped indices would look for word 5 * 23 + 2 = 117.
  EXPECT_EQ(BytesAt(gGameState, 0x1a124 + 4 * (2 * 23 + 5), 4), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(BytesAt(gGameState, 0x1c8fc + 4 * 626, 4), (std::vector<uint8_t>{0xd4, 0xc3, 0xb2, 0xa1}));
  // Each password takes 16 two-byte characters, so the one with index 1 begins 32 bytes into the
  // array.
  EXPECT_EQ(BytesAt(gGameState, 0x13f74 + 32, 2), (std::vector<uint8_t>{'Z', 0}));
  EXPECT_EQ(BytesAt(gGameState, 0x04f2c + 4, 4), (std::vector<uint8_t>{7, 0, 0, 0}));
}

// gComputerTurn is read as two bytes because the field is two bytes wide. For the other names, one
// byte at the stated offset is enough to show where a small value landed.
TEST(RecordImage, TurnStateNamesWriteTheirBytes) {
  ClearGameTables();
  gPhase = 13;
  gViewingPlayer = 4;
  gComputerTurn = 1;
  gGermanTurnBegun = 1;
  EXPECT_EQ(BytesAt(gTurnState, 0x00, 1)[0], 13);
  EXPECT_EQ(BytesAt(gTurnState, 0x18, 1)[0], 4);
  EXPECT_EQ(BytesAt(gTurnState, 0x1c, 2), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(BytesAt(gTurnState, 0x28, 1)[0], 1);
}

TEST(RecordImage, UnitTypeAttributeWords) {
  ClearGameTables();
  // Attribute a of set s of type t lies at t x 5724 + 0x50 + 68 s + 4 a.
  gUnitTypes[15].sets[64][11] = 0x0a0b0c0d;
  // Worked out, the word starts at 85860 + 80 + 4352 + 44 = 90336. Four different byte values are
  // used so that a wrong byte order shows as well as a wrong offset.
  EXPECT_EQ(BytesAt(gUnitTypes, 15 * 5724 + 0x50 + 68 * 64 + 4 * 11, 4), (std::vector<uint8_t>{0x0d, 0x0c, 0x0b, 0x0a}));
  // The smallest capability offset of set c is word 1105 + c of the attribute area.
  CapabilityMinimumOffset(8, 49) = -4;
  EXPECT_EQ(BytesAt(gUnitTypes, 8 * 5724 + 0x50 + 4 * (1105 + 49), 4), (std::vector<uint8_t>{0xfc, 0xff, 0xff, 0xff}));
  CapabilityMinimumOffset(8, 50) = 99;  // outside the sets: writes nothing of the table
  EXPECT_EQ(gUnitTypes[9].sets[0][0], 0);
}

// Links hold record ids, not pointers, so they keep their meaning when the records are saved or
// sent. Each new unit goes in at the head: after a and then b are linked, the area points to b, b
// to a, and the prev of b is the area's own id, 4. As unit and area ids can be equal numbers, the
// kind stored next to an id tells which table it belongs to.
TEST(RecordImage, LinksAreIdsInTheRecords) {
  ClearGameTables();
  gAreaCount = 5;
  MakeArea(4, PLAYER_GER, 2);
  uint32_t a = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  uint32_t b = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  LinkUnit(a, gAreas[4].node, 4, LIST_SLOT_LOCATION);
  LinkUnit(b, gAreas[4].node, 4, LIST_SLOT_LOCATION);
  // Copies the four bytes into an integer with memcpy, which avoids reading a byte buffer through
  // a pointer of another type. The vector must hold at least four bytes.
  auto u32 = [](const std::vector<uint8_t>& v) { uint32_t x; std::memcpy(&x, v.data(), 4); return x; };
  // The area's first unit at 0x44c; the unit's own id at 0x304, its kind at
  // 0x308; its location link's prev, next and container at 0x30c, 0x310, 0x318.
  EXPECT_EQ(u32(BytesAt(gAreas[4], 0x44c, 4)), b);
  EXPECT_EQ(u32(BytesAt(gUnits[b], 0x304, 4)), b);
  EXPECT_EQ(BytesAt(gUnits[b], 0x308, 2), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(u32(BytesAt(gUnits[b], 0x30c, 4)), 4u);
  EXPECT_EQ(u32(BytesAt(gUnits[b], 0x310, 4)), a);
  EXPECT_EQ(u32(BytesAt(gUnits[a], 0x30c, 4)), b);
  EXPECT_EQ(u32(BytesAt(gUnits[a], 0x318, 4)), 4u);
}

// --- The regions that end inside their neighbour ---------------------------

TEST(BoundedRegions, MobilizeRulesNeverReachBuildRestrict) {
  // Entries are 24 bytes, and entry 6 starts at 0x190c + 144 = 0x199c. A full entry would end at
  // 0x19b4, four bytes into buildRestrict, which begins at 0x19b0. The three values that a rule
  // carries end at 0x19ac and so fit.
  ClearGameTables();
  // Marks the first four bytes after the region, exactly the ones that a full sixth entry would
  // cover, so that any write past the end shows.
  gBuildRestrict[0][0] = 0x1111;
  gBuildRestrict[0][1] = 0x2222;
  for (uint32_t p = 1; p <= 6; ++p) {
    EXPECT_TRUE(SetMobilizeRule(p, MobilizeRule{static_cast<int32_t>(10 + p), -1, -1}));
  }
  // Only players 1 to 6 have a rule. Zero and seven are refused with false, and reading rule 7
  // below gives a nation of 0 and not bytes from the neighbour.
  EXPECT_FALSE(SetMobilizeRule(0, MobilizeRule{1, 1, 1}));
  EXPECT_FALSE(SetMobilizeRule(7, MobilizeRule{1, 1, 1}));
  EXPECT_EQ(gBuildRestrict[0][0], 0x1111);
  EXPECT_EQ(gBuildRestrict[0][1], 0x2222);
  // Entry p lies at 0x190c + 24 p: nation word 0, attacker 1, count 3.
  auto i32 = [](size_t off) { int32_t x; std::memcpy(&x, reinterpret_cast<const uint8_t*>(&gGameState) + off, 4); return x; };
  EXPECT_EQ(i32(0x190c + 24 * 6), 16);
  EXPECT_EQ(i32(0x190c + 24 * 6 + 4), -1);
  EXPECT_EQ(i32(0x190c + 24 * 6 + 12), -1);
  EXPECT_EQ(GetMobilizeRule(3).nation, 13);
  EXPECT_EQ(GetMobilizeRule(7).nation, 0);
}

// With entries of 16 bytes from 0x1abbe, entry 8 ends at 0x1ac4e, inside the region that stops at
// 0x1ac5c. Entry 9 would end at 0x1ac5e, two bytes into stratMoveLimit, which is why the table
// stops at eight.
TEST(BoundedRegions, TechLimitEntriesNeverReachStratMoveLimit) {
  ClearGameTables();
  for (uint32_t i = 0; i < 7; ++i) {
    for (uint32_t k = 0; k < 4; ++k) gStratMoveLimit.years[i][k] = 1940 + static_cast<int32_t>(k);
  }
  TechLimitEntry e{3, 1939, 1, 1945, 12, 1, 5, 6};
  for (uint32_t i = 1; i <= TECH_LIMIT_MAX; ++i) EXPECT_TRUE(AddTechLimitEntry(e)) << i;
  // Two further attempts, because each would touch a different year: entry 9 the low bytes of
  // years[0][0], and entry 10, from 0x1ac5e to 0x1ac6e, those of years[1][0] at 0x1ac6c. A refused
  // entry must also leave the count at the maximum.
  EXPECT_FALSE(AddTechLimitEntry(e));
  EXPECT_FALSE(AddTechLimitEntry(e));
  EXPECT_EQ(gTechLimitTable.count, TECH_LIMIT_MAX);
  EXPECT_EQ(gStratMoveLimit.years[0][0], 1940);
  EXPECT_EQ(gStratMoveLimit.years[1][0], 1940);
  // Entry k at 0x1abbe + 16 k; entry 0 is never written.
  EXPECT_EQ(BytesAt(gGameState, 0x1abbe, 2), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(BytesAt(gGameState, 0x1abbe + 16 * 8, 2), (std::vector<uint8_t>{3, 0}));
  // A block received or loaded with a count of 10 is read as 8 entries.
  gTechLimitTable.count = 10;
  // The stored count is not trusted as a bound: TechLimitCount caps it, so loops should use that
  // function and not the raw field. Adding is refused as well when the count is already above the
  // maximum, not just when it equals it.
  EXPECT_EQ(TechLimitCount(), TECH_LIMIT_MAX);
  EXPECT_FALSE(AddTechLimitEntry(e));
}
