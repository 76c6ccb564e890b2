#pragma once
// The combat control window (screen 26): it sits beside the area of a
// battle the current player can order and offers the six attack types (a
// general attack and air strikes on airfields, ports, resources, factories
// and rail lines), each with its forecast losses once the computer
// opponent's battle forecast is there. Picking a unit up hides it.

#include <cstdint>

struct ListWidget;

extern ListWidget gCombatControlList;

// Row values of the attack types, and the close button.
inline constexpr int32_t ATTACK_GENERAL = 1;
inline constexpr int32_t ATTACK_AIRFIELD = 2;
inline constexpr int32_t ATTACK_PORT = 3;
inline constexpr int32_t ATTACK_RESOURCES = 4;
inline constexpr int32_t ATTACK_FACTORIES = 5;
inline constexpr int32_t ATTACK_RAIL = 6;
inline constexpr int32_t ATTACK_ROWS = 6;
inline constexpr int32_t COMBAT_CONTROL_CLOSE = 100000000;
// The attack kind AttackArea and the forecast take for a row value 1-6:
// 0 general, 3 airfield, 1 port, 5 resources, 2 factories, 4 rail.
int32_t StrikeKindOfAttack(int32_t value);

// The area's battle marker: 2 while the current player can order a battle
// there in its movement phase (a combat is pending, or it has fighting
// units there together with an enemy's units or in an enemy's land area),
// else 0. With 2 each attack type is offered only where its target exists.
uint32_t AreaBattleMarker(uint32_t area);

// Opens the window at the area (0: closes it): gCombatControlArea, then the
// window shown or rebuilt.
void ShowCombatControl(uint32_t area);
// The map's hover keeps the window in step: over an area with a battle
// marker (nothing held) the window moves there; over the window's own area
// once its marker is gone the window closes.
void FollowCombatControlHover(uint32_t area);
// Picking a unit up: the window's area is cleared and it moves out of sight.
void HideAttackPanel();

// Screen callbacks.
void BuildCombatControl(int32_t screen);
void PaintCombatControl(int32_t screen, int32_t level);
// The help text of attack row i (0-5) with the forecast of that attack.
void AddAttackTypeButtons(ListWidget* list, int32_t i);
// The attack rows' click: orders the attack of that kind in the window's
// area.
void OrderAttack(int32_t value);
void CloseCombatControlWindow(int32_t value);

// Fills screen 26's callbacks and the attack panel of the game hooks.
void InstallCombatControl();
void ResetCombatControl();
