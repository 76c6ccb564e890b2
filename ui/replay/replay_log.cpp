/*
 * Records what happens in a game as a list of events and plays that list forward and backward. A
 * snapshot stores the unit counts and area owners in a player's slot and opens a section with a
 * turn-start event; later recorders append the changes. Playback copies a section's snapshot into
 * the playback slot and applies events to it one at a time, so the map can be shown from that slot
 * while the live records stay untouched. The frame in the log's head is the index of the last
 * event applied, -1 before the first. The game reaches the recorders, playback and the save chunk
 * through the hooks set by InstallReplayLog.
 */
#include "ui/replay/replay_log.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/animations.h"
#include "engine/engine_dx9.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/save/save_game.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"
#include "rules/turn/message_log.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_animations.h"

ReplayLog gReplayLog;
uint32_t gReplayPlayMode = REPLAY_STOPPED;
uint32_t gReplayBattleArea = 0;
uint32_t gReplayShownPlayer = 0;
ReplayTimers gReplayTimers{};

namespace {

// Spare room added at each growth. The start index of 2500 therefore gives 3000 events, and a full
// list of 3000 grows to 3500.
constexpr int32_t kGrowth = 500;
constexpr int32_t kStartIndex = 2500;  // start-up grows the array for this index
constexpr uint32_t kBattleMarkerAnimation = 2;
constexpr uint32_t kSupplyType = 11;
constexpr uint32_t kBatchMs = 50;
constexpr uint32_t kMoveHoldMs = 200;

ReplayLogHead& Head() { return gReplayLog.head; }
uint32_t Now() { return gGameHooks.Milliseconds(); }
// Compares by signed difference, so it still works when the millisecond counter wraps: now 5
// against mark 0xFFFFFFFE gives 7, which is later. The two times must lie less than about 24 days
// apart.
bool After(uint32_t now, uint32_t mark) { return static_cast<int32_t>(now - mark) > 0; }
bool CombatOnly() { return PreferenceWord(PREF_REPLAY_COMBAT_ONLY) != 0; }

// Flattens area, player and type into one index, with type varying fastest. It does no checking,
// so call CountInRange first.
size_t CountIndex(uint32_t area, uint32_t player, uint32_t type) {
  return (static_cast<size_t>(area) * REPLAY_PLAYERS + player) * REPLAY_UNIT_TYPES + type;
}
bool CountInRange(uint32_t area, uint32_t player, uint32_t type) {
  return area < static_cast<uint32_t>(REPLAY_AREA_SLOTS) && player < static_cast<uint32_t>(REPLAY_PLAYERS) &&
         type < static_cast<uint32_t>(REPLAY_UNIT_TYPES);
}

// Slot 7's count moves by delta; it stays within 0 .. 65535 (a unit that
// left before the snapshot, or a log cut short, must not wrap it).
void AddCount(uint32_t area, uint32_t player, uint32_t type, int64_t delta) {
  if (!CountInRange(area, player, type)) return;
  uint16_t& c = Head().counts[REPLAY_PLAYBACK_SLOT][CountIndex(area, player, type)];
  c = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{c} + delta, 0, UINT16_MAX));
}

void SetOwner(uint32_t area, int32_t owner) {
  if (area < static_cast<uint32_t>(REPLAY_AREA_SLOTS)) {
    // The cells are unsigned, so a negative owner is stored as 0 and does not turn into a large
    // number.
    Head().owners[REPLAY_PLAYBACK_SLOT][area] = static_cast<uint16_t>(std::max(0, owner));
  }
}

ReplayLogEvent* EventAt(int32_t i) {
  ReplayLog& log = gReplayLog;
  // Covers an unallocated list and the frame value -1, so callers may pass the current frame as it
  // stands.
  if (!log.events || i < 0 || i >= log.head.count) return nullptr;
  return &log.events[static_cast<size_t>(i)];
}

// A fresh event at the end of the log: kind and player filled, the rest zero.
ReplayLogEvent* NewEvent(uint32_t kind, int32_t* index) {
  *index = AllocReplayLogEvent();
  if (*index < 0) return nullptr;
  ReplayLogEvent& e = gReplayLog.events[static_cast<size_t>(*index)];
  // The slot is emptied first, both the event and its battle copy, so nothing from an earlier use
  // can show through in fields that this kind does not fill.
  e = ReplayLogEvent{};
  gReplayLog.copies[static_cast<size_t>(*index)].reset();
  e.kind = kind;
  e.player = static_cast<int16_t>(gCurrentPlayer);
  // AllocReplayLogEvent only finds room; this line is what claims the slot. The returned pointer
  // holds until the list next grows, because growth moves the events to a new array.
  ++Head().count;
  return &e;
}

bool Recording() { return Head().recording != 0 && !ReplayDisabled(); }

// --- presentation ----------------------------------------------------------

void HideBattleDisplay() {
  gBattleDisplay = 0;
  gBattleDisplayArea = 0;
  SetScreenLayerById(SCREEN_UNIT_BOX_3, 0);
}

// Overwrites the game's current battle with the recorded one, since that is what the combat report
// is expected to show. An event without a copy leaves gBattle alone.
void LoadBattleCopy(int32_t i) {
  if (const BattleState* copy = ReplayLogBattleCopy(i)) gBattle = *copy;
}

void PresentBattleMarker(const ReplayLogEvent& e) {
  const uint32_t area = static_cast<uint32_t>(e.area);
  gReplayBattleArea = area;
  // The view is centred before the label's place is converted to screen coordinates, so that the
  // marker lands where the area is then drawn.
  gInterfaceHooks.CenterViewOnRegion(area, 0, 0);
  gBattleDisplayArea = area;
  gBattleDisplay = 1;
  ShowScreen(SCREEN_UNIT_BOX_3);
  if (area < REGION_LOCATION_SLOTS) {
    int32_t x = 0, y = 0;
    if (MapToScreen(SCREEN_MAP, gRegionLocations[area].labelX, gRegionLocations[area].labelY, &x, &y)) {
      StartAnimations(kBattleMarkerAnimation, SCREEN_ANIMATION_LAYER, static_cast<float>(x), static_cast<float>(y), 0,
                      -1, -1, 0);
    }
  }
  gGameHooks.PlaySoundEntry(21, 3, 24, 1, 1);
}

// A battle is two events: one with its area when it begins, and one with area 0 that carries the
// copy of the result. Forward, the first shows the marker and the second the report. Backward, the
// result comes first and only loads its copy; the report is then shown at the event with the area,
// from the copy loaded a step earlier.
void PresentBattle(int32_t i, bool forward) {
  const ReplayLogEvent& e = gReplayLog.events[static_cast<size_t>(i)];
  LoadBattleCopy(i);
  if (e.area > 0) {
    PresentBattleMarker(e);
    if (!forward) ShowReplayLogCombatReport(static_cast<uint32_t>(e.player));
  } else if (forward) {
    HideBattleDisplay();
    ShowReplayLogCombatReport(static_cast<uint32_t>(e.player));
  }
}

bool SeenByCurrentPlayer(uint32_t area) {
  // The test against 7 keeps the index inside visibleTo when the current player is not an ordinary
  // side.
  return IsMapArea(area) && gCurrentPlayer < 7 && gAreas[area].visibleTo[gCurrentPlayer] != 0;
}

void PresentMove(const ReplayLogEvent& e, bool forward) {
  const uint32_t from = e.unitArea, to = e.unitToArea;
  if (from < 1 || to == 0 || CombatOnly()) return;
  if (forward && gReplayPlayMode == REPLAY_FAST_FORWARD) return;
  // The animation is shown for moves of the player's own side, for moves that start or end in an
  // area the player sees, and for all moves when fog of war is off.
  const bool shown = SameSide(e.unitOwner, gCurrentPlayer) || SeenByCurrentPlayer(from) || SeenByCurrentPlayer(to) ||
                     PlayerOptionWord(gCurrentPlayer, OPTION_FOG_OF_WAR) == 0;
  if (shown) {
    const int16_t sync[3] = {static_cast<int16_t>(e.unitNation), static_cast<int16_t>(e.unitType),
                             static_cast<int16_t>(e.unitOwner)};
    // Going backward the two areas change places, so the unit is seen returning.
    gInterfaceHooks.StartMoveAnimation(SCREEN_MAP, 0, forward ? from : to, forward ? to : from, 0, 0, sync);
  }
  gGameHooks.PlaySoundEntry(static_cast<int32_t>(e.unitType), 1, 0, 1, 1);
}

void CopySlot(int32_t from, int32_t to) {
  // A slot is not copied onto itself, as memcpy does not allow overlapping memory.
  if (from < 0 || from >= REPLAY_SLOT_COUNT || from == to) return;
  std::memcpy(Head().counts[to], Head().counts[from], sizeof Head().counts[to]);
  std::memcpy(Head().owners[to], Head().owners[from], sizeof Head().owners[to]);
}

// Applies one event to the playback slot, or takes it back. For appearances and removals only the
// sign changes: an appearance of 3 units adds 3 forward and subtracts 3 backward. With present set
// the event is also shown, and texts pop up only on a single step, so a longer jump does not open
// a row of pop-ups.
void Apply(int32_t i, bool forward, bool present, bool single) {
  const ReplayLogEvent& e = gReplayLog.events[static_cast<size_t>(i)];
  const int64_t m = forward ? int64_t{e.multiplicity} : -int64_t{e.multiplicity};
  switch (e.kind) {
    case REPLAY_TEXT:
      if (present && single) ShowMessagePopupLogged(u"%s", e.text);
      break;
    case REPLAY_BATTLE:
      if (!forward) HideBattleDisplay();
      if (present) PresentBattle(i, forward);
      break;
    case REPLAY_UNIT_APPEARS: AddCount(e.unitArea, e.unitOwner, e.unitType, m); break;
    case REPLAY_UNIT_REMOVED: AddCount(e.unitArea, e.unitOwner, e.unitType, -m); break;
    case REPLAY_UNIT_MOVES: {
      const uint32_t first = forward ? e.unitArea : e.unitToArea;
      const uint32_t second = forward ? e.unitToArea : e.unitArea;
      // The unit leaves the first area before the move is shown and enters the second afterwards,
      // so while it is being presented it is counted in neither. Swapping the areas already
      // carries the direction, which is why the plain multiplicity is used here and not m.
      AddCount(first, e.unitOwner, e.unitType, -int64_t{e.multiplicity});
      if (present) PresentMove(e, forward);
      AddCount(second, e.unitOwner, e.unitType, int64_t{e.multiplicity});
      break;
    }
    case REPLAY_TURN_START:
      // Replaces the whole playback picture by the snapshot of that player. The old picture is
      // lost, which is why StepReplayLog treats going back over this event separately.
      CopySlot(e.player, REPLAY_PLAYBACK_SLOT);
      if (forward) gReplayShownPlayer = static_cast<uint32_t>(std::max<int16_t>(0, e.player));
      break;
    case REPLAY_AREA_OWNER:
      SetOwner(static_cast<uint32_t>(e.area), forward ? e.newOwner : e.previousOwner);
      break;
    default: break;
  }
}

// The index of the last section start before index i, -1 when none.
int32_t SectionStartBefore(int32_t i) {
  for (int32_t k = i - 1; k >= 0; --k) {
    if (gReplayLog.events[static_cast<size_t>(k)].kind == REPLAY_TURN_START) return k;
  }
  return -1;
}

// The unit type of the event at i, 0 when there is none.
uint32_t TypeAt(int32_t i) {
  const ReplayLogEvent* e = EventAt(i);
  return e != nullptr ? e->unitType : 0;
}

bool ComputerPlayer(uint32_t player) { return !gUiHooks.IsPersonPlayer(player); }

bool AnyMoveAnimationRunning() {
  for (int32_t s = 0; s < MOVE_ANIMATION_SLOTS; ++s) {
    if (MoveAnimationInUse(s)) return true;
  }
  return false;
}
bool SpriteAnimationsRunning() { return gAnimationManager.activeCount > 0; }

// --- hook adapters -----------------------------------------------------------

void HookMove(uint32_t unit, uint32_t from, uint32_t to) { RecordReplayLogMove(unit, from, to); }
// The recorders return the new event's index; the hooks return nothing, so these adapters drop it.
void HookGone(uint32_t unit) { RecordReplayLogUnitGone(unit); }
void HookAppears(uint32_t unit, uint32_t area) { RecordReplayLogEvent3(unit, area); }
void HookOwner(uint32_t area, uint32_t now, uint32_t before) { RecordReplayLogEvent8(area, now, before); }
void HookBattle(uint32_t area) { RecordReplayLogBattle(area); }
// The rules' logged pop-up: the pop-up, the replay's text event, and the
// line in the message log.
void LoggedPopup(const char16_t* text) {
  if (text == nullptr) return;
  // Passing the text as an argument to "%s" keeps a percent sign in it from being read as a
  // format.
  ShowMessagePopupLogged(u"%s", text);
  AddLogLine(text);
}
int32_t HookChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  return ReplayLogChunk(index, stream, op, head);
}

}  // namespace

bool ReplayDisabled() { return gNoReplay != 0; }
bool ReplayScreenShowing() { return gReplayScreenOpen != 0; }
void RecordReplayText(const char16_t* text) { AddReplayLogText(text); }
void StopReplayPlayback() { gReplayPlayMode = REPLAY_STOPPED; }

// --- recording -----------------------------------------------------------------

void SetReplayLogUnitEvent(ReplayLogEvent& event, uint32_t kind, uint32_t unit, uint32_t areaA, uint32_t areaB) {
  event.kind = kind;
  event.player = static_cast<int16_t>(gCurrentPlayer);
  // For a unit number out of range the unit's fields keep what they held, which is zero in a fresh
  // event; the areas are stored all the same.
  if (unit >= 1 && unit < UNIT_SLOTS) {
    const UnitRecord& u = gUnits[unit];
    event.unitNation = static_cast<uint16_t>(u.nation);
    event.unitType = static_cast<uint16_t>(u.type);
    event.unitOwner = static_cast<uint16_t>(u.owner);
    // At least 1, since an event of 0 units would change nothing when played.
    event.multiplicity = static_cast<uint32_t>(std::max(1, UnitMultiplicity(unit)));
  }
  event.unitArea = static_cast<uint16_t>(areaA);
  event.unitToArea = static_cast<uint16_t>(areaB);
}

void SetReplayLogEventText(ReplayLogEvent& event, int32_t length, const char16_t* text) {
  event.kind = REPLAY_TEXT;
  event.player = static_cast<int16_t>(gCurrentPlayer);
  // Long texts are cut to leave room for the terminator, which the clearing of the whole buffer
  // supplies. The caller must make sure that text really holds length characters, because that
  // many are copied without looking for an end.
  const int32_t n = std::clamp(length, 0, REPLAY_TEXT_CHARACTERS - 1);
  std::memset(event.text, 0, sizeof event.text);
  if (text != nullptr) std::memcpy(event.text, text, sizeof(char16_t) * static_cast<size_t>(n));
}

int32_t RecordReplayLogMove(uint32_t unit, uint32_t fromArea, uint32_t toArea) {
  // A move within one area or from no area changes no count worth replaying, so no event is made
  // and -1 is returned.
  if (!Recording() || fromArea < 1 || fromArea == toArea) return -1;
  int32_t i = -1;
  ReplayLogEvent* e = NewEvent(REPLAY_UNIT_MOVES, &i);
  if (e != nullptr) SetReplayLogUnitEvent(*e, REPLAY_UNIT_MOVES, unit, fromArea, toArea);
  return i;
}

int32_t RecordReplayLogEvent3(uint32_t unit, uint32_t area) {
  if (!Recording()) return -1;
  int32_t i = -1;
  ReplayLogEvent* e = NewEvent(REPLAY_UNIT_APPEARS, &i);
  if (e != nullptr) SetReplayLogUnitEvent(*e, REPLAY_UNIT_APPEARS, unit, area, 0);
  return i;
}

int32_t RecordReplayLogUnitGone(uint32_t unit) {
  if (Head().recording == 0 || unit < 1 || unit >= UNIT_SLOTS) return -1;
  int32_t i = -1;
  ReplayLogEvent* e = NewEvent(REPLAY_UNIT_REMOVED, &i);
  // The area is read from the unit's record at this moment, so the call must come before the
  // record is cleared or reused.
  if (e != nullptr) SetReplayLogUnitEvent(*e, REPLAY_UNIT_REMOVED, unit, gUnits[unit].area, 0);
  return i;
}

int32_t RecordReplayLogEvent8(uint32_t area, uint32_t newOwner, uint32_t previousOwner) {
  if (!Recording()) return -1;
  int32_t i = -1;
  ReplayLogEvent* e = NewEvent(REPLAY_AREA_OWNER, &i);
  if (e == nullptr) return -1;
  e->area = static_cast<int16_t>(area);
  e->newOwner = static_cast<int16_t>(newOwner);
  e->previousOwner = static_cast<int16_t>(previousOwner);
  return i;
}

int32_t RecordReplayLogBattle(uint32_t area) {
  int32_t i = -1;
  ReplayLogEvent* e = NewEvent(REPLAY_BATTLE, &i);
  if (e == nullptr) return -1;
  e->area = static_cast<int16_t>(area);
  // Area 0 stands for the result of the battle. Only then is gBattle copied, as at the start there
  // is no outcome to keep.
  if (area == 0) {
    // A failed copy leaves the result without one.
    std::unique_ptr<BattleState> copy(new (std::nothrow) BattleState(gBattle));
    if (copy) {
      gReplayLog.copies[static_cast<size_t>(i)] = std::move(copy);
      e->battleCopy = 1;
    }
  }
  return i;
}

int32_t AddReplayLogText(const char16_t* text) {
  if (!Recording() || text == nullptr) return -1;
  int32_t i = -1;
  ReplayLogEvent* e = NewEvent(REPLAY_TEXT, &i);
  if (e != nullptr) SetReplayLogEventText(*e, static_cast<int32_t>(WideLength(text)), text);
  return i;
}

// Stores the present state in a slot and opens a new section. The turn-start event is stamped with
// gCurrentPlayer, and playback copies the slot of that number, so slot has to be the current
// player's for the section to find its own snapshot.
void TakeReplayLogSnapshot(uint32_t slot) {
  if (ReplayDisabled() || slot < 1 || slot >= static_cast<uint32_t>(REPLAY_SLOT_COUNT)) return;
  ReplayLogHead& h = Head();
  std::memset(h.counts[slot], 0, sizeof h.counts[slot]);
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (!UnitCanAct(u)) continue;
    const UnitRecord& r = gUnits[u];
    // Units with an area, owner or type outside the table are left out, as CountIndex would point
    // them at another cell or past the end.
    if (!CountInRange(r.area, r.owner, r.type)) continue;
    uint16_t& c = h.counts[slot][CountIndex(r.area, r.owner, r.type)];
    // The sum is formed in 64 bits and capped at 65535, so a crowded cell stays full and does not
    // wrap to a small number.
    c = static_cast<uint16_t>(std::min<int64_t>(int64_t{c} + std::max(1, UnitMultiplicity(u)), UINT16_MAX));
  }
  std::memset(h.owners[slot], 0, sizeof h.owners[slot]);
  for (uint32_t a = 1; a < gAreaCount && a < static_cast<uint32_t>(REPLAY_AREA_SLOTS); ++a) {
    h.owners[slot][a] = static_cast<uint16_t>(gAreas[a].owner);
  }
  int32_t i = -1;
  NewEvent(REPLAY_TURN_START, &i);
  // NewEvent does not look at this flag, so the turn-start event is written even if recording was
  // off until now.
  h.recording = 1;
}

void StopReplayLogRecording() { Head().recording = 0; }

// Closes the gaps in place and keeps the order. With events of players 1, 2, 1, 2, dropping player
// 1 moves indexes 1 and 3 to 0 and 1, clears 2 and 3 and leaves a count of 2. Indexes and pointers
// to events held elsewhere no longer match afterwards.
void DropReplayLogEventsOfPlayer(uint32_t player) {
  ReplayLog& log = gReplayLog;
  if (log.events) {
    int32_t kept = 0;
    for (int32_t i = 0; i < log.head.count; ++i) {
      const size_t from = static_cast<size_t>(i);
      if (log.events[from].player == static_cast<int16_t>(player)) {
        log.copies[from].reset();
        continue;
      }
      const size_t to = static_cast<size_t>(kept++);
      if (to != from) {
        log.events[to] = log.events[from];
        // Copies are owned by their slot, so they are moved along with their event; the old slot
        // is left empty.
        log.copies[to] = std::move(log.copies[from]);
      }
    }
    for (int32_t i = kept; i < log.head.count; ++i) log.events[static_cast<size_t>(i)] = ReplayLogEvent{};
    log.head.count = kept;
  }
  // The old frame may point at a different event now, so playback starts over from the first one.
  // On an empty log the step does nothing and the frame stays at -1.
  log.head.frame = -1;
  StepReplayLog(1, true, false);
}

// Makes room for index n and returns the capacity, which the caller must compare with what it
// needs. If memory runs out the old arrays stay as they are and the old capacity comes back.
int32_t GrowReplayLogEvents(int32_t n) {
  ReplayLog& log = gReplayLog;
  const int32_t old = log.events ? log.head.capacity : 0;
  if (n < old) return old;
  const size_t capacity = static_cast<size_t>(n) + kGrowth;
  std::unique_ptr<ReplayLogEvent[]> events(new (std::nothrow) ReplayLogEvent[capacity]());
  std::unique_ptr<std::unique_ptr<BattleState>[]> copies(new (std::nothrow) std::unique_ptr<BattleState>[capacity]);
  if (!events || !copies) return old;
  const size_t used = static_cast<size_t>(std::max(0, log.head.count));
  for (size_t i = 0; i < used && log.events; ++i) {
    events[i] = log.events[i];
    // The battle copies change owner and are not duplicated. This happens only after both
    // allocations have succeeded, so a failure loses nothing.
    copies[i] = std::move(log.copies[i]);
  }
  log.events = std::move(events);
  log.copies = std::move(copies);
  log.head.capacity = static_cast<int32_t>(capacity);
  return log.head.capacity;
}

// Returns the index the next event will take without raising the count, or -1 when no room can be
// had. With no list yet, growing for index 0 gives 500 slots.
int32_t AllocReplayLogEvent() {
  ReplayLog& log = gReplayLog;
  if (!log.events || log.head.count >= log.head.capacity) {
    if (GrowReplayLogEvents(log.events ? log.head.capacity : 0) <= log.head.count || !log.events) return -1;
  }
  return log.head.count;
}

// Releases the events and battle copies and resets the position. The snapshots and the recording
// flag in the head are kept.
void ClearReplayLog() {
  ReplayLog& log = gReplayLog;
  log.events.reset();
  log.copies.reset();
  log.head.count = 0;
  log.head.capacity = 0;
  log.head.frame = -1;
  log.head.stepInProgress = 0;
}

// --- playback --------------------------------------------------------------------

int32_t StepReplayLog(int32_t steps, bool present, bool nested) {
  ReplayLog& log = gReplayLog;
  ReplayLogHead& h = log.head;
  if (!log.events || ReplayDisabled()) return 0;
  if (!nested) {
    // Presenting an event can pump frames, and a step begun from there would change the frame
    // under this one. Such a step returns 0. The recursive call below passes nested, because it
    // belongs to the step already under way.
    if (h.stepInProgress != 0) return 0;
    h.stepInProgress = 1;
  }
  const bool single = steps == 1 || steps == -1;
  uint32_t kind = 0;
  for (int32_t n = 0; n < steps; ++n) {
    if (h.frame >= h.count - 1) break;
    ++h.frame;
    Apply(h.frame, true, present, single);
    kind = log.events[static_cast<size_t>(h.frame)].kind;
  }
  for (int32_t n = 0; n < -steps; ++n) {
    // The first event is never undone, since it is the base on which the others stand.
    if (h.frame <= 0) break;
    if (h.frame >= h.count) h.frame = h.count - 1;
    kind = log.events[static_cast<size_t>(h.frame)].kind;
    const int32_t start = kind == REPLAY_TURN_START ? SectionStartBefore(h.frame) : -1;
    if (start >= 0) {
      // A section start replaced the whole picture and cannot be undone:
      // the picture before it is the section before it, re-applied silently
      // from that section's own start. Every other event is undone where it
      // stands, so a step back costs at most one section, however the log's
      // sections are laid out.
      const int32_t at = h.frame;
      // With section starts at 0 and 3 and the frame at 3, the frame is set to -1 and three steps
      // apply events 0, 1 and 2. The frame ends at 2, one back from where it was.
      h.frame = start - 1;
      StepReplayLog(at - start, false, true);
    } else {
      Apply(h.frame, false, present, single);
      --h.frame;
    }
  }
  if (!nested) h.stepInProgress = 0;
  return static_cast<int32_t>(kind);
}

void RewindReplayLog() {
  Head().frame = -1;
  StepReplayLog(1, true, false);
}

// Walks to event n one step at a time without presenting anything, so the playback slot passes
// through each change between. A target out of range, or a call during a step, leaves the frame
// where it is; the return value is the frame reached.
int32_t GoToReplayLogFrame(int32_t n) {
  ReplayLogHead& h = Head();
  if (n < 0 || n >= h.count || n == h.frame || h.stepInProgress != 0) return h.frame;
  while (h.frame != n) {
    const int32_t before = h.frame;
    StepReplayLog(n > h.frame ? 1 : -1, false, false);
    if (h.frame == before) break;  // a step that does not move ends the walk
  }
  return h.frame;
}

// Searches from start in strides of step, backward when it is negative. Player 0 and kind 0 match
// anything. A negative player means any event that is not of that player, and kind is then
// ignored: -3 finds the first event whose player is not 3. Returns -1 when nothing matches.
int32_t FindReplayLogEvent(int32_t player, int32_t start, int32_t step, uint32_t kind) {
  const ReplayLog& log = gReplayLog;
  if (!log.events || step == 0) return -1;
  for (int32_t i = start; i >= 0 && i < log.head.count; i += step) {
    const ReplayLogEvent& e = log.events[static_cast<size_t>(i)];
    if (player < 0) {
      if (e.player != -player) return i;
      continue;
    }
    if (player > 0 && e.player != player) continue;
    if (kind != 0 && e.kind != kind) continue;
    return i;
  }
  return -1;
}

void ShowReplayLogCombatReport(uint32_t player) {
  if (PreferenceWord(PREF_COMBAT_REPORT_DELAY) <= 0) return;
  if (ComputerPlayer(player) && PreferenceWord(PREF_SHOW_AI_COMBAT_REPORTS) == 0) return;
  ShowScreen(SCREEN_COMBAT_REPORT);
  RedrawScreens(0, 1);
  // With a person at the machine the report simply stays open and the function returns. For a
  // computer player nobody would close it, so the loop below keeps the program running until its
  // closing time.
  if (!ComputerPlayer(gCurrentPlayer)) return;
  uint32_t next = Now();
  // Checking windowAlive lets the loop end when the program's window is closed while the report is
  // still up.
  while (IsScreenShown(SCREEN_COMBAT_REPORT) && gEngine.windowAlive) {
    const uint32_t now = Now();
    if (!After(now, next)) {
      PlatformSleep(1);
      continue;
    }
    next = now + 10;
    gUiHooks.PumpFrame(12);
    if (IsScreenShown(SCREEN_COMBAT_REPORT) && After(now, gScreenTimers.combatReportCloseTime)) {
      SetScreenLayerById(SCREEN_COMBAT_REPORT, 0);
      RedrawScreens(0, 1);
    }
  }
}

// Runs one pass of playback and returns whether the map needs redrawing. A pass handles a batch of
// events until one deserves to be seen, the 50 ms are used up or the log ends.
bool RunReplayLogPlayback() {
  if (ReplayDisabled()) return false;
  ReplayLogHead& h = Head();
  const uint32_t now = Now();
  bool redraw = false;
  const bool animating = AnyMoveAnimationRunning();
  // A running sprite animation holds playback until it is over. A move animation holds it only
  // until moveHold, so moves following each other may overlap.
  const bool wait = !After(now, gReplayTimers.nextPass) || SpriteAnimationsRunning() ||
                    (animating && !After(now, gReplayTimers.moveHold));
  if (!wait) {
    gReplayTimers.batchDeadline = now + kBatchMs;
    for (;;) {
      // Read again for each event, since presenting the previous one may have stopped playback or
      // changed its direction.
      const uint32_t mode = gReplayPlayMode;
      const bool forward = mode == REPLAY_PLAY || mode == REPLAY_FAST_FORWARD;
      if (h.frame < 0 || mode == REPLAY_STOPPED || IsScreenShown(SCREEN_COMBAT_REPORT) || h.frame > h.count ||
          (forward && h.frame == h.count) || static_cast<int32_t>(Now() - gReplayTimers.batchDeadline) >= 0) {
        break;
      }
      const int32_t before = h.frame;
      bool end = false;
      if (mode == REPLAY_FAST_FORWARD) {
        StepReplayLog(1, false, false);
        // Fast forward shows every fifth frame only: starting from 8 it applies 9 and 10, then
        // ends the batch and asks for a redraw.
        if (h.frame % 5 == 0) redraw = end = true;
      } else if (mode == REPLAY_PLAY) {
        const uint32_t kind = static_cast<uint32_t>(StepReplayLog(1, true, false));
        if (kind == REPLAY_TEXT || kind == REPLAY_BATTLE) {
          redraw = end = true;
        } else if (kind != 0) {
          redraw = true;
          // With combat-only on, such an event does not end the batch, so playback runs on to the
          // next text or battle within the time allowed.
          end = !CombatOnly() && TypeAt(before) != kSupplyType;
        }
      } else if (mode == REPLAY_PLAY_BACKWARD) {
        const uint32_t kind = static_cast<uint32_t>(StepReplayLog(-1, true, false));
        if (kind == REPLAY_TEXT) {
          end = true;
        } else if (kind == REPLAY_BATTLE) {
          redraw = end = true;
        } else if (kind != 0) {
          end = !CombatOnly() && TypeAt(h.frame) != kSupplyType;
          redraw = redraw || end;
        }
      } else {
        break;
      }
      // Each step that leaves a move animation running pushes the hold 200 ms ahead, which paces
      // the moves.
      if (AnyMoveAnimationRunning()) gReplayTimers.moveHold = Now() + kMoveHoldMs;
      if (end || h.frame == before) break;  // a step that did not move ends the batch
    }
    gReplayTimers.nextPass = now + kBatchMs;
  }
  const uint32_t mode = gReplayPlayMode;
  const bool forward = mode == REPLAY_PLAY || mode == REPLAY_FAST_FORWARD;
  // Playback stops by itself on the last event going forward and on the first going backward. This
  // is tested even in a pass that only waited. Returning true gets the final picture drawn.
  if (mode != REPLAY_STOPPED &&
      (h.frame >= h.count || (forward && h.frame == h.count - 1) || (mode == REPLAY_PLAY_BACKWARD && h.frame == 0))) {
    gReplayPlayMode = REPLAY_STOPPED;
    SetScreenLayerById(SCREEN_UNIT_BOX_3, 0);
    return true;
  }
  return redraw;
}

uint32_t GetReplayLogUnitCount(uint32_t area, uint32_t player, uint32_t type) {
  if (!CountInRange(area, player, type)) return 0;
  return Head().counts[REPLAY_PLAYBACK_SLOT][CountIndex(area, player, type)];
}

uint32_t GetReplayLogAreaOwner(uint32_t area) {
  return area < static_cast<uint32_t>(REPLAY_AREA_SLOTS) ? Head().owners[REPLAY_PLAYBACK_SLOT][area] : 0;
}

// Text of the event at the current frame, whatever its kind, or null before the first event.
const char16_t* GetReplayLogText() {
  const ReplayLogEvent* e = EventAt(Head().frame);
  return e != nullptr ? e->text : nullptr;
}

const ReplayLogEvent* ReplayLogEventAt(int32_t i) { return EventAt(i); }

// The log keeps ownership. The pointer is good only until the event is dropped or the log cleared,
// so take a copy to keep the data.
const BattleState* ReplayLogBattleCopy(int32_t i) {
  if (EventAt(i) == nullptr) return nullptr;
  return gReplayLog.copies[static_cast<size_t>(i)].get();
}

// --- save chunk 19 ------------------------------------------------------------------

int32_t ReplayLogChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  ReplayLog& log = gReplayLog;
  if (op == SAVE_CHUNK_CLEAR) {
    ClearReplayLog();
    return 1;
  }
  if (op == SAVE_CHUNK_WRITE) {
    if (!log.events || log.head.count <= 0) return 1;
    const uint64_t n = static_cast<uint64_t>(log.head.count);
    uint64_t copies = 0;
    for (uint64_t i = 0; i < n; ++i) copies += log.copies[i] ? 1 : 0;
    const uint64_t total = sizeof(ReplayLogHead) + sizeof(ReplayLogEvent) * n + REPLAY_BATTLE_COPY_BYTES * copies;
    // The sizes are added in 64 bits because the chunk header holds the total in 32; a larger log
    // is refused and not written with a cut-off size.
    if (total > UINT32_MAX) return 0;
    ReplayLogHead image = log.head;
    image.eventsWord = 0;
    image.stepInProgress = 0;
    // The room the list has grown to is this program's memory, not the
    // log's: the file holds the count there, so that a game and a load of
    // its own save write the same bytes.
    image.capacity = log.head.count;
    if (!stream.WriteHeader(head.id, REPLAY_LOG_ELEMENT_SIZE, static_cast<uint32_t>(n), static_cast<uint32_t>(total)) ||
        !stream.Write(&image, sizeof image)) {
      return 0;
    }
    for (uint64_t i = 0; i < n; ++i) {
      ReplayLogEvent e = log.events[i];
      // The mark is set from the copy that is really there, as the reader works out from the marks
      // how many copies follow.
      e.battleCopy = log.copies[i] ? 1 : 0;
      if (!stream.Write(&e, sizeof e)) return 0;
    }
    for (uint64_t i = 0; i < n; ++i) {
      if (log.copies[i] && !stream.Write(log.copies[i].get(), REPLAY_BATTLE_COPY_BYTES)) return 0;
    }
    return 1;
  }
  // Reading.
  ClearReplayLog();
  if (head.total == 0) return 1;
  if (head.elementSize != REPLAY_LOG_ELEMENT_SIZE || ReplayDisabled()) {
    // A log of another layout is not an error for the whole load: its bytes are skipped, so the
    // stream stands at the next chunk, and the flag records that the log was left out.
    gReplayLogDropped = true;
    return stream.Skip(head.total) ? 1 : 0;
  }
  // The sizes must be those that the count and the copy marks give.
  const uint64_t n = head.count;
  // Bounding the count first keeps the size calculation and the cast to a signed number below
  // within range.
  if (n > REPLAY_LOG_MAX_EVENTS) return 0;
  const uint64_t fixed = sizeof(ReplayLogHead) + sizeof(ReplayLogEvent) * n;
  if (head.total < fixed || stream.Remaining() < head.total) return 0;
  // Read into a local head, so that the log's own head is replaced only after the events and
  // copies have all been read and checked.
  ReplayLogHead image;
  if (!stream.Read(&image, sizeof image)) return 0;
  if (n > 0 && GrowReplayLogEvents(static_cast<int32_t>(n)) < static_cast<int32_t>(n)) return 0;
  const int32_t capacity = log.head.capacity;
  uint64_t marked = 0;
  for (uint64_t i = 0; i < n; ++i) {
    ReplayLogEvent& e = log.events[i];
    if (!stream.Read(&e, sizeof e)) {
      ClearReplayLog();
      return 0;
    }
    // The text comes from a file, so its end is forced here before anything treats it as a
    // terminated string.
    e.text[REPLAY_TEXT_CHARACTERS - 1] = 0;
    marked += e.battleCopy != 0 ? 1 : 0;
  }
  // The total must match to the byte. With two marked events it is the fixed part plus twice
  // REPLAY_BATTLE_COPY_BYTES.
  if (head.total != fixed + REPLAY_BATTLE_COPY_BYTES * marked) {
    ClearReplayLog();
    return 0;
  }
  for (uint64_t i = 0; i < n; ++i) {
    if (log.events[i].battleCopy == 0) continue;
    std::unique_ptr<BattleState> copy(new (std::nothrow) BattleState);
    if (!copy || !stream.Read(copy.get(), REPLAY_BATTLE_COPY_BYTES)) {
      ClearReplayLog();
      return 0;
    }
    log.copies[i] = std::move(copy);
  }
  log.head = image;
  log.head.eventsWord = 0;
  log.head.count = static_cast<int32_t>(n);
  // The file holds the count in this field, so the size actually allocated is put back; otherwise
  // the next event would seem to need a larger list.
  log.head.capacity = capacity;
  log.head.stepInProgress = 0;
  // Keeps the saved position on an existing event; for an empty log both bounds are -1.
  log.head.frame = std::clamp(log.head.frame, -1, log.head.count - 1);
  return 1;
}

// Gives the player a fresh section after a load. Recording is stopped last because taking the
// snapshot turns it on.
void RebuildReplayLogAfterLoad(uint32_t player) {
  DropReplayLogEventsOfPlayer(player);
  TakeReplayLogSnapshot(player);
  StopReplayLogRecording();
}

void InstallReplayLog() {
  gGameHooks.RecordReplayLogMove = HookMove;
  gGameHooks.RecordReplayLogUnitGone = HookGone;
  gGameHooks.RecordReplayLogEvent3 = HookAppears;
  gGameHooks.RecordReplayLogEvent8 = HookOwner;
  gGameHooks.RecordReplayLogBattle = HookBattle;
  gInterfaceHooks.RunReplayLogPlayback = RunReplayLogPlayback;
  gInterfaceHooks.DropReplayLogEventsOfPlayer = DropReplayLogEventsOfPlayer;
  gInterfaceHooks.TakeReplayLogSnapshot = TakeReplayLogSnapshot;
  gInterfaceHooks.StopReplayLogRecording = StopReplayLogRecording;
  gInterfaceHooks.ShowMessagePopupLogged = LoggedPopup;
  gSaveHooks.ReplayLogChunk = HookChunk;
  gSaveHooks.ReplayLogDropped = RebuildReplayLogAfterLoad;
  // Allocated only when there is no list yet, so installing again keeps the events already
  // recorded.
  if (!gReplayLog.events) GrowReplayLogEvents(kStartIndex);
}
