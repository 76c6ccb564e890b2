#pragma once
// How threatened an area is, and what a threat asks for. The measure is
// AiAttackPotential: the combat estimate of everything of a player that
// could reach the area this turn. Its win rate is read against fixed
// thresholds: above 4 a threat, 6 and more worth gathering defenders, above
// 60 (61 and more) a grave threat. An enemy of 0 is nobody: nothing
// threatens from it.
//
// Within a step in which nothing moves, a plan may open an
// AiAttackPotentialScope: while one is open every potential is estimated
// once per area, player and player on the move, and later questions are
// answered from what was found (the same results, without the estimate).
// The cache is forgotten when the outermost scope closes; a step that moves
// units between two questions must close its scope first (or call
// AiClearAttackPotentialCache).

#include <cstdint>

// The player's chance of taking the area with its air and land units that
// can reach it (at most 200, in unit id order, that have not moved, carry no
// taken-area flag and are not at sea; airborne units by an air drop): the
// win rate 0..100, or for mode 2 (damage dealt + 1) x win rate / (damage
// taken + 1). While it runs the player is taken as the one on the move, so
// that the move checks judge its units as if it were moving; when it is the
// player on the move, each unit must pass its move check. The player on the
// move is restored on every way out, and no frame is drawn.
int32_t AiAttackPotential(uint32_t area, uint32_t player, int32_t mode);

struct AiAttackPotentialScope {
  AiAttackPotentialScope();
  ~AiAttackPotentialScope();
  AiAttackPotentialScope(const AiAttackPotentialScope&) = delete;
  AiAttackPotentialScope& operator=(const AiAttackPotentialScope&) = delete;
};
// Forgets every cached potential (scopes stay open).
void AiClearAttackPotentialCache();
// The number of combat estimates AiAttackPotential has run since start-up
// (cached answers not counted).
uint64_t AiAttackPotentialEstimates();

// AiAttackPotential (area, enemy, 1) above 4 (above 60).
bool AiUnderThreat(uint32_t area, uint32_t unused, uint32_t enemy);
bool AiUnderHeavyThreat(uint32_t area, uint32_t unused, uint32_t enemy);
// The enemy's armor stands beside a land neighbour of the area that is not
// rough and not a safe foreign area holding the player's land units (one
// whose potential for the enemy is below 61). The scans stop at the first
// empty neighbour slot.
bool AiArmorThreatNear(uint32_t area, uint32_t player, uint32_t enemy);
// The area hangs on one own land neighbour, and that neighbour faces a grave
// threat from one of the player's three main enemies; never while the
// player has a transport fleet in a sea neighbour, and never for the
// Western Allies when the area has a sea neighbour.
bool AiOnlyLinkThreatened(uint32_t area, uint32_t player);
// No land area of the enemy within land distance 5 that borders the
// player's land forces holds more of the enemy's units (types 1-10) than
// the area.
bool AiIsEnemyStrongpoint(uint32_t area, uint32_t player, uint32_t enemy);
// After the player's strike units have moved into the area: whether the
// strike should be called off, by the counts there and the combat estimate,
// with the caller's loss factor.
bool AiStrikeTooCostly(uint32_t area, uint32_t player, uint32_t enemy, int32_t factor);
// The land units of the player that could embark into the sea area: units
// of which their area has more than its wanted garrison, units in the
// staging area and units in the return area (beyond air distance 14 only
// these), that pass a strategic move check into the sea. Armor weighs 3,
// infantry 2, others 1; supply and flak are never taken. Those not yet at
// sea are counted into the reach table at the sea area (its entries of the
// types taken are cleared first).
int32_t AiEmbarkableForce(uint32_t seaArea, uint32_t stagingArea, uint32_t player);
// Under a grave threat (potential above 60) to an area the player owns and
// holds units in: this turn's moves into it are taken back, then its land
// and air units go to the best retreat neighbour and its fleets to sea
// toward the return area.
void AiEvacuateThreatenedArea(uint32_t area, uint32_t player, uint32_t enemy);
// The player's land neighbour of the area that is not frozen with the best
// margin of own land and air power over what the enemy can bring (the
// enemy's reach refilled first); the last own unfrozen land neighbour when
// none qualifies (never a sea area: land units fall back by land); 0 when
// none.
uint32_t AiChooseRetreatArea(uint32_t area, uint32_t player, uint32_t enemy);
// The same among the neighbours that border the enemy's land.
uint32_t AiChooseFrontNeighbour(uint32_t area, uint32_t player, uint32_t enemy);
