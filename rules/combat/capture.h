#pragma once
// What an attack sets off before and after the fighting: the political
// consequences of the attack (wars, hostile nations, the neutral world's
// reaction), the defenders raised on the spot (mobilised militia, instant
// units, the fixed response to an Allied landing in nation 3), the change of
// an area's owner after a battle (captured installations, destroyed foreign
// units, halved pools, the peers and caches told), the offer to hand an
// ally's liberated area back, the scenarios' country-surrender rules and the
// leaning of an attacked neutral after the battle.
//
// Every unit the rules create, capture, move or destroy here goes through
// the unit operations of the game state, so that the location lists, the
// cargo lists and the free list stay whole.

#include <cstdint>
#include <vector>

// Before the first shot of an attack on the area by the attacker; skipInstant
// leaves out the defenders raised on the spot (opportunity fire).
void ApplyAttackConsequences(uint32_t area, uint32_t attacker, bool skipInstant);

// The defenders the nation raises in the area against the attacker. An
// estimate (the computer opponent's battle estimate) makes the units with
// their creation flag set and spends no pools or counts; withoutLand raises
// instant units even when the attacker has no land unit in the area.
void CreateInstantUnits(uint32_t nation, uint32_t attacker, uint32_t area, bool estimate, bool withoutLand);

// What CreateInstantUnits would raise (in the area and, for the fixed
// response, elsewhere), changing nothing: per entry a type, its owner and
// nation, the area and the number of units.
struct InstantUnitOrder {
  uint32_t type;
  uint32_t owner;
  uint32_t nation;
  uint32_t area;
  uint32_t count;
};
std::vector<InstantUnitOrder> PlanInstantUnits(uint32_t nation, uint32_t attacker, uint32_t area, bool withoutLand);

// The Western Allies' first attack on a Neutral area of nation 3: seven
// infantry in areas 72 and 73.
void NeutralInvasionResponse(uint32_t nation, uint32_t attacker, uint32_t area, bool estimate);

// Hands the area to the new owner (with restore, its nation's controller
// and original controller too). Nothing for area 0 or an area the new owner
// already holds; a sea area keeps its owner but the caches and peers are told.
void ChangeAreaOwner(uint32_t area, uint32_t newOwner, bool restore);

// A person who liberates an ally's area may hand it back to the nation's
// controller. True when the area was handed on.
bool OfferOccupation(uint32_t area, uint32_t newOwner);

// The COUNTRY_SURRENDER_TARGET rules of the defender that list the area.
void CheckCountrySurrender(uint32_t area, uint32_t defender);

// After a battle against a Neutral defender: the nation's alliance partner
// for the attacker's side turns it.
void NeutralLeaningAfterBattle(uint32_t attacker, uint32_t defender, uint32_t nation);

// Shows the waiting event messages (screen 27) and pumps frames until they
// are closed; on a network host the peers are told once when the wait runs
// long. Returns at once when no message waits or no screen shows them.
void WaitForEventMessages();
