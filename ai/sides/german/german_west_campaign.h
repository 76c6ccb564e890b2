#pragma once
// Germany's land campaign in the west and south-east after the openings
// (1940-1942) and its seaborne invasions of areas 25 and 24. Wants are set in
// the wanted-garrison table; every move and attack goes through the shared
// operations.

#include <cstdint>

// The western campaign: the assault passes while 63 or 65 is not German;
// else the hand-over to the eastern campaign when the Balkans are quiet (or
// from April 1941), or the Balkan attacks on 89 and 88, the air build-up,
// the want table of the German areas and the armour shift.
void GermanWestCampaign();
// One pass of assaults over the western list 67 .. 24: mode 1 also strikes
// from the air at every enemy-held area of the list, mode 2 also occupies
// undefended Western Allied areas that hold resources or factories.
void GermanAssaultList(int32_t mode);
// The build-up for the eastern campaign: wants in 91, 68 and 69 against the
// Soviet forces facing them, and armour and aircraft brought east.
void GermanArmourMoves();
// Armour from the west and the home areas toward 68 and 70.
void GermanArmourShift();
// The invasions of 25 and 24 from 65 once their sea areas are clear; before
// 1941 also the build-up in 65 (or, once the target is German, the transfer
// of 65's forces to it).
void GermanInvadeArea25();
void GermanInvadeArea24();

// Registers the campaign's fixed ids for the check against the map.
void RegisterGermanWestCampaignTables();
