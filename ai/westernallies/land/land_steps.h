#pragma once
// The Western Allies' land and area steps: the 1945 push on areas 241 and
// 243 against Japan, the front of the bases 143, 80, 25 and 318 against
// Japan, the defence and recapture of the front areas facing Japan, and the
// two small operations from area 46 and on area 127.

#include <cstdint>

// From 1945: the assaults from the sea on 241 and 243 and the build-up of
// the base that serves the next one.
void WaPacificPush();
// The front of the Western Allied bases against Japan: staging, the convoy
// to 143, and the attacks on the Japanese-held areas of the front list.
// mode is handed to the assaults; state is the turn state. Returns 0.
int32_t WaStep1943(int32_t mode, uint32_t* state);
// 1941-1944: the front areas facing Japan garrisoned or retaken, and the
// sea war beside them.
void WaDefendAgainstJapan();
// The garrisons of 145, 158 and 159 and the attacks on those Japan holds.
void WaAttackJapanHelper();
// The attack pairs from area 46 (on 80, 83, 82 and 127) and its militia.
void WaOperations46();
// The retaking of area 127 and the militia it sends to 85.
void WaAttackArea127();

// The fixed lists, registered with the plan-table check.
void WaRegisterLandStepTables();
