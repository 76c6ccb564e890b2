#pragma once
// Germany's second front: the operations out of area 73 and across sea area
// 74 into the central group of areas and beyond, fought largely with
// Italian units. The post-Vichy campaign advances along a fixed list of
// areas while Germany's group power holds against the Western Allies'; the
// operations from 73 gather fleets and transports into 74 and feed the
// group; the strike-and-assault pass works a fixed list of targets.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// The post-Vichy campaign's advance, in order (consecutive pairs are its
// steps) and the strike-and-assault pass's targets.
extern const AiPlanIdList kGermanCampaignList;
extern const AiPlanIdList kGermanStrikeAndAssaultList;

// The 1940-1942 campaign along the advance list; hands over to
// GermanOperations73 when it is not worth running (posture 25-74, the
// Western Allies too strong or holding 53 with 80 lost, or after 1942).
void GermanPostVichyCampaign();
// Sea area 74, the transports for 77 and the moves that feed the group and
// pull back to 73; with no German combat units in the group, only the pull
// back from 74 into 73.
void GermanOperations73();
// Mode 1 (infantry first, air strikes after each assault) or 2 (all arms,
// with a strike on the Western Allies first and occupations of their empty
// installations) over the target list; 0. The state is not used.
int32_t GermanStrikeAndAssault(int32_t mode, uint32_t state[10]);

// Up to n German units of the type gathered into a sea area or a land area
// with a port from rings of distance 3, 6, ... 27, nearest ring first,
// rewriting the theatres of Germany's Italian and German units on the way
// (air units measured by air distance, ships by naval distance). The units
// moved; nothing for a land area without a port. The distances come from
// the rules' cache; with `recompute` every distance is searched anew (the
// benchmark's measure of the cache: the same units move).
int32_t GermanGatherPass(uint32_t area, uint32_t type, int32_t n);
int32_t GermanGatherPassWith(uint32_t area, uint32_t type, int32_t n, bool recompute);

// Registers the fixed lists for the check against the map.
void RegisterGermanOperations73Tables();
