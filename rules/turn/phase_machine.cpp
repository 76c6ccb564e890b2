/*
 * Runs the game's turn sequence as a state machine: each call of UpdateGamePhase does one step for
 * gCurrentPlayer, chosen by gPhase. A turn goes from its start through movement and the three
 * production phases to the next-player step, which picks the following player and, when the order
 * wraps, advances turn and date. Steps move on by writing gPhase or by handing the next phase to
 * NetNextPhase; otherwise the same step runs again on a later pass. Computer players work in
 * slices whose progress lives in gAiTurnState, so each phase has to reset that word before the
 * slices begin. The network state is looked at first and can hold all steps back.
 */
#include "rules/turn/phase_machine.h"

#include "game/save/pbem.h"

#include <cstring>

#include "engine/entry_dialog.h"
#include "engine/math_util.h"
#include "engine/printf.h"
#include "engine/random.h"
#include "engine/screens.h"
#include "engine/animations.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "rules/economy/economy_util.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/turn/unit_dice.h"

uint32_t gHandoverPlayer;
uint32_t gLastPbemPerson;
uint8_t gMoveStatusDone;
uint32_t gRuntimeAiValue[PLAYER_COUNT];

namespace {

constexpr int32_t kGameBarScreen = 8;
constexpr int32_t kProductionSummaryScreen = 20;
constexpr int32_t kVictoryScreen = 23;
constexpr int32_t kEventPopupScreen = 27;
constexpr int32_t kSaveScreen = 37;
// Nation indices into gNations, a separate numbering from the player numbers below: the Soviet
// Union is nation 8 but player 3. Mixing the two reads another country's record.
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kUsNation = 10;
// Player numbers, the index into the name tables and the per-player arrays. Loops over 1 to 5
// leave out None (0) and Neutral (6).
constexpr uint32_t kGermany = 1;
constexpr uint32_t kSoviet = 3;
constexpr uint32_t kWesternAllies = 4;
constexpr uint32_t kChina = 5;
constexpr uint32_t kNeutral = 6;
constexpr uint8_t kGameKindPbem = 1;
constexpr int32_t kPasswordCharacters = 16;  // the password slot of a side, terminator included

const char16_t* const kPlayerNames[PLAYER_COUNT] = {
    u"@411@None", u"@412@Germany", u"@413@Japan", u"@414@Soviet Union",
    u"@415@Western Allies", u"@416@China", u"@417@Neutral"};
const char16_t* const kPlayerAdjectives[PLAYER_COUNT] = {
    u"@4141@None", u"@4142@German", u"@4143@Japanese", u"@4144@Soviet",
    u"@4145@Allied", u"@4146@Chinese", u"@4147@Neutral"};
// Indexed by month - 1. Winter spans the year's end, so December shares its name with January and
// February.
const char16_t* const kMonthNames[12] = {
    u"@418@Winter", u"@419@Winter", u"@420@Spring", u"@421@Spring", u"@422@Spring", u"@423@Summer",
    u"@424@Summer", u"@425@Summer", u"@426@Fall",   u"@427@Fall",   u"@428@Fall",   u"@429@Winter"};

bool HasComputerProduction(uint32_t player) { return PlayerOptionWord(player, OPTION_COMPUTER_PRODUCTION) != 0; }
// A screen counts as up while its layer is above 0; setting the layer to 0 is how the code here
// takes one down.
bool Shown(int32_t id) { return GetScreenLayerById(id) > 0; }
void Pool() { gTurnHooks.ConnectedResourcePool(1); }
void RefreshGameBar() { RefreshScreen(kGameBarScreen, false); }
void Redraw() { RedrawAllScreens(0, 1, -1, nullptr); }

// Months outside the three tested ranges, 0 or 13 included, fall through to Fall, whereas
// SeasonName gives an empty text for them.
const char16_t* SeasonFormat(uint32_t month) {
  if (month == 12 || month == 1 || month == 2) return u"@1118@Winter %d ";
  if (month >= 3 && month <= 5) return u"@1119@Spring %d ";
  if (month >= 6 && month <= 8) return u"@1120@Summer %d ";
  return u"@1121@Fall %d ";
}

void LogBanner(uint32_t player, bool production) {
  char16_t banner[FORMAT_BUFFER_SIZE];
  AddLogLine(u"");
  FormatPhaseBanner(banner, player, production);
  AddLogLine(banner);
}

// The player's area of most weight: 5 x population + resources, x 10 in the
// player's home nation; the first of equal ones. 0 when it owns none.
uint32_t BestAreaOf(uint32_t player) {
  uint32_t best = 0;
  uint64_t bestValue = 0;
  const uint32_t count = economy::AreaEnd();
  for (uint32_t area = 0; area < count; ++area) {
    const AreaRecord& a = gAreas[area];
    if (a.owner != player) continue;
    // For example, population 4 with resPool 3 weighs 5 x 4 + 3 = 23, or 230 in the home nation.
    // The 64-bit factor keeps the product from wrapping at 32 bits.
    uint64_t value = 5ull * a.population + a.resPool;
    if (a.nation == PlayerHomeNation(player)) value *= 10;
    // best doubles as the "none yet" mark, so the first owned area is taken even when its value is
    // 0.
    if (best == 0 || value > bestValue) {
      best = area;
      bestValue = value;
    }
  }
  return best;
}

void CentreOnBestArea(uint32_t player) {
  const uint32_t area = BestAreaOf(player);
  // Without an owned area there is nothing to centre on, and the view stays where it is.
  if (area == 0) return;
  gInterfaceHooks.CenterViewOnRegion(area, 0, -1);
  ShowScreen(kProductionSummaryScreen);
  SetScreenLayerById(kProductionSummaryScreen, 0);
  gInterfaceHooks.CenterViewOnRegion(area, 0, 2);
}

// Each area whose war-readiness garrison rule names the player and that
// lacks strength moves that player's war readiness.
template <typename Change>
void GarrisonDeficits(uint32_t player, Change change) {
  // change is the readiness hook of the side in question, called once per area that falls short.
  // Area 0 is left out; rule[0] of 0 means the area has no such rule, and rule[1] is the player it
  // concerns.
  for (uint32_t area = 1; area < AREA_SLOTS; ++area) {
    const AreaRecord& a = gAreas[area];
    const uint32_t* rule = a.garrisonRule;
    if (rule[0] == 0 || rule[1] != player) continue;
    const int32_t deficit = a.garrisonReq - gTurnHooks.CountLandUnits(rule[1], area);
    if (deficit <= 0) continue;
    // rule[20] is a percentage per missing unit, and the division drops the fraction: 50 with a
    // deficit of 3 gives 150 / 100 = 1. A small product can give 0, and the change is still
    // reported with its text.
    const int32_t amount = static_cast<int32_t>(rule[20]) * deficit / 100;
    char16_t text[FORMAT_BUFFER_SIZE];
    FormatN(FORMAT_BUFFER_SIZE, text, u"%s lacks strength in %s.", PlayerNameText(rule[1]), a.name);
    change(31, amount, 0, 0, text);
  }
}

// Asks the person for the side's play-by-e-mail password; false when the
// question was cancelled.
bool AskPbemPassword(uint32_t player) {
  if (gTurnHooks.RecheckDataFiles() > 0) {
    AddMessage(u"@4000@Warning: Checksum failure, data files do not match starting computer.");
    uint32_t* prefs = gPrefs.words;
    const uint32_t delay = prefs[PREF_MESSAGE_DELAY];
    // The message delay is a shared preference, raised only while this warning is up; the old
    // value must go back after the wait or later messages would inherit it.
    prefs[PREF_MESSAGE_DELAY] = 600000;
    // The wait below pumps frames itself, because the phase step does not return to the main loop
    // meanwhile. It also ends when gRunning drops to 0, so quitting does not hang here.
    ShowScreen(kEventPopupScreen);
    while (Shown(kEventPopupScreen) && gRunning) PumpFrame(13);
    prefs[PREF_MESSAGE_DELAY] = delay;
  }
  char16_t prompt[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, prompt, u"@9@Enter password for PBEM %s:", PlayerNameText(player));
  char16_t answer[kPasswordCharacters] = {};
  SetDialogFont(&gTextEntryDialog, 4);
  SetDialogCharFilter(&gTextEntryDialog, ENTRY_FILTER_ALPHANUMERIC);
  // Typed masked, at most 15 characters; the dialog's copy is wiped and its
  // settings put back however the prompt ends.
  SetDialogMasked(&gTextEntryDialog, true);
  SetDialogMaxLength(&gTextEntryDialog, kPasswordCharacters - 1);
  const bool accepted = AskText(&gTextEntryDialog, answer, prompt, u"", kPasswordCharacters);
  WipeEntryText(&gTextEntryDialog);
  SetDialogMasked(&gTextEntryDialog, false);
  SetDialogMaxLength(&gTextEntryDialog, ENTRY_MAX_LENGTH);
  SetDialogCharFilter(&gTextEntryDialog, ENTRY_FILTER_NONE);
  if (!accepted) return false;
  // Only the password's salted hash is kept; the typed text is wiped.
  SetPbemPassword(player, answer);
  // Writing through a volatile pointer keeps the compiler from dropping these stores, which it
  // otherwise could because the buffer is not read again.
  volatile char16_t* typed = answer;
  for (int32_t i = 0; i < kPasswordCharacters; ++i) typed[i] = 0;
  for (uint32_t s = 1; s <= 5; ++s) {
    // One person may play several sides of an alliance. Each side with the same human player
    // number and on the same side gets the password and its flag, so TurnStart does not ask that
    // person again for the next one.
    if (gHumanPlayerNumber[s] != gHumanPlayerNumber[player] || !SameSide(s, player)) continue;
    gPbemPasswordSet[s] = 1;
    if (s != player) CopyPbemPassword(player, s);
  }
  return true;
}

// What a player's turn starts from: the area status, spotting, victory
// points and supply network brought up to date, the move status cleared.
void RefreshStateForTurn(uint32_t p) {
  gGameHooks.RecomputeAreaStatus(0);
  gTurnHooks.UpdateSpotting(0, 0, 1, 0);
  gTurnHooks.ComputeVictoryPoints();
  // Makes Movement recompute the area status once on its first pass of the new turn.
  gMoveStatusDone = 0;
  gAiSliceResult = 0;
  gTurnHooks.UpdateSupplyNetwork(p);
}

// Runs in one pass. It leaves gPhase at movement, at next player when the player is out, or at 0
// when the password prompt is cancelled. The order matters: readiness and war entry come before
// the declarations, and the units are reset before the state refresh and the autosave.
void TurnStart(uint32_t p) {
  ++gEstimateCacheGeneration;
  gScreenTimers.rebuildScreens = 1;
  gScreenTimers.musicChange = 1;
  gMapDirty = 1;
  std::memset(gScreenTimers.combatDisplayWords, 0, sizeof gScreenTimers.combatDisplayWords);
  Pool();
  LogBanner(p, false);

  // Player numbers index fixed tables of PLAYER_COUNT entries, hence the range check before such
  // accesses.
  if (p < PLAYER_COUNT) std::memset(gFrozenMovers.units[p], 0, sizeof gFrozenMovers.units[p]);
  if (p < PLAYER_COUNT && gAtomicSurrenderTable[2][p] == 2) gTurnHooks.ClearAtomicSurrenderMark(p);
  if (p == kSoviet) {
    gTurnHooks.SovietAreaHandover();
    gSovietFirstMover = 0;
  }
  // Steps that concern the whole game hang on Germany's turn, so they come at most once a round.
  // NewGameTurn clears gGermanTurnBegun again.
  if (p == kGermany) {
    gTurnHooks.PoliticalPhase();
    gGermanTurnBegun = 1;
    gTurnHooks.TechnologyBreakthroughs();
    if (gTurn == 1) gTurnHooks.RecordSovietBorderForces();
  }
  if (p == kSoviet && gTurnHooks.SovietWarReadinessLevel(gNations[kSovietNation].factoryMultiplier) > 1) {
    gInterfaceHooks.TriggerEventVideo(6, static_cast<int32_t>(kSovietNation), 0);
  }
  if (p == kWesternAllies) {
    gTurnHooks.JoinWesternAlliance();
    if (gTurnHooks.UsWarReadinessLevel(gNations[kUsNation].factoryMultiplier) > 1) {
      gInterfaceHooks.TriggerEventVideo(6, static_cast<int32_t>(kUsNation), 0);
    }
    if (gTurnHooks.HasAtomicBomb(kWesternAllies)) gInterfaceHooks.TriggerEventVideo(7, 99, 0);
  }
  gTurnHooks.OfferAllianceAdmission();
  if (p < PLAYER_COUNT) gTradeOffers[p] = 0;
  gTurnHooks.SpiesStealData(p);
  if (p == kSoviet) {
    gTurnHooks.ChangeSovietWarReadiness(29, 0, 0, 0, nullptr);
    // The garrison shortfalls are applied before SovietEntersWar, so that it runs after this
    // turn's readiness changes. The Western Allies' block below keeps the same order.
    GarrisonDeficits(kSoviet, gTurnHooks.ChangeSovietWarReadiness);
    gTurnHooks.SovietEntersWar();
  }
  if (p == kWesternAllies) {
    gTurnHooks.ChangeUsWarReadiness(30, 0, 0, 0, nullptr);
    GarrisonDeficits(kWesternAllies, gTurnHooks.ChangeUsWarReadiness);
    gTurnHooks.UsEntersWar();
  }
  if (p < PLAYER_COUNT) {
    gFrozenMovers.count[p] = static_cast<uint32_t>(gTurnHooks.FrozenStratMove(p, gYear, true));
  }
  CentreOnBestArea(p);
  gInterfaceHooks.StartMusicFadeOut(2000);

  // Asked only of a person in a play-by-e-mail game whose side has no password yet;
  // AskPbemPassword may already have set the flag through an allied side.
  if (PlayerIsPerson(p) && gGameKind == kGameKindPbem && p < PLAYER_COUNT && gPbemPasswordSet[p] == 0) {
    if (!AskPbemPassword(p)) {
      // Phase 0 matches no case in UpdateGamePhase, so no step runs until something else sets the
      // phase. The rest of the turn start is skipped.
      gPhase = 0;
      gInterfaceHooks.ConfirmExitToMainMenu(-1);
      gInterfaceHooks.ResetCursor(false);
      return;
    }
  }

  gTurnHooks.DeliverSupplyHelp(p);
  gInterfaceHooks.DropReplayLogEventsOfPlayer(p);
  gInterfaceHooks.TakeReplayLogSnapshot(p);
  if (p < PLAYER_COUNT) gFoughtThisTurn[p] = 0;
  gTurnHooks.ScheduledWarDeclarations(p);
  gTurnHooks.WarRuleDeclarations(p);
  gTurnHooks.EvaluateFrozenAreas();
  // Tied to the first player in the order, so factories and area pools are updated once a round
  // rather than at each turn start.
  if (p == PlayerInOrder(0)) {
    gTurnHooks.ApplyFactoryMultipliers();
    gTurnHooks.UpdateAreaPools();
  }
  if (p == kChina && gNations[kSovietNation].atWar[kGermany] != 0 && gMonth == 1 &&
      gWinter == gYear) {
    // gWinter is compared with the year; 65535 matches no year of play, so this condition cannot
    // hold again until gWinter is set anew.
    gWinter = static_cast<uint16_t>(-1);
  }
  const uint32_t out = gTurnHooks.IsPlayerOut(p);
  // The value is compared with turn numbers: with 5, the player still moves in turn 5 and is
  // passed over from turn 6 on. ProductionStart tests only for non-zero, so in turn 5 there is
  // movement but no production.
  if (out != 0 && out != gTurn) {
    gPhase = PHASE_NEXT_PLAYER;
    gInterfaceHooks.StopReplayLogRecording();
  } else {
    gTurnHooks.ResetUnitsForTurn(p);
    gTurnHooks.CoverSupplyDeficits(p);
    gPhase = PHASE_MOVEMENT;
  }
  gTurnHooks.IntelligenceRolls(p, 0);
  RefreshStateForTurn(p);

  // Clears the progress word, so the computer's movement does not pick up a stage left from the
  // previous production.
  gAiTurnState[0] = 0;
  if (!PlayerIsPerson(p)) {
    gPlayers[p].words[OPTION_AUTO_SUPPLY] = 1;
    gUnitDisplayMode = 2;
    gRuntimeAiValue[p] = 2;
    gComputerTurn = 1;
  } else {
    gComputerTurn = 0;
  }
  // The points of this turn start were computed with its state above.
  RecordTurnStartHistory(p, true);
  RefreshGameBar();
  Redraw();

  // The autosave name has a two-digit turn field, which turn 100 would outgrow.
  if (gPrefs.words[PREF_AUTO_SAVE] != 0 && gTurn < 100) {
    char16_t name[FORMAT_BUFFER_SIZE];
    FormatAutoSaveName(name, p);
    gInterfaceHooks.CaptureSaveThumbnail(0);
    // A failed autosave is only logged; the turn goes on.
    if (!gTurnHooks.SaveGame(name)) {
      char16_t line[FORMAT_BUFFER_SIZE];
      FormatN(FORMAT_BUFFER_SIZE, line, u"Autosave failed: %s", name);
      AddLogLine(line);
    }
  }
  gInterfaceHooks.ResetCursor(false);
  Pool();
  if (gNetGameActive && gNetHost) {
    // The full state goes out before the phase, so that the other machines are sent the data the
    // phase works on first.
    gNetHooks.SendToAll(NET_MSG_GAME_STATE, 0, &gGameState, sizeof gGameState);
    gNetHooks.NetNextPhase(gPhase);
  }
}

void Movement(uint32_t p) {
  if (!gMoveStatusDone) {
    gGameHooks.RecomputeAreaStatus(0);
    gMoveStatusDone = 1;
    MarkAllAreasDirty();
  }
  // A person's movement has no end here: each pass only keeps the view on that player until the
  // phase is changed elsewhere.
  if (PlayerIsPerson(p)) {
    gViewingPlayer = p;
    return;
  }
  // The computer makes no move while an event popup is up, which leaves the person time to read
  // it.
  if (Shown(kEventPopupScreen)) return;
  const uint32_t r = gAiHooks.AiTakeTurn(p, gAiTurnState);
  gAiSliceResult = r;
  // Any other result means there is more to do, and the next pass calls AiTakeTurn again with the
  // same gAiTurnState. Only 0 ends the movement.
  if (r == 0) {
    gTurnHooks.CleanUpAreasAfterMoves(p);
    gComputerTurn = 0;
    gNetHooks.NetNextPhase(PHASE_PRODUCTION_START);
  }
}

void ProductionStart(uint32_t p) {
  if (gTurnHooks.IsPlayerOut(p) != 0) {
    gPhase = PHASE_NEXT_PLAYER;
    return;
  }
  LogBanner(p, true);
  WaitForAnimations(3000);
  // A machine that is not the host skips upkeep, resources and collection; the host runs them and
  // sends the player's areas in the branch below. Running them here too would apply them twice.
  if (gNetGameActive && !gNetHost) {
    Pool();
    gGameHooks.RecomputeAreaStatus(0);
    gTurnHooks.UpdateSupplyNetwork(p);
    if (HasComputerProduction(p)) WaitForAnimations(3000);
    gTurnHooks.ClearResearchAdjust();
    gNetHooks.NetNextPhase(PHASE_PRODUCTION);
    RefreshGameBar();
    gMapDirty = 1;
    // Stage 1 is where Production begins its computer work; at 0 it would end the phase at once
    // without building.
    gAiTurnState[0] = 1;
    // Waits only when NetNextPhase has left the phase unchanged, so a phase it may already have
    // set is not overwritten.
    if (gPhase == PHASE_PRODUCTION_START) gPhase = PHASE_NET_WAIT;
    return;
  }
  if (p == kSoviet) gTurnHooks.SovietBorderBuildup();
  gTurnHooks.EvaluateFrozenAreas();
  gInterfaceHooks.StopReplayLogRecording();
  Pool();
  gTurnHooks.UnitUpkeep(p, 1);
  Pool();
  // Upkeep may change the units, so the area status and then the supply network are brought up to
  // date before the resource phase relies on them.
  gGameHooks.RecomputeAreaStatus(0);
  gTurnHooks.UpdateSupplyNetwork(p);
  RunResourcePhase(p);
  if (HasComputerProduction(p)) WaitForAnimations(3000);
  gTurnHooks.CollectAreaResources(p);
  Pool();
  gTurnHooks.RefillPopulationPools(p);
  gTurnHooks.ApplyResourceReduction(p);
  // The areas are sent after all changes to them and before the phase change.
  gNetHooks.NetSendAreasOfPlayer(-1, p);
  gNetHooks.NetNextPhase(PHASE_PRODUCTION);
  RefreshGameBar();
  gMapDirty = 1;
  gAiTurnState[0] = 1;
}

void Production(uint32_t p) {
  // Nothing is built while animations run. A player without computer production stays in this
  // phase until it is ended elsewhere.
  if (gAnimationManager.activeCount > 0 || !HasComputerProduction(p)) return;
  AiTurnWords state;
  std::memcpy(state.words, gAiTurnState, sizeof state.words);
  const uint32_t stage = state.words[0];
  // Stages 1 to 3 tally forces, 4 builds, and 0 means done. Each pass runs one stage call and
  // stores the returned words in gAiTurnState for the next.
  if (stage >= 1 && stage <= 3) {
    // Without the computer opponent's stages a computer player builds
    // nothing.
    if (gAiHooks.AiTallyForces == nullptr) {
      state.words[0] = 0;
    } else {
      state = gAiHooks.AiTallyForces(p, state);
      // A tally that reports 0 is finished, but 0 would end the whole phase on the next pass, so
      // it is turned into the building stage.
      if (state.words[0] == 0) state.words[0] = 4;
    }
  } else if (stage == 4) {
    if (gAiHooks.AiRunProduction == nullptr) {
      state.words[0] = 0;
    } else {
      // The stage stays at 4 for as long as the hook returns 4; once it returns 0, the following
      // pass moves on to the production end.
      state = gAiHooks.AiRunProduction(p, state);
    }
  } else if (stage == 0) {
    gNetHooks.NetNextPhase(PHASE_PRODUCTION_END);
    return;
  } else {
    return;
  }
  std::memcpy(gAiTurnState, state.words, sizeof state.words);
}

void ProductionEnd(uint32_t p) {
  for (uint32_t s = 1; s <= 5; ++s) gTurnHooks.CheckPlayerSurrender(s);
  gInterfaceHooks.StopReplayLogRecording();
  gTurnHooks.AiRedistributeSupply(p);
  gTurnHooks.ConsumeReservedSupply();
  Pool();
  RunProductionPhase(p);
  gTurnHooks.SignalsSecurity(p);
  gTurnHooks.SpiesStealTechnology(p);
  gGameHooks.RecomputeAreaStatus(0);
  gPhase = PHASE_NEXT_PLAYER;
  Pool();
  gNetHooks.NetNextPhase(PHASE_NEXT_PLAYER);
}

// An unattended run ("-a" with every side at the computer) ends with the
// war: the result is saved as "Aiwarend" and the program ends as when its
// window is closed, asking nothing (the victory screen's offers to play on
// wait for a person).
bool UnattendedRun() {
  if (gAiAutoSave == 0 || gNetGameActive) return false;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_CHI; ++p) {
    if (PlayerIsPerson(p)) return false;
  }
  return true;
}

void EnterVictory() {
  gInterfaceHooks.SwitchToScreen(kVictoryScreen, 1);
  Redraw();
  // No step runs in this phase. Callers must store the phase to remember in gVictoryPhase first,
  // since it is overwritten here.
  gPhase = PHASE_GAME_OVER;
  if (!UnattendedRun()) return;
  if (!gTurnHooks.SaveGame(u"Aiwarend")) AddLogLine(u"Autosave failed: Aiwarend");
  gRunning = 0;
}

// The round closes when the order reaches Neutral (6), which moves last and
// only closes the round, or when it wraps to an earlier player: an order
// without Neutral closes its round all the same.
bool ClosesRound(uint32_t current, uint32_t next) {
  if (next >= kNeutral) return true;
  // Going from position 4 back to 0 closes the round, going from 0 to 1 does not. Equality counts
  // as well: when the same player comes up again, a full round has passed.
  return PlayerOrderPosition(next) <= PlayerOrderPosition(current);
}

void NewGameTurn(uint32_t next) {
  Pool();
  // Neutral gets no turn of its own, so its upkeep is done here, once a round.
  gTurnHooks.UnitUpkeep(kNeutral, 0);
  // When the order has reached Neutral, the round is opened by the player after it.
  const uint32_t opener = next >= kNeutral ? NextPlayer(next, 0) : next;
  // Tested before gTurn is raised, so this happens only at the close of turn 1: the generator gets
  // a new seed and all 512 die slots are rolled again from it.
  if (gGameKind != 0 && gTurn == 1 && opener == PlayerInOrder(0)) {
    gGameSeed = gGameHooks.Milliseconds();
    SeedTwister(gRandom, gGameSeed);
    for (uint32_t slot = 0; slot < 512; ++slot) gTurnHooks.RollDieSlot(slot);
  }
  gCurrentPlayer = opener;
  ++gTurn;
  // A turn lasts three months: November (11) gives 14, which becomes month 2 of the next year,
  // while September gives 12 and stays in the same year.
  gMonth += 3;
  if (gMonth > 12) {
    gMonth -= 12;
    ++gYear;
  }
  gGermanTurnBegun = 0;
  RefillAllUnitDice();
}

void NextPlayerStep(uint32_t p) {
  gVictoryPhase = 0;
  if ((p == kWesternAllies || gAllyList[kSoviet] == 1) && gTurnHooks.CheckVictory(0)) {
    // This check comes before the player advances, so the remembered phase is this very step,
    // which is still to be done.
    gVictoryPhase = PHASE_NEXT_PLAYER;
    EnterVictory();
    return;
  }
  if (PlayerIsPerson(p) && gGameKind == kGameKindPbem) gLastPbemPerson = p;
  // The human player number of the last person who played by e-mail, 0 when there was none.
  // Computer turns in between do not change it, so the hand-over below compares person with
  // person.
  const uint32_t group = gLastPbemPerson < PLAYER_COUNT && gLastPbemPerson != 0 ? gHumanPlayerNumber[gLastPbemPerson] : 0;
  Pool();
  gInterfaceHooks.StopReplayLogRecording();
  gTurnHooks.UnitUpkeep(p, 0);
  Pool();

  const uint32_t n = NextPlayer(p, 0);
  gCurrentPlayer = n;
  // The result of the round's check is kept until the next phase and any hand-over are settled,
  // because EnterVictory overwrites gPhase.
  bool victory = false;
  if (ClosesRound(p, n)) {
    NewGameTurn(n);
    victory = gTurnHooks.CheckVictory(1);
    // The United States and the Soviet Union enter the war at the turn
    // change, whoever opens the round.
    gTurnHooks.CheckWarEntry(kWesternAllies);
    gTurnHooks.CheckWarEntry(kSoviet);
  }
  for (uint32_t s = 1; s <= 5; ++s) gTurnHooks.CheckPlayerSurrender(s);
  gPhase = PHASE_TURN_START;

  // Read again rather than taken from n: NewGameTurn replaces Neutral with the player who opens
  // the round.
  const uint32_t c = gCurrentPlayer;
  const uint32_t out = gTurnHooks.IsPlayerOut(c);
  // With out at 5 this applies from turn 7 on (5 + 1 < 7). The side then counts as the last
  // person's, so it no longer causes a hand-over.
  if (c < PLAYER_COUNT && out > 0 && out + 1 < gTurn) gHumanPlayerNumber[c] = group;
  if (gGameKind == kGameKindPbem && group != 0 && c < PLAYER_COUNT && group != gHumanPlayerNumber[c] &&
      PlayerIsPerson(c)) {
    // The hand-over takes the window: a list still up (the leaving person's,
    // kept for reading) is dismissed rather than waited for or left over the
    // save screen.
    if (Shown(kEventPopupScreen)) SetScreenLayerById(kEventPopupScreen, 0);
    gInterfaceHooks.CaptureSaveThumbnail(0);
    // As from the bar's save button: the save screen comes without the bar,
    // which would lie over its title and exit; leaving the screen brings the
    // bar back.
    SetScreenLayerById(kGameBarScreen, 0);
    ShowScreen(kSaveScreen);
    gInterfaceHooks.UpdateGameBarButtons(1, 0);
    Redraw();
    while (Shown(kSaveScreen) && gRunning) PumpFrame(3);
    gHandoverPlayer = c;
    gPhase = PHASE_PBEM_HANDOVER;
    // The leaving person stays current and in view during the hand-over, and the next player waits
    // in gHandoverPlayer. Otherwise the next side's position would show on this machine.
    gCurrentPlayer = gLastPbemPerson;
    gViewingPlayer = gLastPbemPerson;
  }
  gNetHooks.NetNextPhase(gPhase);
  RefreshGameBar();
  Redraw();
  if (victory) {
    gVictoryPhase = gPhase;
    EnterVictory();
  } else {
    gVictoryPhase = 0;
  }
}

// Brings view, music and derived state up to date without the declarations, password, history and
// autosave of TurnStart, then waits for the phase to be set from elsewhere.
void NetTurnStart(uint32_t p) {
  CentreOnBestArea(p);
  gScreenTimers.musicChange = 1;
  gInterfaceHooks.StartMusicFadeOut(2000);
  gTurnHooks.EvaluateFrozenAreas();
  RefreshStateForTurn(p);
  gInterfaceHooks.ResetCursor(false);
  gPhase = PHASE_NET_WAIT;
  gMapDirty = 1;
}

// The network switch: false when the phases do not run this pass.
bool NetworkAllowsStep() {
  // Only state 0 lets the phases run; unlisted states hold the game too.
  switch (gNetState) {
    case 0:
      return true;
    case 2:
      SetMouseCursor(IDC_WAIT, true);
      return false;
    case 3:
      // Ends the hold and announces the current phase again. The steps themselves resume on the
      // next pass.
      gNetState = 0;
      SetMouseCursor(IDC_ARROW, true);
      gNetHooks.NetNextPhase(gPhase);
      return false;
    case 6:
      SetMouseCursor(IDC_WAIT, true);
      if (gNetStartedFromSave) {
        gNetHooks.NetSendSavedGame(-1, 0, 0);
      } else {
        gNetHooks.RunHostSyncCheck();
      }
      return false;
    case 9: {
      // The game is held once no player still waits for the resent game.
      bool pending = false;
      for (uint32_t i = 0; i < NET_PLAYER_COPIES; ++i) {
        if (gNetSyncStep[i] == 1 && gNetSyncAck[i] == 0) pending = true;
      }
      // State 8 is not listed in this switch, so the steps stay held until the state changes
      // again.
      if (!pending) gNetState = 8;
      return false;
    }
    default:
      return false;
  }
}

}  // namespace

const char16_t* PlayerNameText(uint32_t player) {
  return player < PLAYER_COUNT ? kPlayerNames[player] : kPlayerNames[0];
}

const char16_t* PlayerAdjectiveText(uint32_t player) {
  return player < PLAYER_COUNT ? kPlayerAdjectives[player] : kPlayerAdjectives[0];
}

// out must have room for FORMAT_BUFFER_SIZE characters. The season is written first and the phase
// text appended to it, so the two calls cannot be swapped.
void FormatPhaseBanner(char16_t* out, uint32_t player, bool production) {
  FormatN(FORMAT_BUFFER_SIZE, out, SeasonFormat(gMonth), static_cast<int32_t>(gYear));
  const char16_t* adjective = player < PLAYER_COUNT ? kPlayerAdjectives[player] : kPlayerAdjectives[0];
  AppendFormatted(out, nullptr, production ? u"%s production phase" : u"%s movement phase", adjective);
}

const char16_t* SeasonName(uint32_t month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : u""; }

void FormatAutoSaveName(char16_t* out, uint32_t player) {
  // A month out of range is treated as January, which keeps the index into the twelve names valid.
  const uint32_t month = gMonth >= 1 && gMonth <= 12 ? gMonth : 1;
  FormatN(FORMAT_BUFFER_SIZE, out, u"AutoSave %2.2d %2.2d %d %2.2s %2.2s %d", static_cast<int32_t>(gScenarioNumber),
          static_cast<int32_t>(gTurn), static_cast<int32_t>(PlayerOrderPosition(player)), PlayerNameText(player),
          kMonthNames[month - 1], static_cast<int32_t>(gYear));
}

void RunResourcePhase(uint32_t player) {
  gTurnHooks.PartisanPhase(player);
  gTurnHooks.TransferForeignSupplyUnits(player);
  gTurnHooks.ResetAreaFactoryPoints(player);
  gGameHooks.RecomputeAreaStatus(0);
  gTurnHooks.ResourcePhase(player);
  // Comes after ResourcePhase. A machine that is not the host skips this function and makes the
  // same call itself in ProductionStart.
  gTurnHooks.ClearResearchAdjust();
}

// Resources and population pools are brought up to date before research and production draw on
// them, and builds without a factory are cancelled last. Pool is repeated after the steps that may
// change what is connected.
void RunProductionPhase(uint32_t player) {
  gTurnHooks.CollectAreaResources(player);
  Pool();
  gTurnHooks.RefillPopulationPools(player);
  gTurnHooks.ResearchPhase(player);
  gTurnHooks.ProductionPhase(player);
  Pool();
  gTurnHooks.CancelBuildsWithoutFactory();
  Pool();
}

void UpdateGamePhase() {
  if (!NetworkAllowsStep()) return;
  if (gPhaseRequest) {
    gPhaseRequest = 0;
    // A second request while already parked must not store PHASE_PARKED, or the phase to return to
    // would be lost.
    if (gPhase != PHASE_PARKED) gParkedPhase = gPhase;
    gPhase = PHASE_PARKED;
    RefreshGameBar();
    Redraw();
  }
  const uint32_t p = gCurrentPlayer;
  switch (gPhase) {
    case PHASE_TURN_START:
      TurnStart(p);
      break;
    case PHASE_MOVEMENT:
      Movement(p);
      break;
    case PHASE_PRODUCTION_START:
      ProductionStart(p);
      break;
    case PHASE_PRODUCTION:
      Production(p);
      break;
    case PHASE_PRODUCTION_END:
      ProductionEnd(p);
      break;
    case PHASE_NEXT_PLAYER:
      NextPlayerStep(p);
      break;
    case PHASE_NET_TURN_START:
      NetTurnStart(p);
      break;
    case PHASE_QUIT:
      gRunning = 0;
      break;
    case PHASE_PBEM_HANDOVER:
      gViewingPlayer = gCurrentPlayer;
      break;
    // Parked, game over, connection lost, waiting for the network and phase 0 all land here and do
    // nothing until the phase is set elsewhere.
    default:
      break;
  }
}
