#pragma once
// The calls combat makes into parts of the program that live elsewhere: the
// consequences of an attack and the capture of areas, the
// battle's screens (unit box, combat report, combat animation, event list),
// the tutorial's outcome control and the network messages of a battle.
// Each is a function pointer of gCombatHooks holding a stand-in with the
// least behaviour its owner promises; the owner installs its own function
// when it lands, for example
//     gCombatHooks.ApplyAttackConsequences = ApplyAttackConsequences;
// A pointer is never null: ResetCombatHooks() puts every stand-in back.

#include <cstdint>

struct CombatHooks {
  // --- attack consequences and capture of areas (rules/combat/capture.h) ---
  // Before the battle: the attacked area's politics (alliances, war entry,
  // frozen state), flag 1 without the instant defenders.
  void (*ApplyAttackConsequences)(uint32_t area, uint32_t attacker, int32_t flag);
  // A neutral nation attacked in the area answers the invasion (flag 1: an
  // estimate).
  void (*NeutralInvasionResponse)(uint32_t nation, uint32_t attacker, uint32_t area, int32_t flag);
  // The neutral nations' leanings after a battle.
  void (*NeutralLeaningAfterBattle)(uint32_t attacker, uint32_t defender, uint32_t nation);
  // The defender may surrender after losing the land area.
  void (*CheckCountrySurrender)(uint32_t area, uint32_t defender);

  // --- interface (the turn replay is recorded through gGameHooks) ---
  // Unit box 3 shows the battle area (area 0 hides it). Without the program's
  // installation: nothing (rules/combat/battle_map_cues.h installs the real one).
  void (*ShowBattleUnitBox)(uint32_t area);
  // The map's battle animation over the area. Stand-in: nothing.
  void (*StartBattleAnimation)(uint32_t area);
  // The combat report of the last battle (screen 34); waitForClose keeps it
  // up until its time is over. Stand-in: no report.
  void (*ShowCombatReport)(bool waitForClose);
  // The combat animation screen (40) for the recorded events; returns when
  // it closes. Stand-in: nothing shown.
  void (*ShowCombatAnimation)();
  // The event message list for a computer player (screen 27), then a queued
  // event video. Stand-in: nothing shown.
  void (*ShowEventMessages)();
  // The running tutorial step's battle-outcome flags: 8 the attacker does
  // not win, 1 it wins; 0 without a tutorial. Stand-in: 0.
  uint32_t (*TutorialBattleOutcome)();
  // Clears the tutorial's battle-outcome control word. Stand-in: nothing.
  void (*ClearTutorialBattleOutcome)();

  // --- network play (every sender returns at once outside a network game) ---
  void (*NetSendCombatCue)(uint32_t area, uint32_t attacker, uint32_t defender);  // message 18
  void (*NetSendBattleBlock)();                                                   // message 19
  void (*NetSendCombatSound)(int32_t category, int32_t kind, int32_t variant, int32_t flag);  // message 26
  void (*NetSendPoliticalBlock)();                                                // message 63
  // Host, in a battle a client ordered: the battle's units from that machine.
  void (*NetRequestUnitsFromController)(uint32_t count, const uint32_t* units);
};

extern CombatHooks gCombatHooks;

// Puts every stand-in back.
void ResetCombatHooks();
