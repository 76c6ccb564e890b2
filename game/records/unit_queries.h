#pragma once
// The engine's questions about units (gGameQueries.UnitCount and
// DescribeUnit), answered from the unit table.

#include <cstdint>

struct UnitPictureSubject;

// One more than the highest unit id in use.
int32_t UnitCountQuery();
// Owner, type and nation of a unit in play, and whether it carries units;
// false for an id outside 1 .. UnitCountQuery() - 1 or a slot not in play.
bool DescribeUnitQuery(int32_t unit, UnitPictureSubject* out);
// Installs both into gGameQueries.
void InstallUnitQueries();
