#pragma once
// The political events of a scenario: a nation changing sides, a surrender,
// a gift, a war-readiness jump, an occupation garrison. Each event is built
// from an EVENT_POLI line and the EVENT_* lines after it; the rules test its
// prerequisites and its chance once per game turn and apply its effects when
// it fires.
//
// The events hold texts and growable lists, so they live outside the
// game-state block in gPoliticalEvents and are saved as an event stream of
// their own. The member initializers below are the defaults of a new event:
// an event read from a saved game starts from them too.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

inline constexpr int32_t EVENT_MAX_STATUS = 6;        // leaning index 0 (Axis) .. 6 (Allied)
inline constexpr int32_t EVENT_OPEN_BOUND = 9999;     // default upper bound of year, VP and gift
inline constexpr uint32_t EVENT_GIFT_NATIONS = 8;
inline constexpr uint32_t EVENT_GIFT_AREAS = 10;
inline constexpr uint32_t WR_GARRISON_WORDS = 23;
inline constexpr uint32_t WR_GARRISON_DETERRING_AREAS = 13;

// Areas that must be frozen, not frozen, or held by listed players.
struct EventAreaCondition {
  int32_t requiredCount = 0;      // -1 = every checked area
  std::vector<int32_t> players;
  std::vector<int32_t> areas;
};

// Signed player of a probability rule: p > 0 the area must be owned by p,
// p < 0 it must not be owned by -p, 0 the rule never applies.
struct GarrisonProbabilityRule {
  int32_t area = 0;
  int32_t player = 0;
  int32_t factor = 0;
  int32_t unitClass = 0;          // 0 infantry, airborne, armor; 1 adds artillery, flak; 2 adds air
  uint8_t excludeMilitia = 0;
};

struct AreaProbabilityRule {
  int32_t area = 0;
  int32_t player = 0;
  int32_t increment = 0;
};

// Adds its increment when the player's area is cut off from every target.
struct DisconnectProbabilityRule {
  int32_t increment = 0;
  int32_t player = 0;
  int32_t area = 0;
  std::vector<int32_t> targets;
};

struct NationStatusChange {
  int32_t nation = 0;
  int32_t minLeaning = 0;
  int32_t maxLeaning = 0;
  int32_t change = 0;
};

// The occupation garrison rule of an area (the 23 words of its garrison rule).
enum WarReadinessGarrisonWord : uint32_t {
  WRG_AREA = 0,              // 1-499; 0 lets the rule choose one
  WRG_PLAYER = 1,            // the player that must garrison
  WRG_SIDE = 2,              // the war-readiness side it affects (3 or 4)
  WRG_WORD3 = 3,
  WRG_START_QUARTER = 4,     // set when the rule is applied
  WRG_WORD5 = 5,
  WRG_DETERRING_COUNT = 6,   // number of deterring areas
  WRG_DETERRING_AREAS = 7,   // words 7-19; 0 = choose one
  WRG_DETERRING_WORDING = 20,
  WRG_POINTS_PER_100 = 21,   // readiness points per 100 missing strength
  WRG_WORD22 = 22,           // plus 1000 for the flagged form
};
struct WarReadinessGarrison {
  uint32_t words[WR_GARRISON_WORDS] = {};
};
static_assert(std::is_standard_layout_v<WarReadinessGarrison>);
static_assert(sizeof(WarReadinessGarrison) == 92);
static_assert(WRG_DETERRING_AREAS + WR_GARRISON_DETERRING_AREAS == WRG_DETERRING_WORDING);

struct PoliticalEvent {
  int32_t id = 0;                       // also the number of its event video
  int32_t nation = 0;                   // its leaning is tested; its controller is the event's controller
  uint8_t exhausted = 0;                // occurrences >= maxOccurrences: can no longer fire
  int32_t occurrences = 0;
  int32_t maxOccurrences = 0;
  uint8_t ignorePrior = 0;              // may fire after another event of the same phase
  uint8_t videoFlag = 0;
  std::u16string name;                  // identifies the event for EVENT_POLI_STATE
  std::u16string description;
  std::u16string notice;                // the message shown when it fires
  int32_t notSurrenderedPlayer = 0;     // 0 = no test
  int32_t minStatus = 0;
  int32_t maxStatus = EVENT_MAX_STATUS;
  int32_t minYear = 0;
  int32_t minQuarter = 0;               // quarters 0-3
  int32_t maxYear = EVENT_OPEN_BOUND;
  int32_t maxQuarter = 0;
  int32_t vpPlayer = 0;                 // 0 = no test
  int32_t minVp = 0;
  int32_t maxVp = EVENT_OPEN_BOUND;
  int32_t giftPlayer = 0;               // 0 = no test
  int32_t minGift = 0;
  int32_t maxGift = EVENT_OPEN_BOUND;
  std::vector<EventAreaCondition> frozenConditions;
  std::vector<EventAreaCondition> nonFrozenConditions;
  std::vector<EventAreaCondition> controlConditions;
  std::vector<int32_t> noUnitsAreas;
  int32_t baseProbability = 0;          // percent
  int32_t bombingFactor = 0;
  int32_t bombingWindow = 0;
  int32_t bombingPlayer = 0;
  int32_t bombingNation = 0;
  std::vector<GarrisonProbabilityRule> garrisonRules;
  std::vector<AreaProbabilityRule> areaRules;
  std::vector<DisconnectProbabilityRule> disconnectRules;
  int32_t historyLastPercent = 0;
  int32_t historyMaxPercent = 0;
  std::vector<NationStatusChange> statusChanges;
  int32_t militiaCount = 0;
  int32_t militiaArea = 0;
  int32_t supplyCount = 0;
  int32_t supplyArea = 0;
  int32_t newController = -1;           // player that receives controlAreas
  int32_t wrPlayer = 0;                 // 0 = the event's controller
  std::vector<int32_t> controlAreas;
  uint8_t freezeWrRule = 0;             // 0 none, 1 special surrender, 2 adds, 3 raises
  std::vector<WarReadinessGarrison> occupationRules;
  int16_t stratLimitAdjust = 0;
  std::vector<int32_t> wrThresholdValues;
  std::vector<int32_t> wrMultiplierValues;
  std::vector<int32_t> addUnits;        // quadruples: area, player, unit type, count
  int32_t facmultNation = 0;
  int32_t facmultValue = 0;
  int32_t giftTarget = 0;               // player whose gift rule is replaced
  int32_t giftValue1 = 0;               // giver
  int32_t giftValue2 = 0;               // amount
  int32_t giftValue3 = 0;               // destination area
  int16_t giftList1[EVENT_GIFT_NATIONS] = {};  // stop nations
  int16_t giftList2[EVENT_GIFT_AREAS] = {};    // stop areas
  int32_t giftYears = 0;
  int32_t giftMonths = 0;
  int32_t giftAdjustPlayer = 0;
  int32_t giftAdjustAmount = 0;
  int32_t usWrIncreaseFixed = 0;
  int32_t usWrIncreaseDie = 0;
  int32_t usWrSetLow = -1;              // below 0 = no reset
  int32_t usWrSetHigh = -1;
  int32_t sovWrIncreaseFixed = 0;
  int32_t sovWrIncreaseDie = 0;
  int32_t sovWrSetLow = -1;
  int32_t sovWrSetHigh = -1;
  int32_t surrenderPasses = 0;
  uint8_t surrenderNoLandUnits = 0;
  int32_t surrenderListMode = 0;        // 0 listed areas spared, 1 only listed handed over
  std::vector<int32_t> surrenderAreas;
  uint8_t surrenderFlags = 0;           // bit 1 damage installations, bit 2 garrison from interior
  int32_t lastIncrement = 0;            // increment total of the last political phase
  int32_t maxIncrement = 0;             // highest increment total seen
  int32_t bombingTotal = 0;             // factory-bombing total of the last political phase
  std::vector<int32_t> bombingHistory;  // bombings of the last bombingWindow phases, newest first
};

using PoliticalEventList = std::vector<PoliticalEvent>;

// The scenario's events in the order of their EVENT_POLI lines.
extern PoliticalEventList gPoliticalEvents;

// Empties the list (a reset of the game state does this).
void ClearPoliticalEvents();

// The last event, null while there is none.
PoliticalEvent* LastPoliticalEvent();

// The longest bombing history an event keeps (one entry per political phase).
inline constexpr int32_t EVENT_BOMBING_HISTORY_MAX = 1200;
