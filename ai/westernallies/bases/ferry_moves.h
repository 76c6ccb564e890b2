#pragma once
// The Atlantic ferry of heavy bombers and supply, and the Pacific island
// hop toward California.

void WaHeavyBomberMoves();
// Along the island chain toward 295: the first route entry whose convoy
// forms ships supply and a mixed force; at most one entry per run.
void WaGatherAt295();
