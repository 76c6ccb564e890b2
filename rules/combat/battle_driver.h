#pragma once
// The attack order and the battle driver. Every attack (the combat control
// window, the end of the movement phase, the computer opponent, a network
// peer's order) enters through AttackArea: it checks who may attack, fights
// the battle (ResolveAttack), a possible carrier-air counterstrike, settles
// the damage, decides who holds the area, applies the consequences and
// reports the battle. ResolveAttack builds the list of fighting units and
// runs the combat stages in their fixed order.

#include <cstdint>

#include "game/startup/preferences.h"
#include "rules/hooks/net_messages.h"

// Preference words the battle reads.
inline constexpr int32_t PREF_COMBAT_REPORT_DELAY = 18;
inline constexpr int32_t PREF_SHOW_AI_COMBAT_REPORTS = 19;
inline constexpr int32_t PREF_COMBAT_ANIMATION = 24;
inline constexpr int32_t PREF_NON_PLAYER_ANIMATION_SPEED = 30;

// Carries out the attack order; nothing happens for a player other than the
// current one.
void AttackArea(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);

// An attack order received from a network peer: carried out only when every
// value is in range (area of the map, attacker and defender 1-6 and
// different, kind 0-5); otherwise refused with the recompute message.
// True when the order was carried out.
bool AttackAreaFromPeer(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);

// The battle itself: -1 when none took place, else the counterstrike area
// (above 0) or 0. followUp 1 marks a counterstrike battle.
int32_t ResolveAttack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind, int32_t followUp);

// The player still owes a battle in the area.
bool IsCombatPending(uint32_t player, uint32_t area);

// Pays the supply for attacking a neutral area; false (with the message)
// when it cannot be paid.
bool RequireNeutralAttackSupply(uint32_t area, uint32_t attacker);

// The range of surface combat: the smaller of wanted and the longest Range
// of the area's ships.
int32_t SurfaceCombatRange(uint32_t area, int32_t wanted);

// The defender's air units that strike back at the attacker's carriers in
// the carrier area; the number of units marked to go.
int32_t CagCounterstrike(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t carrierArea);

// Moves the damage taken in battles onto the units (player 0: all) and
// destroys those at their damage capacity.
void SettleUnitDamage(uint32_t player);

// Units changed by attacks may not attack again this turn; their list goes
// to the side's machine in a network game.
void SendMarkedUnits();

// None of the full-screen panels is shown (the battle's map animation plays).
bool NoPanelScreenShown();

// Installs combat where the lower layers and the other rules call it.
void InstallCombatHooks();

// The combat report is shown after a battle: its delay is set, and the
// player to move is a person or computer battles are reported too.
bool CombatReportWanted();
