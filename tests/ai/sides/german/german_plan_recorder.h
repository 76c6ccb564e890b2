/*
 * Fills two global tables of functions, one for the plan's operations and one for the script's
 * steps, with functions that log their arguments through Rec instead of acting on the map. Where
 * the caller needs an answer, it comes from the base recorder's scripted results (Moved, Fall) or
 * is a fixed 0. GermanPlanMap installs both tables after the base fixture is ready and resets them
 * before the base fixture goes. A test therefore scripts the answers, calls one German step and
 * reads the log.
 */
#pragma once
// The German steps' recording (german_step_recorder.h) widened to the
// plan's own operations (german_operations.h) and to the turn script's
// steps (german_turn_script.h): every call is logged in the same log, in
// the same "name arg ..." form, so that a test reads one order of calls.

#include <string>

#include "ai/sides/german/german_operations.h"
#include "ai/sides/german/german_turn_script.h"
#include "tests/ai/sides/german/german_step_recorder.h"

namespace german_plan_recorder {

using german_step_recorder::Moved;
using german_step_recorder::Rec;

// The scripted answer is looked up by destination and unit type only. The source, the player and
// the requested number are logged but do not change the result.
inline int32_t StratMove(uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
  Rec("stratmove", {to, from, p, t, n});
  return Moved(to, t);
}
inline void Surplus(uint32_t p, uint32_t f, uint32_t t) { Rec("surplus", {p, f, t}); }
inline int32_t GatherPass(uint32_t a, uint32_t t, int32_t n) {
  Rec("gatherpass", {a, t, n});
  return Moved(a, t);
}
// Reports that nothing was dropped, whatever was asked for.
inline int32_t Drop(uint32_t t, uint32_t s, int32_t n) {
  Rec("drop", {t, s, n});
  return 0;
}
// Logs the source before the target, then succeeds only if Fall names Germany as the holder of the
// target, so a test decides the outcome by scripting which areas fall.
inline bool Combined(uint32_t s, uint32_t t) {
  Rec("combined", {s, t});
  return german_step_recorder::Fall(t, PLAYER_GER) == PLAYER_GER;
}
inline void StrikePlayer(uint32_t p, uint32_t e) { Rec("strikeplayer", {p, e}); }
inline void Evacuate(uint32_t a, uint32_t p, uint32_t e) { Rec("evacuate", {a, p, e}); }
inline void Resources(uint32_t a, uint32_t p, int32_t n) { Rec("resources", {a, p, n}); }
inline void Wrecked(uint32_t a, uint32_t p, int32_t n) { Rec("wrecked", {a, p, n}); }
inline void Hold(uint32_t a, uint32_t t, int32_t c) { Rec("hold", {a, t, c}); }
inline void Recompute(uint32_t a) { Rec("recompute", {a}); }
// This function and WesternDefence sit in both tables, so the log line is the same whichever table
// the call went through.
inline void NavalWar(uint32_t s) { Rec("navalwar", {s}); }
inline void WesternDefence() { Rec("westerndefence", {}); }

inline GermanOperations Operations() {
  // The values are matched to the members by position, so this order has to follow the declaration
  // of GermanOperations. Resources, Wrecked and Hold share one signature: swapping two of them
  // would still compile and log the wrong name.
  return GermanOperations{StratMove, Surplus,   GatherPass, Drop,      Combined, StrikePlayer,  Evacuate,
                          Resources, Wrecked,   Hold,       Recompute, NavalWar, WesternDefence};
}

// The script's steps, each logged by its name.
#define GERMAN_STEP(name) \
  [] { Rec(name, {}); }
inline GermanScriptSteps ScriptSteps() {
  // The empty braces value-initialise the table, so a step that gets no assignment below is left
  // as a null pointer if its member is a plain function pointer.
  GermanScriptSteps s{};
  s.GermanHomeDefence = GERMAN_STEP("homedefence");
  s.GermanCoreGarrisons = GERMAN_STEP("coregarrisons");
  s.GermanEspionageSpending = GERMAN_STEP("espionage");
  s.GermanAssignAirTheatre = GERMAN_STEP("airtheatre");
  s.GermanReinforceWest = GERMAN_STEP("reinforcewest");
  // The pointer argument is not logged, and the result is always 0.
  s.GermanStrikes = [](uint32_t*) {
    Rec("strikes", {});
    return 0;
  };
  s.GermanCancelBuilds = GERMAN_STEP("cancelbuilds");
  s.GermanGatherToArea = [](uint32_t a) {
    Rec("gathertoarea", {a});
    return 0;
  };
  s.GermanOpening1939 = GERMAN_STEP("opening1939");
  s.GermanOpeningWest = GERMAN_STEP("openingwest");
  s.GermanAttack63And64 = GERMAN_STEP("attack63and64");
  s.GermanPostVichyCampaign = GERMAN_STEP("postvichy");
  s.GermanOperations73 = GERMAN_STEP("operations73");
  s.GermanStrikeAndAssault = [](int32_t m, uint32_t*) {
    Rec("strikeandassault", {m});
    return 0;
  };
  s.GermanNavalWar = NavalWar;
  s.GermanWesternDefence = WesternDefence;
  s.GermanSeaControl = GERMAN_STEP("seacontrol");
  s.GermanCoastalDefence = GERMAN_STEP("coastaldefence");
  s.GermanFleetDeployment = GERMAN_STEP("fleetdeployment");
  s.GermanFleetTo371 = GERMAN_STEP("fleetto371");
  s.GermanFleetTo74 = GERMAN_STEP("fleetto74");
  s.GermanFleetAirCover = GERMAN_STEP("aircover");
  s.GermanEasternFrontPass = [](int32_t m) { Rec("eastfront", {m}); };
  s.GermanEastSeaAndDefence = GERMAN_STEP("eastsea");
  s.GermanEastAttacks = GERMAN_STEP("eastattacks");
  s.GermanWestCampaign = GERMAN_STEP("westcampaign");
  s.GermanInvadeArea25 = GERMAN_STEP("invade25");
  s.GermanInvadeArea24 = GERMAN_STEP("invade24");
  s.GermanArmourMoves = GERMAN_STEP("armourmoves");
  s.AiSpreadSubmarines = [](uint32_t p) { Rec("submarines", {p}); };
  s.AiRepairPass = [](uint32_t p) { Rec("repairpass", {p}); };
  // Only the player is logged; the area list passed with it does not appear in the log.
  s.AiGarrisonPartisanAreas = [](uint32_t p, const uint32_t*) {
    Rec("partisans", {p});
    return 0;
  };
  s.AiFrontPass = [](uint32_t p, uint32_t e, uint32_t m) { Rec("frontpass", {p, e, m}); };
  // The focus area, return area and both filters are globals, not arguments. Logging them at the
  // moment of the call lets a test check what the script had set beforehand.
  s.AiReturnUnits = [](uint32_t p) {
    Rec("return", {p, gAiFocusArea, gAiReturnArea, gAiNationFilter, gAiTheatreFilter});
  };
  s.AiReloadCarriers = [](uint32_t p) { Rec("reload", {p}); };
  // The log word is "endpass", not the member's name, so tests have to look for that.
  s.AiEndOfTurnCleanup = [](uint32_t p) { Rec("endpass", {p}); };
  return s;
}
#undef GERMAN_STEP

}  // namespace german_plan_recorder

// The German steps' map with the plan's own operations and the script's
// steps recorded as well.
class GermanPlanMap : public GermanStepMap {
 protected:
  void SetUp() override {
    // The base fixture comes first here and last in TearDown, so the tables are replaced only
    // while its recording is in place.
    GermanStepMap::SetUp();
    gGermanOperations = german_plan_recorder::Operations();
    gGermanScriptSteps = german_plan_recorder::ScriptSteps();
  }
  void TearDown() override {
    ResetGermanOperations();
    ResetGermanScriptSteps();
    GermanStepMap::TearDown();
  }
  // The area's defender is at war with Germany (its nation's byte).
  static void AtWar(uint32_t area, uint32_t owner, uint32_t nation) {
    gAreas[area].owner = owner;
    gAreas[area].nation = nation;
    // The flag belongs to the nation, not the area, so one call puts every area of that nation at
    // war with Germany. It is also not undone here: a fixture that sets it has to clear it.
    gNations[nation].atWar[PLAYER_GER] = 1;
  }
};
