/*
 * Holds the plan's area ids as plain arrays and wraps each one in a list carrying its name, length
 * and kind. Tables of two or three columns keep one array per column, joined only by the row
 * index, so a row is an origin, a destination and sometimes a sea. WaRowUsable() tests a row
 * across its columns, and WaRegisterPlanTables() hands the lists to the plan-table check.
 */
#include "ai/westernallies/wa_tables.h"

#include <iterator>

namespace {

// The length comes from std::size, so ids must be a real array; a pointer would not compile.
#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

constexpr uint16_t kWatch[] = {59, 74, 77, 333, 351, 56, 58, 62, 72, 73, 76, 88, 87, 80, 371};
constexpr uint16_t kFleetSeas[] = {26, 23, 20, 21, 16, 2, 19, 349, 27, 371, 59, 74};
// The kind belongs to the list and not to the id: 285 is checked as a port here and as land in the
// island hop.
constexpr uint16_t kBases[] = {285, 295, 317, 25, 56, 42, 80, 158, 230, 263};
constexpr uint16_t kSubTargets[] = {213, 215, 240, 206};
constexpr uint16_t kWithdrawal[] = {216, 373, 241, 253, 283, 212};

// Read the three arrays downwards: row 0 goes from 315 to 295 over sea 288, row 1 from 295 to 285
// over 284. Insert or remove a row at the same position in all three, and in kWaGatherRouteLate.
constexpr uint16_t kGatherTo[] = {295, 285, 280, 278, 269, 267, 261, 259, 257, 255, 239, 241, 373, 212, 253, 283, 216};
constexpr uint16_t kGatherFrom[] = {315, 295, 285, 280, 278, 269, 267, 261, 261, 257, 255, 239, 241, 216, 283, 295, 241};
constexpr uint16_t kGatherSea[] = {288, 284, 279, 277, 268, 266, 260, 258, 256, 254, 238, 240, 372, 206, 252, 282, 215};

constexpr uint16_t kForwardTo[] = {295, 295, 285, 283, 253, 241, 373, 315, 315, 66,  65,  63,
                                   315, 315, 315, 285, 80,  159, 158, 145, 170, 171, 173};
constexpr uint16_t kForwardFrom[] = {294, 296, 295, 285, 283, 253, 241, 24,  25,  67,  66,  65,
                                     63,  318, 317, 315, 62,  80,  159, 158, 145, 170, 171};
// Not a plain extract of the chain above: here 158 feeds 80 in row 0 and 145 in row 3, while the
// long chain runs from 80 through 159 to 158.
constexpr uint16_t kTheatre5To[] = {80, 158, 145, 145, 170, 171, 173};
constexpr uint16_t kTheatre5From[] = {158, 159, 160, 158, 145, 170, 171};

constexpr uint16_t kRoutesTo[] = {158, 159, 156, 158, 159, 156};
constexpr uint16_t kRoutesFrom[] = {80, 80, 80, 317, 317, 317};
constexpr uint16_t kRoutesSea[] = {143, 143, 144, 143, 143, 144};

// A missing entry would pair every later row with the wrong partner, so unequal columns stop the
// build. Two entries swapped within a column still pass.
static_assert(std::size(kGatherTo) == std::size(kGatherFrom) && std::size(kGatherTo) == std::size(kGatherSea));
static_assert(std::size(kForwardTo) == std::size(kForwardFrom));
static_assert(std::size(kTheatre5To) == std::size(kTheatre5From));
static_assert(std::size(kRoutesTo) == std::size(kRoutesFrom) && std::size(kRoutesTo) == std::size(kRoutesSea));

}  // namespace

const AiPlanIdList kWaFleetWatchList = WA_LIST("Western Allied fleet watch", kWatch, AiIdKind::SeaOrPort);
const AiPlanIdList kWaFleetSeas = WA_LIST("Western Allied fleet seas", kFleetSeas, AiIdKind::Sea);
const AiPlanIdList kWaFleetBases = WA_LIST("Western Allied fleet bases", kBases, AiIdKind::Port);
const AiPlanIdList kWaSubmarineTargets = WA_LIST("Western Allied submarine targets", kSubTargets, AiIdKind::Sea);
const AiPlanIdList kWaWithdrawalSources = WA_LIST("Western Allied Pacific withdrawal", kWithdrawal, AiIdKind::Land);

const WaRouteTable kWaGatherRoutes = {
    WA_LIST("Western Allied island hop: destinations", kGatherTo, AiIdKind::Land),
    WA_LIST("Western Allied island hop: sources", kGatherFrom, AiIdKind::Land),
    WA_LIST("Western Allied island hop: seas", kGatherSea, AiIdKind::Sea),
};
// True in rows 0, 1 and 11 to 15; row 11, for example, is 239 to 241. The array carries no length
// of its own, so index it only with a row of kWaGatherRoutes.
const bool kWaGatherRouteLate[] = {true,  true,  false, false, false, false, false, false, false,
                                   false, false, true,  true,  true,  true,  true,  false};
static_assert(std::size(kWaGatherRouteLate) == std::size(kGatherTo));

const WaPairTable kWaForwardChain = {
    WA_LIST("Western Allied forward chain: destinations", kForwardTo, AiIdKind::Land),
    WA_LIST("Western Allied forward chain: sources", kForwardFrom, AiIdKind::Land),
};
const WaPairTable kWaForwardChainTheatre5 = {
    WA_LIST("Western Allied forward chain of theatre 5: destinations", kTheatre5To, AiIdKind::Land),
    WA_LIST("Western Allied forward chain of theatre 5: sources", kTheatre5From, AiIdKind::Land),
};
const WaRouteTable kWaTheatre5Routes = {
    WA_LIST("Western Allied theatre 5 convoys: destinations", kRoutesTo, AiIdKind::Port),
    WA_LIST("Western Allied theatre 5 convoys: sources", kRoutesFrom, AiIdKind::Port),
    WA_LIST("Western Allied theatre 5 convoys: seas", kRoutesSea, AiIdKind::Sea),
};

bool WaRowUsable(const WaPairTable& table, uint32_t row) {
  return AiPlanIdUsable(table.destinations, row) && AiPlanIdUsable(table.sources, row);
}

// One unfit id drops the whole row: row 0 of kWaTheatre5Routes needs 158, 80 and 143 to pass
// together.
bool WaRowUsable(const WaRouteTable& table, uint32_t row) {
  return AiPlanIdUsable(table.destinations, row) && AiPlanIdUsable(table.sources, row) &&
         AiPlanIdUsable(table.seas, row);
}

// The lists are named by hand, so a new table must be added here or it goes unregistered. Pointers
// are passed, which is why the lists are globals that last as long as the program.
void WaRegisterPlanTables() {
  for (const AiPlanIdList* list :
       {&kWaFleetWatchList, &kWaFleetSeas, &kWaFleetBases, &kWaSubmarineTargets, &kWaWithdrawalSources,
        &kWaGatherRoutes.destinations, &kWaGatherRoutes.sources, &kWaGatherRoutes.seas,
        &kWaForwardChain.destinations, &kWaForwardChain.sources, &kWaForwardChainTheatre5.destinations,
        &kWaForwardChainTheatre5.sources, &kWaTheatre5Routes.destinations, &kWaTheatre5Routes.sources,
        &kWaTheatre5Routes.seas}) {
    AiRegisterPlanIdList(list);
  }
}
