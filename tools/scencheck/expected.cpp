// What the computer opponent's dated openings and the rules expect of the
// shipped scenarios on their first turn: forces in the areas the opening
// moves name, and the owners of the areas the rules test.

#include "tools/scencheck/scencheck.h"

namespace scencheck {
namespace {

// Builds constant tables of scenario facts and hands them out as read-only spans through three
// accessors at the end. Macros hold the rows that several scenarios share, with the scenario
// number as their parameter; the two big arrays expand them and add rows of their own. A row is
// plain numbers plus a text giving its reason, so the column order carries the meaning. The player
// codes here and the unit codes below are unscoped enums that both turn into integers: GER and CAG
// are each 1, and the compiler accepts a row with those two columns swapped.
enum : uint32_t { GER = 1, JAP = 2, SOV = 3, WA = 4, CHI = 5, NEU = 6 };
// Unit codes for the fourth column of a force row. The values are written out and not left to
// count up, so taking a name away or moving it doesn't renumber the others. They aren't
// contiguous: SUB is 16 and FAC is 18, so code that loops or indexes by unit type can't take the
// number of names as its upper bound. FAC stands among the units because a factory is expected
// through the same kind of row as troops, with a count of 1.
enum : uint32_t {
  CAG = 1, TAC = 2, HBMB = 3, FTR = 4, INF = 5, MIL = 6, ABN = 7, ARM = 8, ART = 9, FLAK = 10, SUP = 11,
  CV = 12, BB = 13, CL = 14, TRS = 15, SUB = 16, FAC = 18,
};

// SCEN_ID of the scenarios.
constexpr uint32_t S39 = 1, S40 = 2, S46 = 3, TUT = 10;

// Rows for the 1939 scenario and, through a second expansion, for TUT. With TUT as the argument
// the first row becomes {10, 66, 1, 13, 1, ...}: scenario, area, player, unit type, count, reason.
// The last row has no comma, because the array puts one after each expansion and two in a row
// would not compile. Don't put a // comment between the rows: the backslash joins the lines first,
// so the comment would swallow the rest of the macro. The factory in 66 is left out, since S39
// gets it from the production areas.
#define GERMAN_OPENING_1939(S)                                                          \
  {S, 66, GER, BB, 1, "the German fleet sails from 66 into the Baltic on turn 1"},      \
  {S, 66, GER, CL, 2, "the German fleet sails from 66 into the Baltic on turn 1"},      \
  {S, 66, GER, TRS, 3, "German transports carry the landing on 97"},                    \
  {S, 66, GER, SUP, 4, "German research and supply are paid in 66"},                    \
  {S, 69, GER, SUB, 1, "a U-boat leaves East Prussia on turn 1"},                       \
  {S, 69, GER, INF, 2, "East Prussia's corps attacks Poland"},                          \
  {S, 69, GER, ARM, 1, "East Prussia's corps attacks Poland"},                          \
  {S, 69, GER, ART, 1, "East Prussia's corps attacks Poland"},                          \
  {S, 69, GER, FLAK, 1, "East Prussia's corps attacks Poland"},                         \
  {S, 69, GER, FTR, 1, "East Prussia's air cover"},                                     \
  {S, 69, GER, TAC, 1, "East Prussia's air cover"},                                     \
  {S, 67, GER, INF, 8, "the main army attacks Poland from 67"},                         \
  {S, 67, GER, ARM, 1, "the main army attacks Poland from 67"},                         \
  {S, 67, GER, ART, 3, "the main army attacks Poland from 67"},                         \
  {S, 67, GER, FLAK, 1, "the main army attacks Poland from 67"},                        \
  {S, 67, GER, FTR, 1, "the main army's air cover"},                                    \
  {S, 67, GER, HBMB, 2, "bombers gather in 66 on turn 2"},                              \
  {S, 343, GER, ART, 1, "the Czech group joins the western army on turn 2"},            \
  {S, 343, GER, FLAK, 1, "the Czech group joins the western army on turn 2"},           \
  {S, 343, GER, INF, 4, "the Czech group joins the western army on turn 2"},            \
  {S, 70, GER, INF, 1, "Austria's infantry joins the western army on turn 2"}

// Expanded for S39 alone; the spring 1940 scenario has a few Japanese rows of its own in kForces.
// Forces that move later are listed too, because they must already stand in place at the start:
// the eleven transports in 209 sail on turn 2. Carriers and their airgroups are separate unit
// types, so 209 needs a row for each, 3 and 3, and a change to one count should be weighed against
// the other. The supply row of 209 has a count of 4 where its text speaks of 20 points, so the
// column doesn't count points.
#define JAPANESE_OPENING_1939(S)                                                        \
  {S, 209, JAP, BB, 3, "the combined fleet sails from Honshu on turn 1"},               \
  {S, 209, JAP, CV, 3, "the carriers sail from Honshu on turn 1"},                      \
  {S, 209, JAP, CAG, 3, "the carriers' airgroups wait in Honshu"},                      \
  {S, 209, JAP, HBMB, 1, "Honshu's bombers strike China"},                              \
  {S, 209, JAP, SUB, 1, "a submarine leaves Honshu"},                                   \
  {S, 209, JAP, FTR, 1, "Honshu's air group"},                                          \
  {S, 209, JAP, TAC, 1, "Honshu's air group"},                                          \
  {S, 209, JAP, INF, 2, "Honshu's garrison"},                                           \
  {S, 209, JAP, MIL, 1, "Honshu's garrison"},                                           \
  {S, 209, JAP, SUP, 4, "20 supply points in Honshu pay the opening"},                  \
  {S, 209, JAP, TRS, 11, "eleven transports sail from Honshu on turn 2"},               \
  {S, 200, JAP, TAC, 1, "the Kwantung army's bombers"},                                 \
  {S, 200, JAP, INF, 2, "the Kwantung army"},                                           \
  {S, 198, JAP, FTR, 1, "the North China army's air group"},                            \
  {S, 198, JAP, HBMB, 1, "the North China army's air group"},                           \
  {S, 198, JAP, ART, 1, "the North China army"},                                        \
  {S, 198, JAP, INF, 2, "the North China army"},                                        \
  {S, 199, JAP, MIL, 1, "Inner Mongolia's garrison"},                                   \
  {S, 211, JAP, CL, 1, "a light fleet in the Yellow Sea"},                              \
  {S, 238, JAP, TRS, 1, "a transport in Caroline waters"},                              \
  {S, 206, JAP, TRS, 1, "a transport in the Philippine Sea"},                           \
  {S, 217, JAP, TRS, 1, "a transport in the Luzon Strait"},                             \
  {S, 240, JAP, TRS, 1, "a transport in Mariana waters"},                               \
  {S, 347, JAP, MIL, 1, "Shanghai's garrison"},                                         \
  {S, 347, JAP, INF, 1, "Shanghai's garrison"},                                         \
  {S, 212, JAP, INF, 2, "Kyushu's garrison"},                                           \
  {S, 212, JAP, MIL, 1, "Kyushu's garrison"},                                           \
  {S, 212, JAP, SUP, 1, "Kyushu's supply"},                                             \
  {S, 214, JAP, ABN, 1, "Formosa's airborne"},                                          \
  {S, 214, JAP, SUP, 1, "Formosa's supply"},                                            \
  {S, 192, JAP, MIL, 1, "Hainan's garrison"},                                           \
  {S, 308, JAP, MIL, 1, "Korea's garrison"},                                            \
  {S, 308, JAP, SUP, 1, "Korea's supply"},                                              \
  {S, 208, JAP, MIL, 1, "Hokkaido's garrison"},                                         \
  {S, 208, JAP, SUP, 1, "Hokkaido's supply"},                                           \
  {S, 216, JAP, MIL, 1, "the Ryukyus' garrison"},                                       \
  {S, 216, JAP, SUP, 1, "the Ryukyus' supply"},                                         \
  {S, 241, JAP, ART, 1, "the Marianas' garrison"},                                      \
  {S, 241, JAP, SUP, 1, "the Marianas' supply"},                                        \
  {S, 373, JAP, MIL, 1, "the Bonins' garrison"},                                        \
  {S, 373, JAP, SUP, 1, "the Bonins' supply"}

// Holds two Western Allied supply rows as well, for 25 and 317, besides the Chinese and Soviet
// ones. The Soviet rows for 105 and 104 belong with the owner rows for 94 and 95: the troops stand
// outside Eastern Poland and the Baltic States, which must still be Western Allied and neutral for
// the partition to happen. In the 1940 scenario that is over, so kForces expects Soviet infantry
// in 94 itself. Of these rows S40 repeats the supply in 344, and S46 those in 112 and 317, so a
// change there has to be made in each place.
#define CHINESE_AND_SOVIET_1939(S)                                                      \
  {S, 194, CHI, INF, 1, "Kwangsi's army moves on turn 1"},                              \
  {S, 194, CHI, MIL, 2, "Kwangsi's army moves on turn 1"},                              \
  {S, 169, CHI, INF, 2, "Yunnan's army moves on turn 1"},                               \
  {S, 169, CHI, MIL, 1, "Yunnan's army moves on turn 1"},                               \
  {S, 169, CHI, SUP, 1, "Yunnan's supply"},                                             \
  {S, 167, CHI, INF, 1, "Shensi's army"},                                               \
  {S, 197, CHI, FLAK, 1, "Central China's flak"},                                       \
  {S, 344, CHI, SUP, 1, "Chinese research is paid in Szechwan"},                        \
  {S, 350, CHI, INF, 1, "Kansu's army moves to Sinkiang on turn 2"},                    \
  {S, 350, CHI, MIL, 1, "Kansu's army moves to Sinkiang on turn 2"},                    \
  {S, 105, SOV, INF, 1, "Soviet troops of Byelorussia move into Eastern Poland"},       \
  {S, 104, SOV, INF, 1, "Soviet troops of Pskov move into the Baltic States"},          \
  {S, 112, SOV, SUP, 1, "Soviet research is paid in Archangel"},                        \
  {S, 25, WA, SUP, 1, "Western Allied supply in England"},                              \
  {S, 317, WA, SUP, 1, "United States research is paid in 317"}

// The areas the computer's production plans build in: each needs a factory of
// the producing player when its orders come (and, for fleets, a port: see kPorts).
#define PRODUCTION_AREAS_1939(S)                                                        \
  {S, 66, GER, FAC, 1, "the German plan builds in 66"},                                 \
  {S, 209, JAP, FAC, 1, "the Japanese plan builds in 209"},                             \
  {S, 212, JAP, FAC, 1, "the Japanese plan builds supply in 212"},                      \
  {S, 121, SOV, FAC, 1, "the Soviet plan builds in 121"},                               \
  {S, 108, SOV, FAC, 1, "the Soviet plan builds infantry in 108 before 1941"},          \
  {S, 120, SOV, FAC, 1, "the Soviet plan builds infantry in 120"},                      \
  {S, 114, SOV, FAC, 1, "the Soviet plan builds in 114"},                               \
  {S, 362, SOV, FAC, 1, "the Soviet plan builds infantry in 362"},                      \
  {S, 201, SOV, FAC, 1, "the Soviet plan builds supply in 201"},                        \
  {S, 25, WA, FAC, 1, "the Western Allied plan builds in 25"},                          \
  {S, 24, WA, FAC, 1, "the Western Allied plan builds in 24"},                          \
  {S, 158, WA, FAC, 1, "the Western Allied plan builds in 158"},                        \
  {S, 230, WA, FAC, 1, "the Western Allied plan builds infantry in 230"},               \
  {S, 296, WA, FAC, 1, "the Western Allied plan builds a carrier in 296"},              \
  {S, 319, WA, FAC, 1, "the Western Allied plan builds transports in 319"},             \
  {S, 295, WA, FAC, 1, "the Western Allied plan builds in 295"},                        \
  {S, 293, WA, FAC, 1, "the Western Allied plan builds transports in 293"},             \
  {S, 318, WA, FAC, 1, "the Western Allied plan builds in 318"},                        \
  {S, 294, WA, FAC, 1, "the Western Allied plan builds in 294"},                        \
  {S, 145, WA, FAC, 1, "the Western Allied plan builds infantry in 145"},               \
  {S, 317, WA, FAC, 1, "the Western Allied plan builds in 317"},                        \
  {S, 63, WA, FAC, 1, "the Western Allied plan builds infantry in 63"},                 \
  {S, 197, CHI, FAC, 1, "the Chinese plan builds supply in 197"},                       \
  {S, 344, CHI, FAC, 1, "the Chinese plan builds flak in 344"}

// One flat array for all scenarios, told apart by the first column alone. The rows of a scenario
// aren't contiguous: S39 has its production areas first, then come those of S40, then the S39
// openings, and S40 returns after TUT. A reader has to go through the whole array and can't stop
// where the scenario number changes. Each combination of scenario, area, player and unit type
// occurs once; keep it so, or two counts would compete for the same force. The array length comes
// from the rows, so a new one needs no other edit.
constexpr ExpectedForce kForces[] = {
    PRODUCTION_AREAS_1939(S39),
    PRODUCTION_AREAS_1939(S40),
    GERMAN_OPENING_1939(S39),
    JAPANESE_OPENING_1939(S39),
    CHINESE_AND_SOVIET_1939(S39),
    GERMAN_OPENING_1939(TUT),
    // The German factory in 66 (the 1939 scenarios have it among their production areas).
    {TUT, 66, GER, FAC, 1, "the German production plan builds in 66"},
    // Spring 1940: the western campaign, the Western Allied submarines of the
    // Faroes Gap, and the Japanese moves of turn 1 in 1940.
    {S40, 66, GER, TRS, 3, "German transports carry the landing on 97"},
    {S40, 66, GER, SUP, 4, "German research and supply are paid in 66"},
    {S40, 66, GER, INF, 6, "the western army attacks the Low Countries"},
    {S40, 66, GER, ARM, 2, "the western army attacks the Low Countries"},
    {S40, 20, WA, SUB, 1, "Western Allied submarines leave the Faroes Gap for England"},
    {S40, 209, JAP, ART, 1, "Japanese artillery sails from Honshu to Shanghai"},
    {S40, 212, JAP, INF, 1, "Japanese infantry sails from Kyushu to Indochina"},
    {S40, 192, JAP, ABN, 1, "Japanese airborne flies from Hainan to Indochina"},
    {S40, 94, SOV, INF, 1, "the Soviet Union holds its share of Poland"},
    {S40, 344, CHI, SUP, 1, "Chinese research is paid in Szechwan"},
    // 1946: the first turn of the war between the Soviet Union and the Western Allies.
    {S46, 70, WA, FTR, 2, "Western Allied fighters fly from Austria to Hungary"},
    {S46, 72, WA, FTR, 1, "Western Allied fighters fly from Northern Italy to Hungary"},
    {S46, 73, WA, HBMB, 2, "Western Allied bombers fly from Southern Italy to Hungary"},
    {S46, 209, WA, FTR, 1, "Western Allied fighters fly from Honshu to Vladivostok"},
    {S46, 209, WA, HBMB, 1, "Western Allied bombers fly from Honshu to Vladivostok"},
    {S46, 212, WA, FTR, 1, "Western Allied fighters fly from Kyushu to Vladivostok"},
    {S46, 158, WA, INF, 1, "Indian infantry sails for Iraq"},
    {S46, 127, WA, INF, 1, "infantry of Southern Persia goes to Iraq"},
    {S46, 318, WA, CV, 1, "the Atlantic fleet leaves New England for Gibraltar"},
    {S46, 318, WA, BB, 1, "the Atlantic fleet leaves New England for Gibraltar"},
    {S46, 318, WA, CL, 2, "the Atlantic fleet leaves New England for Gibraltar"},
    {S46, 295, WA, CV, 1, "the Pacific fleet leaves California for Kyushu"},
    {S46, 295, WA, BB, 1, "the Pacific fleet leaves California for Kyushu"},
    {S46, 295, WA, CL, 2, "the Pacific fleet leaves California for Kyushu"},
    {S46, 66, WA, INF, 4, "the Western Allied army of the Rhine"},
    {S46, 66, WA, ARM, 1, "the Western Allied army of the Rhine"},
    {S46, 317, WA, SUP, 1, "United States research is paid in 317"},
    {S46, 307, SOV, FTR, 2, "Soviet fighters fly from Transcaucasia to Eastern Germany"},
    {S46, 92, SOV, FTR, 2, "the Soviet group in Hungary strikes Western Germany"},
    {S46, 92, SOV, TAC, 1, "the Soviet group in Hungary strikes Western Germany"},
    {S46, 92, SOV, ARM, 1, "the Soviet group in Hungary strikes Western Germany"},
    {S46, 67, SOV, INF, 5, "the Soviet army in Eastern Germany"},
    {S46, 67, SOV, ARM, 2, "the Soviet army in Eastern Germany"},
    {S46, 200, SOV, ARM, 2, "Soviet armor of Manchuria"},
    {S46, 112, SOV, SUP, 1, "Soviet research is paid in Archangel"},
};

// Shared by S39 and TUT, so TUT gets the owner rows of all players although its force rows are
// German. The fourth column goes with the area and not with its owner: 66 has 1 here under GER and
// again in S46 under WA, and 68 has 18 under both WA and GER. Copy that number when an area is
// listed for another scenario. Several rows state the condition before an event, such as 193,
// which must be Western Allied so that it can pass to Japan with Vichy.
#define OWNERS_1939(S)                                                                        \
  {S, 66, GER, 1, "the German home areas"},                                                   \
  {S, 67, GER, 1, "the German home areas"},                                                   \
  {S, 68, WA, 18, "Germany attacks Western Poland as a Western Allied area on turn 1"},       \
  {S, 94, WA, 18, "the partition needs Eastern Poland Western Allied"},                       \
  {S, 95, NEU, 41, "the partition needs the Baltic States neutral"},                          \
  {S, 97, NEU, 36, "Germany attacks neutral Southern Norway on turn 1"},                      \
  {S, 65, NEU, 12, "Germany attacks the neutral Low Countries on turn 3"},                    \
  {S, 72, NEU, 3, "Italy is neutral until it joins the Axis"},                                \
  {S, 73, NEU, 3, "Italy is neutral until it joins the Axis"},                                \
  {S, 173, NEU, 24, "Siam is neutral"},                                                       \
  {S, 62, WA, 11, "the Vichy table"},                                                         \
  {S, 63, WA, 11, "the Vichy trigger"},                                                       \
  {S, 64, WA, 11, "the Vichy trigger"},                                                       \
  {S, 50, WA, 11, "the Vichy table"},                                                         \
  {S, 51, WA, 11, "the Vichy table"},                                                         \
  {S, 52, WA, 11, "the Vichy table"},                                                         \
  {S, 53, WA, 11, "the Vichy table"},                                                         \
  {S, 60, WA, 11, "the Vichy table"},                                                         \
  {S, 84, WA, 11, "French units in Syria stay Western Allied"},                               \
  {S, 139, WA, 11, "French units in Madagascar stay Western Allied"},                         \
  {S, 193, WA, 11, "French Indochina goes to Japan with Vichy"},                              \
  {S, 209, JAP, 2, "the Japanese home areas"},                                                \
  {S, 114, SOV, 8, "the European Soviet frozen group"},                                       \
  {S, 124, SOV, 8, "the Siberian frozen group"},                                              \
  {S, 201, SOV, 8, "the Soviet Far East frozen group"},                                       \
  {S, 317, WA, 10, "the United States frozen group"},                                         \
  {S, 25, WA, 37, "England"},                                                                 \
  {S, 344, CHI, 13, "the Chinese rear base"}

// S40 and S46 are written out and don't expand the 1939 macro, because owners differ: 68 goes from
// WA to GER, and 94 and 95 become SOV. Expanding the macro for S40 and adding these rows would
// give one area two owners. Within a scenario each area is listed once, and that has to hold for
// new rows. S40 has the shorter list, so an area such as 73, neutral in the 1939 rows, has no
// expectation there.
constexpr ExpectedOwner kOwners[] = {
    OWNERS_1939(S39),
    OWNERS_1939(TUT),
    {S40, 68, GER, 18, "Poland has fallen"},
    {S40, 94, SOV, 18, "the partition is done"},
    {S40, 95, SOV, 41, "the partition is done"},
    {S40, 97, NEU, 36, "Germany attacks neutral Southern Norway on turn 1 of 1940"},
    {S40, 65, NEU, 12, "Germany attacks the neutral Low Countries on turn 1 of 1940"},
    {S40, 63, WA, 11, "Germany attacks Northern France on turn 1 of 1940"},
    {S40, 64, WA, 11, "Germany attacks Eastern France on turn 1 of 1940"},
    {S40, 62, WA, 11, "the Vichy table"},
    {S40, 72, NEU, 3, "Italy is neutral until it joins the Axis"},
    {S40, 114, SOV, 8, "the European Soviet frozen group"},
    {S40, 317, WA, 10, "the United States frozen group"},
    {S46, 66, WA, 1, "the Soviet Union attacks Western Germany on turn 1"},
    {S46, 67, SOV, 1, "the Soviet Union holds Eastern Germany"},
    {S46, 343, SOV, 1, "the Soviet Union holds Czechoslovakia"},
    {S46, 70, WA, 1, "the Western Allies hold Austria"},
    {S46, 92, SOV, 5, "the Soviet Union holds Hungary"},
    {S46, 201, SOV, 8, "the Western Allies attack Vladivostok on turn 1"},
    {S46, 209, WA, 2, "the Western Allies hold Japan"},
    {S46, 212, WA, 2, "the Western Allies hold Japan"},
    {S46, 64, WA, 11, "Western Allied forces gather in Eastern France"},
    {S46, 63, WA, 11, "Western Allied forces gather in Northern France"},
    {S46, 85, WA, 37, "Western Allied forces gather in Iraq"},
    {S46, 114, SOV, 8, "Moscow"},
    {S46, 317, WA, 10, "the United States"},
};

// Areas where the production plans build fleets.
constexpr uint32_t kPorts[] = {66, 209, 25, 24, 158, 296, 319, 295, 293, 318, 317};

}  // namespace

// The span looks straight at the constant array, which lives as long as the program, so callers
// may keep it and have nothing to free. It covers every scenario; the caller picks rows by the
// first column.
std::span<const ExpectedForce> ExpectedForces() { return kForces; }
// Bare area numbers, with neither scenario nor player. Each of them also has a factory row in the
// production areas, which is where the player is named. The list isn't sorted, so search it from
// end to end.
std::span<const uint32_t> FleetProductionAreas() { return kPorts; }
// An area without a row carries no expectation, which is different from being neutral: neutral
// areas are listed with NEU, which is 6 and not 0. As with the forces, one span serves all
// scenarios and the first column selects the rows.
std::span<const ExpectedOwner> ExpectedOwners() { return kOwners; }

}  // namespace scencheck
