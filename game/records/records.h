#pragma once
// The game-state block, the player, player-state and nation records, the turn
// state and the player turn order.
//
// The game state lives in fixed tables in global storage. The one contiguous
// GameStateBlock (player records, calendar, scenario rule tables, politics,
// espionage, research, dice slots, the saved random-generator state, the
// message log) is saved as one chunk and sent whole to network peers, so its
// byte offsets are a file and wire format. Each region of the block is a
// member of GameStateBlock at its fixed offset and is also reachable under its
// global name (gYear is gGameState.year, and so on). Bytes that no region
// names are kept and sent as they are.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/ids.h"

// --- Player record --------------------------------------------------------

// Option words of a PlayerRecord. Record 0 holds the whole-game options.
enum PlayerOption : uint32_t {
  OPTION_SUPPLY_HELP = 0,            // free supplies per turn
  OPTION_COMPUTER_CONTROLLED = 1,
  OPTION_COMPUTER_PRODUCTION = 2,
  OPTION_ADVANCED_SUPPLY = 3,        // non-zero: supply is banked, not on the map
  OPTION_ATTACK_HELP = 4,
  OPTION_TRANSPORT_LEVEL = 5,        // transport modification, 100 = normal
  OPTION_AUTO_SUPPLY = 6,
  OPTION_AREA_SUPPLY_COUNT = 7,
  OPTION_AREA_SUPPLY = 8,
  OPTION_SUPPLY_REQUEST_LIMIT = 9,
  OPTION_FOG_OF_WAR = 10,
  OPTION_DIFFICULTY = 11,            // -1 custom, 0 easy .. 4 impossible
  OPTION_NO_AUTO_VICTORY = 12,
  OPTION_NO_END_DATE = 13,
  OPTION_NO_SUPPLIES_REQUIRED = 14,
  OPTION_MOVEMENT_WORD = 15,
  OPTION_NO_SPECIAL_SURRENDERS = 16,
};
inline constexpr uint32_t PLAYER_OPTION_WORDS = 50;

struct PlayerRecord {
  int32_t words[50];  // words 0-16 are the game options
};
static_assert(sizeof(PlayerRecord) == 200);

// --- Regions of the game-state block -------------------------------------

struct InstantUnitRule {
  int32_t player;          // 0 = the nation's controller
  int32_t nation;
  int32_t unitType;
  int32_t unitsPerPopulation;
  int32_t attacker;        // 0 = any
  int32_t unitsRemaining;
};
struct InstantUnitRules {
  uint32_t count;          // at most 60
  InstantUnitRule entries[60];
};
static_assert(sizeof(InstantUnitRule) == 24);
static_assert(sizeof(InstantUnitRules) == 1444);

// MOBILIZE: one entry of six words per player 1-6 at 24 x player bytes from
// the region's start. The region ends where BUILD_RESTRICT begins, four bytes
// before the end of player 6's entry, so only the words that are written
// (0 nation, 1 attacker, 3 militia per population point) are reachable; words
// 2, 4 and 5 are never written. Use the accessors below.
inline constexpr uint32_t MOBILIZE_ENTRY_WORDS = 6;
inline constexpr uint32_t MOBILIZE_REGION_WORDS = 41;
struct MobilizeRules {
  int32_t words[MOBILIZE_REGION_WORDS];
};
static_assert(sizeof(MobilizeRules) == 164);

struct CauseWarTable {
  uint32_t count;          // at most 16
  uint16_t fields[4][16];  // fields 1-4 of entry i at fields[k][i]
  uint16_t nationMarks[16][50];
};
static_assert(sizeof(CauseWarTable) == 1732);

struct DeclareWarTable {
  uint32_t count;          // at most 16
  uint16_t fields[4][16];
};
static_assert(sizeof(DeclareWarTable) == 132);

struct VictoryRules {
  uint32_t count;          // at most 16
  uint16_t sides[16];
  int32_t values[16][8];
};
static_assert(sizeof(VictoryRules) == 548);
static_assert(offsetof(VictoryRules, values) == 0x24);

struct SlowProdTable {
  int32_t value[7];
  int32_t counter[7];
};
static_assert(sizeof(SlowProdTable) == 56);

struct VichyEntry {
  uint16_t player;
  uint16_t nation;
  uint16_t area;
  uint16_t value;
  uint16_t convert[23];
  uint16_t save[23];
  uint8_t kill[500];
  uint8_t ignore[500];
  uint16_t areaPlayer[500];
  uint16_t areaValue[500];
  char16_t message[1536];
};
static_assert(sizeof(VichyEntry) == 6172);
static_assert(offsetof(VichyEntry, convert) == 8);
static_assert(offsetof(VichyEntry, save) == 54);
static_assert(offsetof(VichyEntry, kill) == 100);
static_assert(offsetof(VichyEntry, ignore) == 600);
static_assert(offsetof(VichyEntry, areaPlayer) == 1100);
static_assert(offsetof(VichyEntry, areaValue) == 2100);
static_assert(offsetof(VichyEntry, message) == 3100);

struct VichyTable {
  uint32_t count;          // at most 8
  uint32_t value;
  VichyEntry entries[8];
};
static_assert(sizeof(VichyTable) == 49384);

// Per-area tallies of computer production, measured from the producing
// player's view. The strength sums saturate at 65535. Spare production (the
// fifth word) never goes below 0; building a research point in the area
// lowers it by 1.
struct AiAreaTally {
  uint16_t enemyAdjacent;  // enemy strength of the land neighbours (own strength above 0 only)
  uint16_t own;
  uint16_t allied;
  uint16_t enemy;
  uint16_t installation;   // factories 3, resources 2, rail lines 1, population, port 2
  uint16_t coastal;        // 1 when a neighbour is a sea area
  uint16_t factories;      // own undamaged factories
  uint16_t padding;
  int32_t spare;           // spare production of an own factory area
};
static_assert(std::is_standard_layout_v<AiAreaTally>);
static_assert(sizeof(AiAreaTally) == 20);
static_assert(offsetof(AiAreaTally, installation) == 8 && offsetof(AiAreaTally, factories) == 12);
static_assert(offsetof(AiAreaTally, spare) == 16);

struct CountrySurrenderTable {
  uint32_t count;          // at most 20
  int32_t entries[20][20];
};
static_assert(sizeof(CountrySurrenderTable) == 1604);

struct SurrenderTarget {
  int32_t player;
  int32_t areas[8];
  int32_t nation;
  char16_t text[128];
};
static_assert(sizeof(SurrenderTarget) == 296);

struct SurrenderTargetTable {
  uint32_t count;          // at most 8; room for 16
  SurrenderTarget entries[16];
};
static_assert(sizeof(SurrenderTargetTable) == 4740);

struct WarTable {
  uint32_t count;          // at most 4
  int32_t entries[4][13];
};
static_assert(sizeof(WarTable) == 212);

// The summary of the last save (eighteen words of the save header).
struct SaveSummary {
  uint32_t words[18];
};
static_assert(sizeof(SaveSummary) == 72);

struct NoFortTable {
  uint32_t count;          // at most 8
  int32_t entries[8][2];
};
static_assert(sizeof(NoFortTable) == 68);

struct NeutralStatusTable {
  uint32_t status[50];
  uint32_t leaning[50];
};
static_assert(sizeof(NeutralStatusTable) == 400);

struct WarReadinessRules {
  uint16_t usa[4];         // WAR_READINESS_USA fields 1-4
  uint16_t sov[4];         // WAR_READINESS_SOV fields 1-4
  uint8_t usaBytes[4];     // WAR_READINESS_USA fields 5-8
  uint8_t sovBytes[4];     // WAR_READINESS_SOV fields 5-8
  uint8_t perTurnUsa[7];
  uint8_t perTurnSov[7];
  uint8_t chancePerTrs[2];
};
static_assert(sizeof(WarReadinessRules) == 40);

struct TechLimitEntry {
  uint16_t limit;
  uint16_t firstYear;
  uint16_t firstMonth;
  uint16_t lastYear;
  uint16_t lastMonth;
  uint16_t player;
  uint16_t nationA;
  uint16_t nationB;
};
static_assert(sizeof(TechLimitEntry) == 16);

// TECH_LIMIT: a count byte and entries 1 .. count at 16 x k bytes from the
// entries' start (entry 0 is never written). The region ends where the
// STRAT_MOVE_LIMIT tables begin, so only entries 1-8 lie wholly inside it:
// at most TECH_LIMIT_MAX entries are accepted and read (see AddTechLimitEntry).
inline constexpr uint32_t TECH_LIMIT_MAX = 8;
struct TechLimitTable {
  uint8_t count;
  uint8_t padding[3];
  TechLimitEntry entries[TECH_LIMIT_MAX + 1];
  uint16_t tail[7];        // the first 14 bytes of a ninth entry: never written
};
static_assert(sizeof(TechLimitTable) == 162);
static_assert(offsetof(TechLimitTable, entries) == 4);

struct StratMoveLimitTable {
  int32_t years[7][4];
  int32_t allowances[7][4];
};
static_assert(sizeof(StratMoveLimitTable) == 224);

struct FrozenMoversTable {
  uint32_t count[7];
  uint32_t units[7][8];
};
static_assert(sizeof(FrozenMoversTable) == 252);

struct KamikazePlayerTable {
  int32_t flag[7];
  int32_t value[7];
};
static_assert(sizeof(KamikazePlayerTable) == 56);

// The main random generator's state: the engine's generator is copied here
// before a save and restored from here after a load (627 words).
inline constexpr uint32_t RANDOM_STATE_WORDS = 627;

struct DataFileCheckList {
  uint32_t count;
  char16_t names[16][64];
  uint32_t checks[16];
};
static_assert(sizeof(DataFileCheckList) == 2116);

struct ResourceReduction {
  uint32_t player;
  uint32_t nation;
  int32_t amount;
};
struct ResourceReductionTable {
  ResourceReduction entries[16];
  uint32_t taken[7];
};
static_assert(sizeof(ResourceReductionTable) == 220);

inline constexpr uint32_t MESSAGE_LOG_LINES = 400;
inline constexpr uint32_t MESSAGE_LOG_LINE_CHARS = 80;
struct MessageLog {
  uint16_t count;
  char16_t lines[400][80];
};
static_assert(sizeof(MessageLog) == 64002);

struct WrAdjustTable {
  int8_t first[32];
  int8_t second[32];
};
static_assert(sizeof(WrAdjustTable) == 64);

// --- The game-state block -------------------------------------------------

struct GameStateBlock {
  PlayerRecord players[7];                   // 0x00000
  uint32_t scenarioId;                       // 0x00578
  uint32_t year;                             // 0x0057c
  uint32_t month;                            // 0x00580
  uint32_t turn;                             // 0x00584
  uint32_t playerAutoFlag[7];                // 0x00588
  uint16_t researchBase[23][17];             // 0x005a4
  uint8_t researchAdvances[7][23][17];       // 0x008b2
  uint8_t unused01363[1];
  InstantUnitRules instantUnitRules;         // 0x01364
  uint8_t unused01908[4];
  MobilizeRules mobilizeRules;               // 0x0190c
  uint16_t buildRestrict[50][23];            // 0x019b0
  int16_t researchPointPool[7][500];         // 0x022ac
  uint8_t noPopNoResearch;                   // 0x03e04
  uint8_t unused03e05[0x57];
  uint16_t playerList[7];                    // 0x03e5c
  uint16_t nationPlayer[50];                 // 0x03e6a
  uint16_t allyList[7];                      // 0x03ece
  int16_t surrenderAreas[7][10];             // 0x03edc
  int16_t surrenderValues[7][10];            // 0x03f68
  uint16_t surrenderTo[7];                   // 0x03ff4
  uint8_t playerOut[7];                      // 0x04002
  uint8_t unused04009[3];
  CauseWarTable causeWarTable;               // 0x0400c
  DeclareWarTable declareWarTable;           // 0x046d0
  VictoryRules victoryRules;                 // 0x04754
  int32_t joinAllianceTable[50][7];          // 0x04978
  uint16_t playerOutTurn[7];                 // 0x04ef0 the whole turn of a surrender
  uint8_t unused04efe[2];
  uint32_t winningSide;                      // 0x04f00
  uint32_t victoryLevel;                     // 0x04f04
  int32_t supplyHelpMax;                     // 0x04f08
  uint32_t nationCount;                      // 0x04f0c
  SlowProdTable slowProd;                    // 0x04f10
  VichyTable vichyTable;                     // 0x04f48
  uint8_t unused11030[4];
  uint32_t bankedSupply[7];                  // 0x11034
  uint8_t aiPosture[7];                      // 0x11050
  uint8_t aiCancelDone;                      // 0x11057 bit 1 << player: capped builds cancelled once
  uint32_t aiTurnState[10];                  // 0x11058
  uint32_t aiUnitTally[7][23];               // 0x11080
  uint32_t aiUnitTallyUnfrozen[7][23];       // 0x11304
  uint32_t builtCount[7][23];                // 0x11588
  uint32_t aiSupplyReserve;                  // 0x1180c
  AiAreaTally aiAreaTally[500];              // 0x11810
  uint32_t playerVictoryPoints[7];           // 0x13f20
  uint32_t sideVictoryPoints[7];             // 0x13f3c
  uint8_t attackDiceShown[20];               // 0x13f58
  uint8_t foughtThisTurn[7];                 // 0x13f6c
  uint8_t gameKind;                          // 0x13f73
  char16_t pbemPasswords[7][16];             // 0x13f74
  uint8_t pbemPasswordSet[7];                // 0x14054
  uint8_t unused1405b[1];
  uint32_t humanPlayerNumber[7];             // 0x1405c
  uint32_t gameSeed;                         // 0x14078
  uint32_t aiResearchGoal[7][23][17];        // 0x1407c
  uint8_t partisanAttack[7];                 // 0x16b40
  uint8_t unused16b47[5];
  uint32_t pendingCombatArea;                // 0x16b4c
  uint8_t unused16b50[0x10];
  uint32_t insetZoom;                        // 0x16b60
  int32_t giftBalance[7];                    // 0x16b64
  uint32_t neutralTradeReceived[7];          // 0x16b80
  CountrySurrenderTable countrySurrenderTable;  // 0x16b9c
  SurrenderTargetTable surrenderTargetTable;    // 0x171e0
  int32_t attackNeutralCost[7];              // 0x18464
  uint8_t unused18480[0x78];
  WarTable warTable;                         // 0x184f8
  int16_t researchPointsSpent[7][500];       // 0x185cc
  uint32_t lossCount[7][23];                 // 0x1a124
  uint32_t repairCount[7][23];               // 0x1a3a8
  uint8_t unused1a62c[2];
  char16_t tutorialFileName[67];             // 0x1a62e
  uint32_t finalScore[2];                    // 0x1a6b4
  uint32_t gameContinued;                    // 0x1a6bc play went on after the war's end
  uint8_t unused1a6c0[0xc];
  uint32_t debugCommandCount;                // 0x1a6cc times the debug command line was opened
  uint8_t unused1a6d0[8];
  uint32_t gameIdSource[2];                  // 0x1a6d8 creation time of the game (FILETIME)
  uint32_t saveSummaryMarked;                // 0x1a6e0 set by a new game and a PBEM load
  uint8_t unused1a6e4[4];
  SaveSummary saveSummary;                   // 0x1a6e8
  NoFortTable noFortTable;                   // 0x1a730
  NeutralStatusTable neutralStatus;          // 0x1a774
  uint32_t warReadinessUS[3];                // 0x1a904
  uint32_t warReadinessSoviet[3];            // 0x1a910
  uint32_t security[7];                      // 0x1a91c
  uint32_t sigint[7];                        // 0x1a938
  uint32_t spies[7][7];                      // 0x1a954
  uint8_t researchDataStolen[7][7];          // 0x1aa18
  uint8_t productionDataStolen[7][7];        // 0x1aa49
  uint8_t intelligenceDataStolen[7][7];      // 0x1aa7a
  uint8_t eventFlags[200];                   // 0x1aaab
  uint8_t partitionViolated;                 // 0x1ab73
  uint32_t tradeOffers[7];                   // 0x1ab74
  uint8_t vichyCreated;                      // 0x1ab90
  uint8_t unused1ab91[1];
  WarReadinessRules warReadinessRules;       // 0x1ab92
  TechLimitTable techLimitTable;             // 0x1abba
  StratMoveLimitTable stratMoveLimit;        // 0x1ac5c
  FrozenMoversTable frozenMovers;            // 0x1ad3c
  uint32_t sovietFirstMover;                 // 0x1ae38
  uint8_t unused1ae3c[4];
  uint16_t winter;                           // 0x1ae40
  uint16_t victoryAreaTable[500][5];         // 0x1ae42
  uint8_t unused1c1ca[2];
  int32_t victoryPointTotals[28];            // 0x1c1cc
  uint8_t pendingItalyAdmission;             // 0x1c23c
  uint8_t unused1c23d[1];
  char16_t rulesScriptPath[512];             // 0x1c23e
  uint8_t unused1c63e[2];
  int32_t resourceCap[7];                    // 0x1c640
  int32_t atomicBombRule[3];                 // 0x1c65c type, attribute, threshold
  uint16_t atomicSurrenderTable[3][7];       // 0x1c668
  uint8_t atomicSurrender[7];                // 0x1c692 set by an atomic hit
  uint8_t unused1c699[3];
  int32_t factoryHitsByPlayer[7];            // 0x1c69c
  int32_t goHostileTable[50][2];             // 0x1c6b8
  uint8_t neutral3Response;                  // 0x1c848 the Allied landing in nation 3 has been answered
  uint8_t victoryByStrat;                    // 0x1c849
  uint8_t unused1c84a[2];
  int32_t kamikazeByType[23];                // 0x1c84c
  KamikazePlayerTable kamikazePlayer;        // 0x1c8a8
  uint8_t unused1c8e0[0x1c];
  uint32_t randomState[RANDOM_STATE_WORDS];  // 0x1c8fc
  uint8_t dieSlots[512];                     // 0x1d2c8
  int16_t surrenderThirdValues[7][10];       // 0x1d4c8
  DataFileCheckList dataFileCheckList;       // 0x1d554
  ResourceReductionTable resourceReductionTable;  // 0x1dd98
  uint32_t scenarioNumber;                   // 0x1de74
  int32_t bombardSuppressionRule[9];         // 0x1de78
  int32_t criticalHitRate;                   // 0x1de9c
  int32_t combatRules[7];                    // 0x1dea0
  uint32_t sovietBorderBaseline;             // 0x1debc
  MessageLog messageLog;                     // 0x1dec0
  uint8_t unused2d8c2[2];
  int32_t transportRules[4];                 // 0x2d8c4
  char16_t areaDataFileName[512];            // 0x2d8d4
  char16_t regionLocFileName[512];           // 0x2dcd4
  uint8_t eventVerbose;                      // 0x2e0d4
  uint8_t eventForceProbability;             // 0x2e0d5
  int16_t techWsLimit[3];                    // 0x2e0d6
  int16_t repairDelayLimit;                  // 0x2e0dc
  int16_t frozenMoveCarry[7];                // 0x2e0de
  int16_t factoryHitsByNation[50];           // 0x2e0ec
  int16_t nationCapabilitySet[50];           // 0x2e150
  WrAdjustTable wrAdjustTable;               // 0x2e1b4
  uint16_t playerList2[7];                   // 0x2e1f4
  uint8_t unused2e202[2];
  uint32_t playerOrderCopy[7];               // 0x2e204 gPlayerOrder, copied in before a save
  uint32_t productionArea[7];                // 0x2e220 the area the production screen shows; 0 = all
  uint32_t productionNation[7];              // 0x2e23c its nation filter: 0 none, 49 occupied areas
  uint32_t lastClickedArea;                  // 0x2e258 the area last clicked on a map view or summary list
  uint32_t characteristicsType;              // 0x2e25c the unit type the unit characteristics screen shows
  uint8_t unused2e260[0x258];
};

static_assert(std::is_standard_layout_v<GameStateBlock>);
static_assert(std::is_trivially_copyable_v<GameStateBlock>);
static_assert(sizeof(GameStateBlock) == 189624);
static_assert(offsetof(GameStateBlock, players) == 0x00000);
static_assert(offsetof(GameStateBlock, scenarioId) == 0x00578);
static_assert(offsetof(GameStateBlock, year) == 0x0057c);
static_assert(offsetof(GameStateBlock, month) == 0x00580);
static_assert(offsetof(GameStateBlock, turn) == 0x00584);
static_assert(offsetof(GameStateBlock, playerAutoFlag) == 0x00588);
static_assert(offsetof(GameStateBlock, researchBase) == 0x005a4);
static_assert(offsetof(GameStateBlock, researchAdvances) == 0x008b2);
static_assert(offsetof(GameStateBlock, instantUnitRules) == 0x01364);
static_assert(offsetof(GameStateBlock, mobilizeRules) == 0x0190c);
static_assert(offsetof(GameStateBlock, buildRestrict) == 0x019b0);
static_assert(offsetof(GameStateBlock, researchPointPool) == 0x022ac);
static_assert(offsetof(GameStateBlock, noPopNoResearch) == 0x03e04);
static_assert(offsetof(GameStateBlock, playerList) == 0x03e5c);
static_assert(offsetof(GameStateBlock, nationPlayer) == 0x03e6a);
static_assert(offsetof(GameStateBlock, allyList) == 0x03ece);
static_assert(offsetof(GameStateBlock, surrenderAreas) == 0x03edc);
static_assert(offsetof(GameStateBlock, surrenderValues) == 0x03f68);
static_assert(offsetof(GameStateBlock, surrenderTo) == 0x03ff4);
static_assert(offsetof(GameStateBlock, playerOut) == 0x04002);
static_assert(offsetof(GameStateBlock, causeWarTable) == 0x0400c);
static_assert(offsetof(GameStateBlock, declareWarTable) == 0x046d0);
static_assert(offsetof(GameStateBlock, victoryRules) == 0x04754);
static_assert(offsetof(GameStateBlock, joinAllianceTable) == 0x04978);
static_assert(offsetof(GameStateBlock, playerOutTurn) == 0x04ef0);
static_assert(offsetof(GameStateBlock, winningSide) == 0x04f00);
static_assert(offsetof(GameStateBlock, victoryLevel) == 0x04f04);
static_assert(offsetof(GameStateBlock, supplyHelpMax) == 0x04f08);
static_assert(offsetof(GameStateBlock, nationCount) == 0x04f0c);
static_assert(offsetof(GameStateBlock, slowProd) == 0x04f10);
static_assert(offsetof(GameStateBlock, slowProd) + offsetof(SlowProdTable, counter) == 0x04f2c);
static_assert(offsetof(GameStateBlock, vichyTable) == 0x04f48);
static_assert(offsetof(GameStateBlock, vichyTable) + offsetof(VichyTable, entries) == 0x04f50);
static_assert(offsetof(GameStateBlock, vichyTable) + sizeof(VichyTable) == 0x11030);
static_assert(offsetof(GameStateBlock, bankedSupply) == 0x11034);
static_assert(offsetof(GameStateBlock, aiPosture) == 0x11050);
static_assert(offsetof(GameStateBlock, aiCancelDone) == 0x11057);
static_assert(offsetof(GameStateBlock, aiTurnState) == 0x11058);
static_assert(offsetof(GameStateBlock, aiUnitTally) == 0x11080);
static_assert(offsetof(GameStateBlock, aiUnitTallyUnfrozen) == 0x11304);
static_assert(offsetof(GameStateBlock, builtCount) == 0x11588);
static_assert(offsetof(GameStateBlock, aiSupplyReserve) == 0x1180c);
static_assert(offsetof(GameStateBlock, aiAreaTally) == 0x11810);
static_assert(offsetof(GameStateBlock, playerVictoryPoints) == 0x13f20);
static_assert(offsetof(GameStateBlock, sideVictoryPoints) == 0x13f3c);
static_assert(offsetof(GameStateBlock, attackDiceShown) == 0x13f58);
static_assert(offsetof(GameStateBlock, foughtThisTurn) == 0x13f6c);
static_assert(offsetof(GameStateBlock, gameKind) == 0x13f73);
static_assert(offsetof(GameStateBlock, pbemPasswords) == 0x13f74);
static_assert(offsetof(GameStateBlock, pbemPasswordSet) == 0x14054);
static_assert(offsetof(GameStateBlock, humanPlayerNumber) == 0x1405c);
static_assert(offsetof(GameStateBlock, gameSeed) == 0x14078);
static_assert(offsetof(GameStateBlock, aiResearchGoal) == 0x1407c);
static_assert(offsetof(GameStateBlock, partisanAttack) == 0x16b40);
static_assert(offsetof(GameStateBlock, pendingCombatArea) == 0x16b4c);
static_assert(offsetof(GameStateBlock, insetZoom) == 0x16b60);
static_assert(offsetof(GameStateBlock, giftBalance) == 0x16b64);
static_assert(offsetof(GameStateBlock, neutralTradeReceived) == 0x16b80);
static_assert(offsetof(GameStateBlock, countrySurrenderTable) == 0x16b9c);
static_assert(offsetof(GameStateBlock, surrenderTargetTable) == 0x171e0);
static_assert(offsetof(GameStateBlock, attackNeutralCost) == 0x18464);
static_assert(offsetof(GameStateBlock, warTable) == 0x184f8);
static_assert(offsetof(GameStateBlock, researchPointsSpent) == 0x185cc);
static_assert(offsetof(GameStateBlock, lossCount) == 0x1a124);
static_assert(offsetof(GameStateBlock, repairCount) == 0x1a3a8);
static_assert(offsetof(GameStateBlock, tutorialFileName) == 0x1a62e);
static_assert(offsetof(GameStateBlock, finalScore) == 0x1a6b4);
static_assert(offsetof(GameStateBlock, gameContinued) == 0x1a6bc);
static_assert(offsetof(GameStateBlock, debugCommandCount) == 0x1a6cc);
static_assert(offsetof(GameStateBlock, gameIdSource) == 0x1a6d8);
static_assert(offsetof(GameStateBlock, saveSummaryMarked) == 0x1a6e0);
static_assert(offsetof(GameStateBlock, saveSummary) == 0x1a6e8);
static_assert(offsetof(GameStateBlock, noFortTable) == 0x1a730);
static_assert(offsetof(GameStateBlock, neutralStatus) == 0x1a774);
static_assert(offsetof(GameStateBlock, warReadinessUS) == 0x1a904);
static_assert(offsetof(GameStateBlock, warReadinessSoviet) == 0x1a910);
static_assert(offsetof(GameStateBlock, security) == 0x1a91c);
static_assert(offsetof(GameStateBlock, sigint) == 0x1a938);
static_assert(offsetof(GameStateBlock, spies) == 0x1a954);
static_assert(offsetof(GameStateBlock, researchDataStolen) == 0x1aa18);
static_assert(offsetof(GameStateBlock, productionDataStolen) == 0x1aa49);
static_assert(offsetof(GameStateBlock, intelligenceDataStolen) == 0x1aa7a);
static_assert(offsetof(GameStateBlock, eventFlags) == 0x1aaab);
static_assert(offsetof(GameStateBlock, partitionViolated) == 0x1ab73);
static_assert(offsetof(GameStateBlock, tradeOffers) == 0x1ab74);
static_assert(offsetof(GameStateBlock, vichyCreated) == 0x1ab90);
static_assert(offsetof(GameStateBlock, warReadinessRules) == 0x1ab92);
static_assert(offsetof(GameStateBlock, techLimitTable) == 0x1abba);
static_assert(offsetof(GameStateBlock, techLimitTable) + offsetof(TechLimitTable, entries) == 0x1abbe);
static_assert(offsetof(GameStateBlock, stratMoveLimit) == 0x1ac5c);
static_assert(offsetof(GameStateBlock, stratMoveLimit) + offsetof(StratMoveLimitTable, allowances) == 0x1accc);
static_assert(offsetof(GameStateBlock, frozenMovers) == 0x1ad3c);
static_assert(offsetof(GameStateBlock, frozenMovers) + offsetof(FrozenMoversTable, units) == 0x1ad58);
static_assert(offsetof(GameStateBlock, sovietFirstMover) == 0x1ae38);
static_assert(offsetof(GameStateBlock, winter) == 0x1ae40);
static_assert(offsetof(GameStateBlock, victoryAreaTable) == 0x1ae42);
static_assert(offsetof(GameStateBlock, victoryPointTotals) == 0x1c1cc);
static_assert(offsetof(GameStateBlock, pendingItalyAdmission) == 0x1c23c);
static_assert(offsetof(GameStateBlock, rulesScriptPath) == 0x1c23e);
static_assert(offsetof(GameStateBlock, resourceCap) == 0x1c640);
static_assert(offsetof(GameStateBlock, atomicBombRule) == 0x1c65c);
static_assert(offsetof(GameStateBlock, atomicSurrenderTable) == 0x1c668);
static_assert(offsetof(GameStateBlock, atomicSurrender) == 0x1c692);
static_assert(offsetof(GameStateBlock, factoryHitsByPlayer) == 0x1c69c);
static_assert(offsetof(GameStateBlock, goHostileTable) == 0x1c6b8);
static_assert(offsetof(GameStateBlock, neutral3Response) == 0x1c848);
static_assert(offsetof(GameStateBlock, victoryByStrat) == 0x1c849);
static_assert(offsetof(GameStateBlock, kamikazeByType) == 0x1c84c);
static_assert(offsetof(GameStateBlock, kamikazePlayer) == 0x1c8a8);
static_assert(offsetof(GameStateBlock, kamikazePlayer) + offsetof(KamikazePlayerTable, value) == 0x1c8c4);
static_assert(offsetof(GameStateBlock, randomState) == 0x1c8fc);
static_assert(sizeof(GameStateBlock::randomState) == 2508);
static_assert(offsetof(GameStateBlock, dieSlots) == 0x1d2c8);
static_assert(offsetof(GameStateBlock, surrenderThirdValues) == 0x1d4c8);
static_assert(offsetof(GameStateBlock, dataFileCheckList) == 0x1d554);
static_assert(offsetof(GameStateBlock, resourceReductionTable) == 0x1dd98);
static_assert(offsetof(GameStateBlock, scenarioNumber) == 0x1de74);
static_assert(offsetof(GameStateBlock, bombardSuppressionRule) == 0x1de78);
static_assert(offsetof(GameStateBlock, criticalHitRate) == 0x1de9c);
static_assert(offsetof(GameStateBlock, combatRules) == 0x1dea0);
static_assert(offsetof(GameStateBlock, sovietBorderBaseline) == 0x1debc);
static_assert(offsetof(GameStateBlock, messageLog) == 0x1dec0);
static_assert(offsetof(GameStateBlock, transportRules) == 0x2d8c4);
static_assert(offsetof(GameStateBlock, areaDataFileName) == 0x2d8d4);
static_assert(offsetof(GameStateBlock, regionLocFileName) == 0x2dcd4);
static_assert(offsetof(GameStateBlock, eventVerbose) == 0x2e0d4);
static_assert(offsetof(GameStateBlock, eventForceProbability) == 0x2e0d5);
static_assert(offsetof(GameStateBlock, techWsLimit) == 0x2e0d6);
static_assert(offsetof(GameStateBlock, repairDelayLimit) == 0x2e0dc);
static_assert(offsetof(GameStateBlock, frozenMoveCarry) == 0x2e0de);
static_assert(offsetof(GameStateBlock, factoryHitsByNation) == 0x2e0ec);
static_assert(offsetof(GameStateBlock, nationCapabilitySet) == 0x2e150);
static_assert(offsetof(GameStateBlock, wrAdjustTable) == 0x2e1b4);
static_assert(offsetof(GameStateBlock, wrAdjustTable) + offsetof(WrAdjustTable, second) == 0x2e1d4);
static_assert(offsetof(GameStateBlock, playerList2) == 0x2e1f4);
static_assert(offsetof(GameStateBlock, playerOrderCopy) == 0x2e204);
static_assert(offsetof(GameStateBlock, productionArea) == 0x2e220);
static_assert(offsetof(GameStateBlock, productionNation) == 0x2e23c);
static_assert(offsetof(GameStateBlock, lastClickedArea) == 0x2e258);
static_assert(offsetof(GameStateBlock, characteristicsType) == 0x2e25c);

// --- Player state, nation and turn state records --------------------------

struct GiftRule {
  uint32_t giver;
  uint32_t amount;
  uint32_t destArea;
  int16_t stopNations[8];
  int16_t stopAreas[10];
  uint32_t endYear;
  uint32_t endMonth;
};
static_assert(sizeof(GiftRule) == 56);

struct SupplyHelpAreas {
  uint16_t areas[10];      // unused places 0
  uint8_t unused[12];
};
static_assert(sizeof(SupplyHelpAreas) == 32);

struct PlayerStateRecord {
  uint8_t reserved000[0xa0];
  uint32_t firedAtCount;               // 0x0a0
  uint32_t unitTotals[23];             // 0x0a4
  uint8_t reserved100[4];
  uint8_t attackedBy[7];               // 0x104
  uint8_t reserved10b[1];
  GiftRule gift;                       // 0x10c
  uint32_t supplyHelpCount;            // 0x144 at most 10
  SupplyHelpAreas supplyHelpAreas[10]; // 0x148
  uint16_t supplyHelpWeight[10];       // 0x288
  uint16_t supplyHelpDateBound[10];    // 0x29c
};
static_assert(std::is_standard_layout_v<PlayerStateRecord>);
static_assert(sizeof(PlayerStateRecord) == 688);
static_assert(offsetof(PlayerStateRecord, firedAtCount) == 0x0a0);
static_assert(offsetof(PlayerStateRecord, unitTotals) == 0x0a4);
static_assert(offsetof(PlayerStateRecord, attackedBy) == 0x104);
static_assert(offsetof(PlayerStateRecord, gift) == 0x10c);
static_assert(offsetof(PlayerStateRecord, gift) + offsetof(GiftRule, amount) == 0x110);
static_assert(offsetof(PlayerStateRecord, gift) + offsetof(GiftRule, destArea) == 0x114);
static_assert(offsetof(PlayerStateRecord, gift) + offsetof(GiftRule, stopNations) == 0x118);
static_assert(offsetof(PlayerStateRecord, gift) + offsetof(GiftRule, stopAreas) == 0x128);
static_assert(offsetof(PlayerStateRecord, gift) + offsetof(GiftRule, endYear) == 0x13c);
static_assert(offsetof(PlayerStateRecord, gift) + offsetof(GiftRule, endMonth) == 0x140);
static_assert(offsetof(PlayerStateRecord, supplyHelpCount) == 0x144);
static_assert(offsetof(PlayerStateRecord, supplyHelpAreas) == 0x148);
static_assert(offsetof(PlayerStateRecord, supplyHelpWeight) == 0x288);
static_assert(offsetof(PlayerStateRecord, supplyHelpDateBound) == 0x29c);

struct NationRecord {
  uint8_t reserved000[0xa0];
  uint8_t atWar[7];                    // 0x0a0 at war with player p
  uint8_t hostile;                     // 0x0a7 belligerent
  int32_t factoryMultiplier;           // 0x0a8 -1 none
  uint32_t controller;                 // 0x0ac
  int32_t facMultValues[5];            // 0x0b0
  int16_t facMultCount;                // 0x0c4
  uint16_t facMultKinds[5];            // 0x0c6
  int16_t facMultParams[5][10];        // 0x0d0
  uint32_t originalController;         // 0x134
};
static_assert(std::is_standard_layout_v<NationRecord>);
static_assert(sizeof(NationRecord) == 312);
static_assert(offsetof(NationRecord, atWar) == 0x0a0);
static_assert(offsetof(NationRecord, hostile) == 0x0a7);
static_assert(offsetof(NationRecord, factoryMultiplier) == 0x0a8);
static_assert(offsetof(NationRecord, controller) == 0x0ac);
static_assert(offsetof(NationRecord, facMultValues) == 0x0b0);
static_assert(offsetof(NationRecord, facMultCount) == 0x0c4);
static_assert(offsetof(NationRecord, facMultKinds) == 0x0c6);
static_assert(offsetof(NationRecord, facMultParams) == 0x0d0);
static_assert(offsetof(NationRecord, originalController) == 0x134);

struct TurnState {
  uint32_t phase;                      // 0x00 1-13
  uint32_t currentPlayer;              // 0x04
  uint32_t aiSliceResult;              // 0x08
  uint32_t loadSucceeded;              // 0x0c
  uint32_t phaseRequest;               // 0x10
  uint32_t parkedPhase;                // 0x14
  uint32_t viewingPlayer;              // 0x18
  uint16_t computerTurn;               // 0x1c
  uint8_t reserved1e[2];
  uint32_t mapViewFlag;                // 0x20 read by the map view
  uint32_t victoryPhase;               // 0x24
  uint8_t germanTurnBegun;             // 0x28
  uint8_t reserved29[548 - 0x29];
};
static_assert(std::is_standard_layout_v<TurnState>);
static_assert(sizeof(TurnState) == 548);
static_assert(offsetof(TurnState, currentPlayer) == 0x04);
static_assert(offsetof(TurnState, aiSliceResult) == 0x08);
static_assert(offsetof(TurnState, loadSucceeded) == 0x0c);
static_assert(offsetof(TurnState, phaseRequest) == 0x10);
static_assert(offsetof(TurnState, parkedPhase) == 0x14);
static_assert(offsetof(TurnState, viewingPlayer) == 0x18);
static_assert(offsetof(TurnState, computerTurn) == 0x1c);
static_assert(offsetof(TurnState, mapViewFlag) == 0x20);
static_assert(offsetof(TurnState, victoryPhase) == 0x24);
static_assert(offsetof(TurnState, germanTurnBegun) == 0x28);

// --- The tables -------------------------------------------------------------

extern GameStateBlock gGameState;                // saved as one chunk
extern PlayerStateRecord gPlayerStates[PLAYER_COUNT];
extern NationRecord gNations[NATION_SLOTS];
extern char16_t gNationNames[NATION_SLOTS][32];
extern TurnState gTurnState;
extern uint32_t gPopMultiplier;                  // follows the turn state; not saved
extern uint32_t gPlayerOrder[PLAYER_COUNT];      // slot i: the player that moves i-th; 0 empty

// Regions of the block by their global names.
inline auto& gPlayers = gGameState.players;
inline auto& gScenarioId = gGameState.scenarioId;
inline auto& gYear = gGameState.year;
inline auto& gMonth = gGameState.month;
inline auto& gTurn = gGameState.turn;
inline auto& gPlayerAutoFlag = gGameState.playerAutoFlag;
inline auto& gResearchBase = gGameState.researchBase;
inline auto& gResearchAdvances = gGameState.researchAdvances;
inline auto& gInstantUnitRules = gGameState.instantUnitRules;
inline auto& gMobilizeRules = gGameState.mobilizeRules;
inline auto& gBuildRestrict = gGameState.buildRestrict;
inline auto& gResearchPointPool = gGameState.researchPointPool;
inline auto& gNoPopNoResearch = gGameState.noPopNoResearch;
inline auto& gPlayerList = gGameState.playerList;
inline auto& gNationPlayer = gGameState.nationPlayer;
inline auto& gAllyList = gGameState.allyList;
inline auto& gSurrenderAreas = gGameState.surrenderAreas;
inline auto& gSurrenderValues = gGameState.surrenderValues;
inline auto& gSurrenderTable = gGameState.surrenderTo;
inline auto& gSurrenderThirdValues = gGameState.surrenderThirdValues;
inline auto& gPlayerOut = gGameState.playerOut;
inline auto& gPlayerOutTurn = gGameState.playerOutTurn;
inline auto& gCauseWarTable = gGameState.causeWarTable;
inline auto& gDeclareWarTable = gGameState.declareWarTable;
inline auto& gVictoryRules = gGameState.victoryRules;
inline auto& gJoinAllianceTable = gGameState.joinAllianceTable;
inline auto& gWinningSide = gGameState.winningSide;
inline auto& gVictoryLevel = gGameState.victoryLevel;
inline auto& gSupplyHelpMax = gGameState.supplyHelpMax;
inline auto& gNationCount = gGameState.nationCount;
inline auto& gSlowProd = gGameState.slowProd;
inline auto& gVichyTable = gGameState.vichyTable;
inline auto& gBankedSupply = gGameState.bankedSupply;
inline auto& gAiPosture = gGameState.aiPosture;
inline auto& gAiCancelDone = gGameState.aiCancelDone;
inline auto& gAiTurnState = gGameState.aiTurnState;
inline auto& gAiUnitTally = gGameState.aiUnitTally;
inline auto& gAiUnitTallyUnfrozen = gGameState.aiUnitTallyUnfrozen;
inline auto& gBuiltCount = gGameState.builtCount;
inline auto& gAiSupplyReserve = gGameState.aiSupplyReserve;
inline auto& gAiAreaTally = gGameState.aiAreaTally;
inline auto& gPlayerVictoryPoints = gGameState.playerVictoryPoints;
inline auto& gSideVictoryPoints = gGameState.sideVictoryPoints;
inline auto& gAttackDiceShown = gGameState.attackDiceShown;
inline auto& gFoughtThisTurn = gGameState.foughtThisTurn;
inline auto& gGameKind = gGameState.gameKind;
inline auto& gPbemPasswords = gGameState.pbemPasswords;
inline auto& gPbemPasswordSet = gGameState.pbemPasswordSet;
inline auto& gHumanPlayerNumber = gGameState.humanPlayerNumber;
inline auto& gGameSeed = gGameState.gameSeed;
inline auto& gAiResearchGoal = gGameState.aiResearchGoal;
inline auto& gPartisanAttack = gGameState.partisanAttack;
inline auto& gPendingCombatArea = gGameState.pendingCombatArea;
inline auto& gInsetZoom = gGameState.insetZoom;
inline auto& gGiftBalance = gGameState.giftBalance;
inline auto& gNeutralTradeReceived = gGameState.neutralTradeReceived;
inline auto& gCountrySurrenderTable = gGameState.countrySurrenderTable;
inline auto& gSurrenderTargetTable = gGameState.surrenderTargetTable;
inline auto& gAttackNeutralCost = gGameState.attackNeutralCost;
inline auto& gWarTable = gGameState.warTable;
inline auto& gResearchPointsSpent = gGameState.researchPointsSpent;
inline auto& gLossCount = gGameState.lossCount;
inline auto& gRepairCount = gGameState.repairCount;
inline auto& gTutorialFileName = gGameState.tutorialFileName;
inline auto& gFinalScore = gGameState.finalScore;
inline auto& gGameContinued = gGameState.gameContinued;
inline auto& gSaveSummary = gGameState.saveSummary;
inline auto& gNoFortTable = gGameState.noFortTable;
inline auto& gNeutralStatus = gGameState.neutralStatus;
inline auto& gWarReadinessUS = gGameState.warReadinessUS;
inline auto& gWarReadinessSoviet = gGameState.warReadinessSoviet;
inline auto& gSecurity = gGameState.security;
inline auto& gSigint = gGameState.sigint;
inline auto& gSpies = gGameState.spies;
inline auto& gResearchDataStolen = gGameState.researchDataStolen;
inline auto& gProductionDataStolen = gGameState.productionDataStolen;
inline auto& gIntelligenceDataStolen = gGameState.intelligenceDataStolen;
inline auto& gEventFlags = gGameState.eventFlags;
inline auto& gPartitionViolated = gGameState.partitionViolated;
inline auto& gTradeOffers = gGameState.tradeOffers;
inline auto& gVichyCreated = gGameState.vichyCreated;
inline auto& gWarReadinessRules = gGameState.warReadinessRules;
inline auto& gTechLimitTable = gGameState.techLimitTable;
inline auto& gStratMoveLimit = gGameState.stratMoveLimit;
inline auto& gFrozenMovers = gGameState.frozenMovers;
inline auto& gSovietFirstMover = gGameState.sovietFirstMover;
inline auto& gWinter = gGameState.winter;
inline auto& gVictoryAreaTable = gGameState.victoryAreaTable;
inline auto& gVictoryPointTotals = gGameState.victoryPointTotals;
inline auto& gPendingItalyAdmission = gGameState.pendingItalyAdmission;
inline auto& gRulesScriptPath = gGameState.rulesScriptPath;
inline auto& gResourceCap = gGameState.resourceCap;
inline auto& gAtomicBombRule = gGameState.atomicBombRule;
inline auto& gAtomicSurrenderTable = gGameState.atomicSurrenderTable;
inline auto& gAtomicSurrender = gGameState.atomicSurrender;
inline auto& gFactoryHitsByPlayer = gGameState.factoryHitsByPlayer;
inline auto& gGoHostileTable = gGameState.goHostileTable;
inline auto& gNeutral3Response = gGameState.neutral3Response;
inline auto& gVictoryByStrat = gGameState.victoryByStrat;
inline auto& gKamikazeByType = gGameState.kamikazeByType;
inline auto& gKamikazePlayer = gGameState.kamikazePlayer;
inline auto& gRandomState = gGameState.randomState;
inline auto& gDieSlots = gGameState.dieSlots;
inline auto& gDataFileCheckList = gGameState.dataFileCheckList;
inline auto& gResourceReductionTable = gGameState.resourceReductionTable;
inline auto& gScenarioNumber = gGameState.scenarioNumber;
inline auto& gBombardSuppressionRule = gGameState.bombardSuppressionRule;
inline auto& gCriticalHitRate = gGameState.criticalHitRate;
inline auto& gCombatRules = gGameState.combatRules;
inline auto& gSovietBorderBaseline = gGameState.sovietBorderBaseline;
inline auto& gMessageLog = gGameState.messageLog;
inline auto& gTransportRules = gGameState.transportRules;
inline auto& gAreaDataFileName = gGameState.areaDataFileName;
inline auto& gRegionLocFileName = gGameState.regionLocFileName;
inline auto& gEventVerbose = gGameState.eventVerbose;
inline auto& gEventForceProbability = gGameState.eventForceProbability;
inline auto& gTechWsLimit = gGameState.techWsLimit;
inline auto& gRepairDelayLimit = gGameState.repairDelayLimit;
inline auto& gFrozenMoveCarry = gGameState.frozenMoveCarry;
inline auto& gFactoryHitsByNation = gGameState.factoryHitsByNation;
inline auto& gNationCapabilitySet = gGameState.nationCapabilitySet;
inline auto& gWrAdjustTable = gGameState.wrAdjustTable;
inline auto& gPlayerList2 = gGameState.playerList2;
inline auto& gDebugCommandCount = gGameState.debugCommandCount;
inline auto& gGameIdSource = gGameState.gameIdSource;
inline auto& gSaveSummaryMarked = gGameState.saveSummaryMarked;
inline auto& gPlayerOrderCopy = gGameState.playerOrderCopy;
inline auto& gProductionArea = gGameState.productionArea;
inline auto& gProductionNation = gGameState.productionNation;
inline auto& gLastClickedArea = gGameState.lastClickedArea;
inline auto& gCharacteristicsType = gGameState.characteristicsType;

// Words of gTransportRules.
enum TransportRule : uint32_t {
  TRANSPORT_PENALTY_2MP = 0,
  TRANSPORT_PENALTY_HOSTILE = 1,
  TRANSPORT_BONUS_PORT1 = 2,
  TRANSPORT_BONUS_PORT2 = 3,
};

// Fields of the turn state by their global names.
inline auto& gPhase = gTurnState.phase;
inline auto& gCurrentPlayer = gTurnState.currentPlayer;
inline auto& gAiSliceResult = gTurnState.aiSliceResult;
inline auto& gLoadSucceeded = gTurnState.loadSucceeded;
inline auto& gPhaseRequest = gTurnState.phaseRequest;
inline auto& gParkedPhase = gTurnState.parkedPhase;
inline auto& gViewingPlayer = gTurnState.viewingPlayer;
inline auto& gComputerTurn = gTurnState.computerTurn;
inline auto& gVictoryPhase = gTurnState.victoryPhase;
inline auto& gGermanTurnBegun = gTurnState.germanTurnBegun;

// --- Queries ----------------------------------------------------------------

// The option word of a player's record; 0 for a player or word out of range.
inline int32_t PlayerOptionWord(uint32_t player, uint32_t word) {
  return (player < PLAYER_COUNT && word < PLAYER_OPTION_WORDS) ? gPlayers[player].words[word] : 0;
}

// True when the player is played by a person: its option word 1 (computer
// controlled) is 0. Player 0 and ids out of range read as persons.
inline bool PlayerIsPerson(uint32_t player) {
  return PlayerOptionWord(player, OPTION_COMPUTER_CONTROLLED) == 0;
}

// True when the player's supply is banked rather than kept as supply units
// on the map (option word 3 is non-zero).
inline bool PlayerBanksSupply(uint32_t player) {
  return PlayerOptionWord(player, OPTION_ADVANCED_SUPPLY) != 0;
}

// True when the player's supply is kept as supply units on the map.
inline bool PlayerKeepsSupplyUnits(uint32_t player) { return !PlayerBanksSupply(player); }

// The player after `player` in the turn order, never `skip` (0 = skip nobody).
uint32_t NextPlayer(uint32_t player, uint32_t skip);
// The 1-based slot of the player in the turn order, 0 when absent.
uint32_t PlayerOrderPosition(uint32_t player);
// The player in slot i (0-6) of the turn order, 0 for i of 7 or more.
uint32_t PlayerInOrder(uint32_t i);
// The player's first PLAYER_LIST nation: the nation of the units it builds.
uint32_t PlayerHomeNation(uint32_t player);
// The nation the player acts through: its first, else its second PLAYER_LIST
// nation when that one is belligerent and controlled by the player.
uint32_t PlayerActiveNation(uint32_t player);
// True when both players have the same ally value (a player is always on its
// own side).
bool SameSide(uint32_t p, uint32_t q);

// --- Bounded writers of the regions that end inside their neighbour --------

struct MobilizeRule {
  int32_t nation;
  int32_t attacker;               // 0 = any
  int32_t militiaPerPopulation;   // set to 0 once used
};
// The MOBILIZE entry of player 1-6; a zero rule for other players.
MobilizeRule GetMobilizeRule(uint32_t player);
// Writes the entry of player 1-6 (words 0, 1 and 3 only); false otherwise.
bool SetMobilizeRule(uint32_t player, const MobilizeRule& rule);

// The number of TECH_LIMIT entries that may be read: the count byte, capped
// at TECH_LIMIT_MAX.
uint32_t TechLimitCount();
// Appends a TECH_LIMIT entry as entry count + 1; false (and nothing written)
// once TECH_LIMIT_MAX entries are held.
bool AddTechLimitEntry(const TechLimitEntry& entry);
