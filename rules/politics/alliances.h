#pragma once
// Alliance admission of neutral nations and the war consequences of attacks
// on the great powers: a nation at an end of the leaning scale joins the
// alliance of that end at the start of the receiving player's turn (a person
// is asked first), taking its neutral areas and units along; Japan's attack
// on the Western Allies starts the Pacific war; Germany's attack on the
// border areas breaks the partition agreement.

#include <cstdint>

// Admits the nation to the player's alliance; unless forced, only on the
// player's own turn and after its question.
void AdmitNationToAlliance(uint32_t nation, uint32_t player, bool forced);
// Phase 1 of every player: the nations at an end of the scale that the
// current player receives.
void OfferAllianceAdmission();
// Phase 1 of the Western Allies: Allied nations join, and once the United
// States fight Japan one Pro-Allied nation a turn may turn Allied.
void JoinWesternAlliance();
// The war consequences of an attack on the area (owner defender, nation
// nation) by the attacker.
void NeutralJoinsSide(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t nation);
