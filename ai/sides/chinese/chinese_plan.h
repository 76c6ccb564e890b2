#pragma once
// China's movement script: scripted opening moves in 1939, then fixed
// garrisons for its three key areas, attacks on the Japanese-held areas of
// a fixed list, and group moves along fixed routes, forward toward area 197
// while the front holds, back toward 167 and 344 when it breaks. China keeps
// no state between turns and its whole turn runs in one call.

#include <cstdint>

// China's turn script (the state goes to nothing that uses it; word 0 stays
// 0, so the movement phase ends after one call).
void ChineseTurnScript(uint32_t state[10]);

// The moves of the first two turns of 1939; nothing in other turns.
void ChineseOpening1939();
// The wanted infantry, artillery and flak of 197, 167 and 344 and the
// mode-7 moves that fill them from China's surplus elsewhere; nothing at all
// while Japan is at war with the Western Allies.
void ChineseGarrisonPresets();
// Occupations (mode 2) and assaults on the Japanese-held areas of the
// attack list; past its first five areas only while China's factory
// multiplier is 2 or more or the United States is at war with Japan.
void ChineseAttackList(int32_t mode);
// Group moves along the forward routes (a route is abandoned at the first
// step whose two areas are not both Chinese) and along the back routes.
void ChineseRoutesA();
void ChineseRoutesB();

// The operations the script calls, in one table so that a test can record
// the order of its calls. Installed with the shared operations themselves;
// ResetChineseOperations() puts them back.
struct ChineseOperations {
  void (*AiRepairPass)(uint32_t player);
  int32_t (*AiMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  bool (*AiMoveUnitMode7)(uint32_t unit, uint32_t to);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*UpdateFrozenStatus)(uint32_t player);
  void (*AiComputeAllGarrisonNeeds)(uint32_t player, uint32_t enemy);
  int32_t (*AiFillTheatreGarrisons)(uint32_t player, uint32_t theatre);
  void (*AiEndOfTurnCleanup)(uint32_t player);
};
extern ChineseOperations gChineseOperations;
void ResetChineseOperations();

// Registers the plan's fixed tables for the check against the map.
void RegisterChinesePlanTables();
