/*
 * Reads the game data file and the move arrow file and turns their lines into entries of global
 * tables for languages, live texts, player order, arrows, sounds, combat pictures, combat
 * animations and videos. LoadGameData gives one script reader ParseGameDataLine as its line
 * handler, which picks a function by the keyword in token 0; that function reads the other tokens
 * by position. Values used as table indexes are range checked before anything is stored. Combat
 * pictures and animations also load textures under two running ids, which ClearGameDataTables sets
 * back to their first values along with emptying the tables.
 */
#include "game/startup/game_data.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/animations.h"
#include "engine/files.h"
#include "engine/printf.h"
#include "engine/script_file.h"
#include "engine/sound_table.h"
#include "engine/text_lines.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/scenario/include_files.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"
#include "game/records/records.h"
#include "game/startup/rule_conditions.h"
#include "game/scenario/scenario_list.h"
#include "platform/files.h"

char16_t gLanguageNames[LANGUAGE_NAMES][LANGUAGE_NAME_CHARS];
uint32_t gLanguageCount;
uint32_t gLiveTextExtraTime;
// Indexed [from][to]. The two directions of a pair hold separate arrows, and row and column 0 are
// never filled because MoveArrowLine takes areas from 1.
MoveArrow gMoveArrows[MOVE_ARROW_AREAS][MOVE_ARROW_AREAS];
uint32_t gRoughColor;
// Indexed [player][nation][type]. CombatIconLine fills players 1 to 6 and types 1 to 22, with
// nations from 0.
BattlePicture gBattlePictures[7][50][23];
uint32_t gCombatIconNextId = COMBAT_ICON_FIRST_ID;
uint32_t gCombatAnimationNextId = COMBAT_ANIMATION_FIRST_ID;
VideoTable gVideoTable;
std::vector<ScriptLabel> gGameDataLabels;

namespace {

constexpr uint32_t kMagentaKey = 0xFFFF00FFu;

int32_t Number(ScriptFile* sf, int n) { return GetTokenNumber(sf, n); }

std::u16string Text(ScriptFile* sf, int n) {
  char16_t text[SCRIPT_TEXT_MAX];
  GetTokenText(sf, n, text, SCRIPT_TEXT_MAX);
  return text;
}

bool Is(const char16_t* keyword, const char16_t* name) { return WideCompare(keyword, name) == 0; }

// A name's slot follows its position on the line, so a name that is too long leaves a gap instead
// of moving the later ones up. With three names of which the second is too long, slots 0 and 2 are
// written and the count becomes 3.
void LanguageChoiceLine(ScriptFile* sf) {
  for (int k = 1; k < sf->tokenCount && k <= LANGUAGE_NAMES; ++k) {
    const std::u16string name = Text(sf, k);
    if (static_cast<int32_t>(name.size()) >= LANGUAGE_NAME_CHARS) continue;
    WideCopyN(gLanguageNames[k - 1], LANGUAGE_NAME_CHARS, name.c_str());
    gLanguageCount = static_cast<uint32_t>(k);
  }
}

// One line sets both directions: tokens 3 and 4 go to the arrow from the first area to the second,
// tokens 5 and 6 to the way back.
void MoveArrowLine(ScriptFile* sf) {
  const int32_t from = Number(sf, 1);
  const int32_t to = Number(sf, 2);
  if (from < 1 || from >= MOVE_ARROW_AREAS || to < 1 || to >= MOVE_ARROW_AREAS) return;
  gMoveArrows[from][to] = {Number(sf, 3), Number(sf, 4)};
  gMoveArrows[to][from] = {Number(sf, 5), Number(sf, 6)};
}

void RoughColorLine(ScriptFile* sf) {
  std::u16string text = Text(sf, 1);
  gRoughColor = ParseTrailingHex(text.data());
}

void SoundFxLine(ScriptFile* sf) {
  const uint32_t category = static_cast<uint32_t>(Number(sf, 1));
  const uint32_t kind = static_cast<uint32_t>(Number(sf, 2));
  const uint32_t variant = static_cast<uint32_t>(Number(sf, 3));
  // Files and their numbers come in pairs, and a last file without a number is dropped. A line of
  // 8 tokens adds the pairs 4/5 and 6/7; one of 7 tokens adds only 4/5.
  for (int i = 4; i + 1 < sf->tokenCount; i += 2) {
    AddSound(category, kind, variant, static_cast<uint32_t>(Number(sf, i + 1)), Text(sf, i).c_str());
  }
}

void MusicLine(ScriptFile* sf) {
  AddSound(static_cast<uint32_t>(Number(sf, 1)), static_cast<uint32_t>(Number(sf, 2)),
           static_cast<uint32_t>(Number(sf, 3)), static_cast<uint32_t>(Number(sf, 5)), Text(sf, 4).c_str());
}

// CombatIconId (icon id in token 3) and CombatIcon (image file in token 3).
void CombatIconLine(ScriptFile* sf, bool fromFile) {
  // The point count h shifts everything behind the points: points from token 5, half sizes at 2h +
  // 5 and 2h + 6, player count m at 2h + 7, the players, then the nation count and the nations.
  // With h = 2 and m = 1 the points are tokens 5 to 8, the half sizes 9 and 10, m is 11, the
  // player 12, the nation count 13, and the nations start at 14.
  const int32_t type = Number(sf, 1);
  if (type < 1 || type > 22) return;
  const int32_t facesRight = Number(sf, 2);
  const int32_t h = Number(sf, 4);
  // Every count is bounded by the tokens the line has.
  if (h < 0 || 2 * static_cast<int64_t>(h) + 8 > sf->tokenCount) return;
  int32_t texture = 0;
  if (fromFile) {
    const std::u16string file = Text(sf, 3);
    texture = LoadTextureFile(file.c_str(), gCombatIconNextId, kMagentaKey, 0, false);
    if (texture <= 0) return;
  } else {
    const int32_t icon = Number(sf, 3);
    if (icon <= 0) return;
    // The sign tells the two sources apart: an icon id is stored negative, a texture loaded from a
    // file positive.
    texture = -icon;
  }
  BattlePicture picture{};
  picture.texture = texture;
  // At most four points are kept, but the later token positions still use the full h, so extra
  // points are skipped correctly.
  picture.weaponPointCount = std::min(h, 4);
  for (int32_t j = 0; j < h && j < 4; ++j) picture.weaponPoints[j] = {Number(sf, 5 + 2 * j), Number(sf, 6 + 2 * j)};
  picture.halfWidth = Number(sf, 2 * h + 5);
  picture.halfHeight = Number(sf, 2 * h + 6);
  picture.facesRight = facesRight;
  // The clamp keeps a negative or oversized count from driving the loop or the token positions
  // computed from m.
  const int32_t m = std::max(0, std::min(Number(sf, 2 * h + 7), sf->tokenCount));
  std::vector<int32_t> players;
  for (int32_t i = 0; i < m; ++i) players.push_back(Number(sf, 2 * h + 8 + i));
  const int32_t k = std::min(Number(sf, 2 * h + 8 + m), sf->tokenCount);
  std::vector<int32_t> nations;
  for (int32_t i = 0; i < k && i < 50; ++i) nations.push_back(Number(sf, 2 * h + 9 + m + i));
  // Without a nation count above zero the picture goes to nation 0 alone.
  if (k <= 0) nations.assign(1, 0);
  for (int32_t p : players) {
    if (p < 1 || p > 6) continue;
    for (int32_t g : nations) {
      if (g >= 0 && g < 50) gBattlePictures[p][g][type] = picture;
    }
  }
  // The id advances for both line forms, but not for a line that was rejected or whose image
  // failed to load.
  ++gCombatIconNextId;
  LoadProgressTick();
}

// Adjusts a picture already in the table, so it must come after the CombatIcon line, which
// replaces the whole record. Here the half sizes come before the points, the reverse of
// CombatIcon. Fields whose tokens are missing keep their old values.
void CombatHotLine(ScriptFile* sf) {
  const int32_t p = Number(sf, 1);
  const int32_t t = Number(sf, 2);
  const int32_t g = Number(sf, 3);
  const int32_t h = Number(sf, 4);
  if (p < 0 || p > 6 || t < 0 || t > 22 || g < 0 || g >= 50 || h < 0 || h > 4) return;
  BattlePicture& picture = gBattlePictures[p][g][t];
  picture.weaponPointCount = h;
  for (int32_t j = 0; j <= 2 * h + 1 && 5 + j < sf->tokenCount; ++j) {
    const int32_t value = Number(sf, 5 + j);
    if (j == 0) {
      picture.halfWidth = value;
    } else if (j == 1) {
      picture.halfHeight = value;
    } else if (j % 2 == 0) {
      // Even j is an x and odd j a y: j = 4 and 5 (tokens 9 and 10) both give point 1.
      picture.weaponPoints[(j - 2) / 2].x = value;
    } else {
      picture.weaponPoints[(j - 2) / 2].y = value;
    }
  }
}

// The number right after the name in a file name (0 without digits).
int32_t FrameNumber(const std::u16string& lowered, const std::u16string& name) {
  const size_t at = lowered.find(name);
  if (at == std::u16string::npos) return 0;
  const std::u16string rest = lowered.substr(at + name.size());
  return ParseDecimal(rest.c_str(), static_cast<int>(rest.size()));
}

// The file names of the art/combat folder. While the game data is loaded the
// folder is listed once, on the first CombatAnimation line, and the list is
// reused; a line parsed on its own lists the folder itself.
struct CombatFolderList {
  bool listed = false;
  std::vector<std::u16string> names;
};
// Points to a local of LoadGameData while that runs and is null otherwise, which is how
// CombatFolderNames knows whether it may reuse a list.
CombatFolderList* sCombatFolder = nullptr;

void ListCombatFolder(std::vector<std::u16string>* names) {
  char16_t folder[PATH_CHARACTERS] = {};
  if (BuildPath(folder, PATH_CHARACTERS, FOLDER_ART, u"combat")) PlatformListDirectory(folder, names);
}

// The result may refer to the caller's own vector, so that vector must live as long as the names
// are used.
const std::vector<std::u16string>& CombatFolderNames(std::vector<std::u16string>* own) {
  if (sCombatFolder == nullptr) {
    ListCombatFolder(own);
    return *own;
  }
  if (!sCombatFolder->listed) {
    ListCombatFolder(&sCombatFolder->names);
    // Set even if the listing came back empty, so the folder is not listed again during the same
    // load.
    sCombatFolder->listed = true;
  }
  return sCombatFolder->names;
}

void CombatAnimationLine(ScriptFile* sf) {
  const uint32_t id = static_cast<uint32_t>(Number(sf, 1));
  const std::u16string name = ToLowerAscii(Text(sf, 2));
  const int32_t fps = Number(sf, 3);
  const int32_t offsetX = Number(sf, 4);
  const int32_t offsetY = Number(sf, 5);
  // The name forms a path of the art folder: it may not leave it.
  if (name.empty() || name.find_first_of(u"/\\") != std::u16string::npos || !IsDataRelativeName(name.c_str())) return;
  // The definition is made before its frames are known, with the placeholder range 0 to 0. That
  // range stays if no image loads. A rate below 1 is raised to 1.
  const int32_t definition = AddAnimationDefinition(id, std::max(fps, 1), AnimationFrameRange{0, 0});
  if (definition < 0) return;
  std::vector<std::u16string> own;
  const std::vector<std::u16string>& names = CombatFolderNames(&own);
  int32_t first = -1;
  int32_t last = -1;
  const std::u16string base = u"combat/" + name;
  for (const std::u16string& file : names) {
    const std::u16string lowered = ToLowerAscii(file);
    // The length test keeps the extension from overlapping the name and makes the subtraction of 4
    // below valid. For the name "fire", "fire0012.tga" passes.
    if (lowered.size() < name.size() + 4 || lowered.compare(0, name.size(), name) != 0 ||
        lowered.compare(lowered.size() - 4, 4, u".tga") != 0) {
      continue;
    }
    char16_t image[PATH_CHARACTERS];
    if (fps > 1) {
      // The path is rebuilt with a four-digit frame number, so "fire0012.tga" gives 12 and then
      // "combat/fire0012.tga". Image files need their numbers padded this way.
      FormatToBuffer(image, u"%s%4.4d.tga", base.c_str(), FrameNumber(lowered, name));
    } else {
      FormatToBuffer(image, u"%s.tga", base.c_str());
    }
    // Each matching file uses up an id, even when its image does not load.
    const int32_t texture = LoadTextureFile(image, gCombatAnimationNextId++, kMagentaKey, 0, false);
    if (texture <= 0) continue;
    TextureRecord* record = TextureRecordOf(texture);
    if (record != nullptr) {
      record->drawOffsetX = offsetX;
      record->drawOffsetY = offsetY;
    }
    const int32_t frame = AddAnimationFrame(static_cast<uint32_t>(texture));
    if (frame < 0) continue;
    // The range spans the lowest to the highest frame index added, so files that failed to load do
    // not disturb it.
    first = first < 0 ? frame : std::min(first, frame);
    last = std::max(last, frame);
  }
  if (first >= 0 && definition < gAnimationManager.definitionCount) {
    gAnimationManager.definitions[definition].firstFrame = first;
    gAnimationManager.definitions[definition].lastFrame = last;
  }
  LoadProgressTick();
}

void VideoLine(ScriptFile* sf) {
  const int32_t kind = Number(sf, 1);
  const std::u16string file = Text(sf, 3);
  // A full table is tested before the count is raised, so further videos are ignored. The file
  // name must leave room for its terminator.
  if (kind < 1 || kind > 7 || gVideoTable.count >= VIDEO_TABLE_MAX ||
      static_cast<int32_t>(file.size()) >= VIDEO_FILE_CHARS) {
    return;
  }
  VideoEntry& entry = gVideoTable.entries[gVideoTable.count++];
  entry.kind = static_cast<uint32_t>(kind);
  entry.id = static_cast<uint32_t>(Number(sf, 2));
  WideCopyN(entry.file, VIDEO_FILE_CHARS, file.c_str());
}

}  // namespace

void ParseLiveTextLine(ScriptFile* sf) {
  char16_t keyword[32];
  GetTokenText(sf, 0, keyword, 32, true);
  if (Is(keyword, u"LiveTextExtraTime")) {
    gLiveTextExtraTime = static_cast<uint32_t>(Number(sf, 1));
  } else if (Is(keyword, u"LiveText") && sf->tokenCount >= 5) {
    AddKeyedText(gLiveTextList, Number(sf, 1), Number(sf, 2), Number(sf, 3), Text(sf, 4).c_str());
  }
}

bool PlayerOrderLineValid(ScriptFile* sf) {
  for (int k = 1; k < sf->tokenCount && k <= static_cast<int>(PLAYER_COUNT); ++k) {
    const int32_t player = Number(sf, k);
    if (player < 0 || player >= static_cast<int32_t>(PLAYER_COUNT)) return false;
  }
  return true;
}

// The whole line is checked before the first write, so one bad player number leaves the order
// untouched. A shorter line changes only the leading places: three players set entries 0 to 2.
void ParsePlayerOrderLine(ScriptFile* sf) {
  if (!PlayerOrderLineValid(sf)) return;
  for (int k = 1; k < sf->tokenCount && k <= static_cast<int>(PLAYER_COUNT); ++k) {
    gPlayerOrder[k - 1] = static_cast<uint32_t>(Number(sf, k));
  }
}

// Lines with an unknown keyword are ignored without an error.
void ParseGameDataLine(ScriptFile* sf) {
  if (sf == nullptr || sf->tokenCount < 1) return;
  char16_t keyword[64];
  GetTokenText(sf, 0, keyword, 64, true);
  if (Is(keyword, u"LanguageChoice")) LanguageChoiceLine(sf);
  else if (Is(keyword, u"LiveTextExtraTime") || Is(keyword, u"LiveText")) ParseLiveTextLine(sf);
  else if (Is(keyword, u"PlayerOrder")) ParsePlayerOrderLine(sf);
  else if (Is(keyword, u"MoveArrow")) MoveArrowLine(sf);
  else if (Is(keyword, u"RoughColor")) RoughColorLine(sf);
  else if (Is(keyword, u"SoundFx")) SoundFxLine(sf);
  else if (Is(keyword, u"Music")) MusicLine(sf);
  else if (Is(keyword, u"CombatIconId")) CombatIconLine(sf, false);
  else if (Is(keyword, u"CombatIcon")) CombatIconLine(sf, true);
  else if (Is(keyword, u"CombatHot")) CombatHotLine(sf);
  else if (Is(keyword, u"CombatAnimation")) CombatAnimationLine(sf);
  else if (Is(keyword, u"Video")) VideoLine(sf);
}

void LoadGameData() {
  CombatFolderList combatFolder;
  sCombatFolder = &combatFolder;
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseGameDataLine);
  SetScriptErrorHandler(&reader, ReportEngTextError);
  LoadScriptFile(&reader, GAME_DATA_FILE, false);
  LoadScriptFile(&reader, MOVE_ARROW_FILE, false);
  // The labels are copied out before FreeScriptFile releases the reader.
  gGameDataLabels = reader.labels;
  FreeScriptFile(&reader);
  // The list is a local of this function, so the pointer must be cleared before returning; a later
  // line parsed on its own would otherwise use a dead object.
  sCombatFolder = nullptr;
}

// Resets the tables and both running texture ids. The player order, the sounds and the animation
// definitions are left as they are.
void ClearGameDataTables() {
  std::memset(gLanguageNames, 0, sizeof gLanguageNames);
  gLanguageCount = 0;
  gLiveTextExtraTime = 0;
  ClearKeyedTexts(gLiveTextList);
  std::memset(gMoveArrows, 0, sizeof gMoveArrows);
  gRoughColor = 0;
  std::memset(gBattlePictures, 0, sizeof gBattlePictures);
  gCombatIconNextId = COMBAT_ICON_FIRST_ID;
  gCombatAnimationNextId = COMBAT_ANIMATION_FIRST_ID;
  std::memset(&gVideoTable, 0, sizeof gVideoTable);
  // Swapping with an empty vector also gives back the memory, which clear() would keep.
  std::vector<ScriptLabel>().swap(gGameDataLabels);
}
