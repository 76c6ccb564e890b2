/*
 * Holds the Pacific area ids as constant arrays and wraps each in an AiPlanIdList with its name,
 * length and id kind. The island routes and the objective chain are parallel lists: one index
 * picks an objective and the seas that belong to it, so the lists of a set must keep the same
 * length and order. WaRegisterPacificTables hands the lists to the plan-table check, and
 * WaRowUsable lets a walk test a whole row before using it.
 */
#include "ai/westernallies/pacific/pacific_tables.h"

#include <iterator>

namespace {

// The length comes from std::size, which takes an array but not a bare pointer, so it follows the
// array when an id is added.
#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

// Read the three arrays by column: row 0 is 285 from 288 with 287 beside it, row 1 is 285 again
// from 287 with 284 beside it. 212 stands twice, in row 10 from 372 and, after 216, in row 12 from
// 215.
constexpr uint16_t kObjectives1943[] = {285, 285, 275, 269, 267, 257, 255, 239, 241, 373, 212, 216, 212, 209};
constexpr uint16_t kApproaches1943[] = {288, 287, 284, 274, 268, 266, 256, 254, 238, 240, 372, 372, 215, 215};
constexpr uint16_t kSeas1943[] = {287, 284, 274, 268, 266, 256, 254, 238, 240, 372, 206, 215, 206, 206};
// Stops the build when a row is added to one array only; it cannot see ids in the wrong order.
static_assert(std::size(kObjectives1943) == 14 && std::size(kApproaches1943) == 14 && std::size(kSeas1943) == 14);

// Differs from the earlier route in the middle: 283 and 253 stand in place of 275, 269, 267, 257,
// 255 and 239.
constexpr uint16_t kObjectives1944[] = {285, 285, 283, 253, 241, 373, 212, 216, 212, 209};
constexpr uint16_t kApproaches1944[] = {288, 287, 284, 282, 252, 240, 372, 372, 215, 215};
constexpr uint16_t kSeas1944[] = {287, 284, 282, 252, 240, 372, 206, 215, 206, 206};
static_assert(std::size(kObjectives1944) == 10 && std::size(kApproaches1944) == 10 && std::size(kSeas1944) == 10);

constexpr uint16_t kChainLands[] = {209, 212, 216, 373, 241, 253, 283, 285, 295, 296, 317};
constexpr uint16_t kChainSeas[] = {206, 206, 215, 372, 240, 252, 282, 284, 288, 316, 320};
static_assert(std::size(kChainLands) == 11 && std::size(kChainSeas) == 11);

// Route 1 and 2 pass through sea 215 between 242 and 373.
constexpr uint16_t kRoute1[] = {285, 280, 278, 269, 267, 261, 259, 235, 309, 237, 239,
                                257, 255, 253, 241, 242, 215, 373, 212, 209, 208};
constexpr uint16_t kRoute2[] = {285, 280, 278, 257, 255, 253, 241, 242, 215, 373, 212, 209, 208,
                                269, 267, 261, 259, 235, 309, 237, 221, 218, 220, 352, 219};
constexpr uint16_t kRoute3[] = {295, 293, 291, 290, 285, 247, 280, 278, 269, 275, 267, 261, 263, 229,
                                230, 231, 342, 234, 224, 223, 259, 257, 283, 235, 309, 221, 255, 241,
                                242, 239, 237, 253, 218, 352, 219, 243, 216, 214, 212, 209, 208};
static_assert(std::size(kRoute1) == 21 && std::size(kRoute2) == 25 && std::size(kRoute3) == 41);

constexpr uint16_t kGroup223[] = {223, 224, 341, 342, 230, 231, 234};

}  // namespace

const WaIslandRoute kWaIslandRoute1943 = {
    WA_LIST("Western Allied island route to 1943: objectives", kObjectives1943, AiIdKind::Land),
    WA_LIST("Western Allied island route to 1943: approach seas", kApproaches1943, AiIdKind::Sea),
    WA_LIST("Western Allied island route to 1943: seas beside", kSeas1943, AiIdKind::Sea),
};
const WaIslandRoute kWaIslandRoute1944 = {
    WA_LIST("Western Allied island route from 1944: objectives", kObjectives1944, AiIdKind::Land),
    WA_LIST("Western Allied island route from 1944: approach seas", kApproaches1944, AiIdKind::Sea),
    WA_LIST("Western Allied island route from 1944: seas beside", kSeas1944, AiIdKind::Sea),
};
const WaObjectiveChain kWaObjectiveChain = {
    WA_LIST("Western Allied Pacific objectives: lands", kChainLands, AiIdKind::Land),
    WA_LIST("Western Allied Pacific objectives: seas", kChainSeas, AiIdKind::Sea),
};
const AiPlanIdList kWaAdvanceRoute1 = WA_LIST("Western Allied Pacific advance, route 1", kRoute1, AiIdKind::Any);
const AiPlanIdList kWaAdvanceRoute2 = WA_LIST("Western Allied Pacific advance, route 2", kRoute2, AiIdKind::Any);
const AiPlanIdList kWaAdvanceRoute3 = WA_LIST("Western Allied Pacific advance, route 3", kRoute3, AiIdKind::Any);
const AiPlanIdList kWaGroup223 = WA_LIST("Western Allied watch on the group of 223", kGroup223, AiIdKind::Land);

// One id that does not fit the map rules out the whole row.
bool WaRowUsable(const WaIslandRoute& route, uint32_t row) {
  return AiPlanIdUsable(route.objectives, row) && AiPlanIdUsable(route.approaches, row) &&
         AiPlanIdUsable(route.seas, row);
}

void WaRegisterPacificTables() {
  for (const AiPlanIdList* list :
       {&kWaIslandRoute1943.objectives, &kWaIslandRoute1943.approaches, &kWaIslandRoute1943.seas,
        &kWaIslandRoute1944.objectives, &kWaIslandRoute1944.approaches, &kWaIslandRoute1944.seas,
        &kWaObjectiveChain.lands, &kWaObjectiveChain.seas, &kWaAdvanceRoute1, &kWaAdvanceRoute2,
        &kWaAdvanceRoute3, &kWaGroup223}) {
    // The address passed stays valid for the whole run, because the lists are namespace-scope
    // objects.
    AiRegisterPlanIdList(list);
  }
}
