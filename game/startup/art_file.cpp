/*
 * Reads the comma-separated art files and runs their lines one by one, filling the zoom, colour,
 * area and edge tables and loading fonts, unit pictures and map pictures. ParseArtFile first scans
 * the files for picture names so that decoding can start early, then parses the lines in order. An
 * INCLUDE runs the whole chain again for the named file before the next line is read. Order
 * matters within a file, because a player picture joins the picture set made last and DATA names
 * serve later lines. A cancelled start-up travels back as false through every level.
 */
#include "game/startup/art_file.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/picture_sets.h"
#include "engine/printf.h"
#include "engine/text_lines.h"
#include "engine/texture_prefetch.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/scenario/include_files.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "platform/render_types.h"

int32_t gZoomLevels[ART_ZOOM_LEVELS];
int32_t gChipScales[ART_ZOOM_LEVELS];
int32_t gIconYOffsets[ART_ZOOM_LEVELS];
// Two groups of seven pairs: slots 0 to 6 hold players 0 to 6, and slots 7 to 13 their second
// pairs.
PlayerColourPair gPlayerColours[14];
uint16_t gShowNationApart[50];
// Indexed by area number, as the edge tables are by edge number. Slot 0 stays unused because the
// line handlers demand at least 1.
int32_t gAreaImageTextures[ART_ID_SLOTS];
MapPoint gAreaImagePositions[ART_ID_SLOTS];
int32_t gMapEdgeTextures[ART_ID_SLOTS];
MapPoint gMapEdgePositions[ART_ID_SLOTS];
// One more than the highest edge loaded, not the number of edges: edge 12 alone makes it 13.
uint32_t gMapEdgeCount;
int32_t gStratFrameOffsetX[2];
// When not 0, a parse runs just DATA lines and the keywords that ReloadKeyword names.
// ClearArtTables does not reset it.
int32_t gArtReloadMode;

namespace {

constexpr uint32_t kMagentaKey = 0xFFFF00FFu;
constexpr uint32_t kBlackKey = 0xFF000000u;
constexpr int64_t kArtFileLimit = 64 << 20;
constexpr int kArtLineChars = 1536;

// What one art file remembers from line to line.
struct ArtFileState {
  int32_t currentSet = 0;   // the picture set the file made last; 0 = none
  // The starting value is below 10000, so MapArtLangLine matches no set by key until a name has
  // supplied one.
  int32_t textKey = 1;      // of the last MAP_ART_LANG line
  int32_t depth = 0;
};

// Leaves ten ids for each set, enough for the base picture 0 and the player pictures 1 to 6. Set 3
// with picture 2 gives 2 * 100015 + 2 = 200032.
int32_t SetTextureId(int32_t set, int32_t texture) { return 2 * (5 * set + 100000) + texture; }

void ZeroDrawOffsets(int32_t texture) {
  TextureRecord* record = TextureRecordOf(texture);
  if (record == nullptr) return;
  record->drawOffsetX = 0;
  record->drawOffsetY = 0;
}

// Set 0 means none, so it gives a null pointer like any index outside the table.
PictureSet* SetOf(int32_t set) {
  return (set > 0 && set < gPictureSets.count) ? &gPictureSets.sets[set] : nullptr;
}

// The percentage becomes the alpha byte over white: 50 gives 50 * 255 / 100 = 127, so the result
// is 0x7FFFFFFF, and 100 gives 0xFFFFFFFF.
uint32_t TintOf(int32_t percent) {
  return (static_cast<uint32_t>(percent) * 255u / 100u) * 0x01000000u + 0x00FFFFFFu;
}

// A character field: a leading double quote stands for the character after
// it, anything else is a decimal character code.
uint32_t CharacterField(const ScenarioLine& line, int i) {
  const std::u16string text = line.Text(i);
  // Both "A (with the leading quote) and 65 give 65. A quote with nothing after it gives 0.
  if (!text.empty() && text[0] == u'"') return text.size() > 1 ? text[1] : 0;
  return static_cast<uint32_t>(line.Value(i));
}

void SetLevels(int32_t (&levels)[ART_ZOOM_LEVELS], const ScenarioLine& line) {
  // A line with fewer values than zoom levels leaves the later levels as they were.
  for (int i = 1; i <= ART_ZOOM_LEVELS && i < line.count; ++i) levels[i - 1] = line.Value(i);
}

// Loads a map picture with the 16-bit format of the device: A4R4G4B4 keeps
// too little alpha for the area edges, so A1R5G5B5 stands in for it.
int32_t LoadMapImage(const char16_t* name, uint32_t id) {
  const uint32_t format =
      gTextureFormat == TEXTURE_FORMAT_A4R4G4B4 ? static_cast<uint32_t>(TEXTURE_FORMAT_A1R5G5B5) : 0u;
  return LoadTextureFile(name, id, kMagentaKey, format, false);
}

void FontLine(const ScenarioLine& line) {
  const int32_t language = line.Value(1);
  // Language 0 serves every language; any other must be the preferred one.
  if (language != 0 && language != LanguagePreference()) return;
  const uint32_t id = static_cast<uint32_t>(line.Value(4));
  int32_t existing = SelectFont(id, false);
  // A font under this id whose tag is not the preferred language is reset to make room. If the id
  // can still be selected afterwards, the line has nothing to add.
  if (existing >= 0 && static_cast<int32_t>(GetFontTag(existing)) != LanguagePreference()) {
    ResetFontRecord(FontRecordOf(existing));
  }
  if (SelectFont(id, false) >= 0) return;
  std::vector<FontCellGroup> groups;
  // Takes complete groups of four fields from field 8 on. A line of 16 fields gives two groups,
  // 8-11 and 12-15; with 15 fields the second is incomplete and dropped.
  for (int k = 0; 11 + 4 * k < line.count; ++k) {
    const int f = 8 + 4 * k;
    groups.push_back({CharacterField(line, f), line.Value(f + 1), line.Value(f + 2), line.Value(f + 3)});
  }
  if (groups.empty()) return;
  const std::u16string file = line.Text(2);
  const int32_t font = AddBitmapFont(file.c_str(), static_cast<uint32_t>(line.Value(3)), line.Value(5), line.Value(6),
                                     line.Value(7), groups.data(), static_cast<int32_t>(groups.size()));
  if (font < 0) return;
  // The id and tag are set once the font exists. Later FONT and FONT_CELL_OFFSET lines find and
  // compare the font by them.
  SetFontId(font, id);
  SetFontTag(font, static_cast<uint32_t>(language));
}

void FontCellOffsetLine(const ScenarioLine& line) {
  if (line.count < 6) return;
  const int32_t font = SelectFont(static_cast<uint32_t>(line.Value(2)), true);
  // The tag must equal the language of the line, so offsets meant for one language do not change a
  // font made for another that shares the id.
  if (font < 0 || GetFontTag(font) != static_cast<uint32_t>(line.Value(1))) return;
  SetFontGlyphEntry(font, CharacterField(line, 3), line.Value(4), line.Value(5));
}

void FontDropShadowLine(const ScenarioLine& line) {
  // SetBitmapFontLayout is given no font, so the selection made here has to come first. Field 2
  // moves into the top byte of the colour: 128 gives 0x80000000.
  if (SelectFont(static_cast<uint32_t>(line.Value(1)), true) < 0) return;
  SetBitmapFontLayout(static_cast<uint32_t>(line.Value(2)) << 24, line.Value(3), line.Value(4), 0xA0A0A0u);
}

// ICON_ART and POPUP_UNIT_ART: the picture, its unit type and state, the
// nations it serves, its values, then the players it serves.
void UnitPictureLine(const ScenarioLine& line, int32_t extraValue, int firstNation, int32_t valueCount) {
  const std::u16string file = line.Text(1);
  const int32_t record = AddUnitPicture(file.c_str(), line.Value(4), extraValue);
  if (record <= 0 || record >= gUnitPictures.count) return;
  const int32_t type = line.Value(5);
  if (type < 0 || type > 22) return;
  UnitPictureRecord& r = gUnitPictures.records[record];
  r.pictureState = static_cast<int16_t>(line.Value(2));
  r.unitType = type;
  const int32_t nations = line.Value(3);
  // One cursor runs through nations, values and player flags, each part starting where the last
  // ended. For ICON_ART with 2 nations, 1 value and 13 fields, nations are fields 8 and 9, the
  // value is field 10 and the flags are 11 and 12. POPUP_UNIT_ART starts at field 6 and has no
  // values.
  int f = firstNation;
  for (int32_t k = 0; k < nations && f < line.count; ++k, ++f) {
    const int32_t nation = line.Value(f);
    if (nation >= 0 && nation < UNIT_PICTURE_NATIONS) gUnitPictures.records[record].nations[nation] = 1;
  }
  for (int32_t k = 0; k < valueCount && f < line.count; ++k, ++f) SetUnitPictureValue(record, k, line.Value(f));
  for (; f < line.count; ++f) SetUnitPictureFlag(record, line.Value(f));
}

void MapArtLine(const ScenarioLine& line, ArtFileState& state) {
  const std::u16string file = line.Text(1);
  const int32_t set = AddPictureSet(file.c_str(), line.Value(2), line.Value(3));
  if (set == 0) return;
  // Set before the picture is loaded, so following MAP_PLAYER_ART lines attach to this set
  // whatever the load returns.
  state.currentSet = set;
  const int32_t texture = LoadTextureFile(file.c_str(), static_cast<uint32_t>(SetTextureId(set, 0)), kMagentaKey, 0, false);
  PictureSet* s = SetOf(set);
  if (s == nullptr) return;
  s->textures[0] = texture;
  if (texture > 0) ZeroDrawOffsets(texture);
  s->ownerArea = line.Value(4);
  s->showCondition = line.Value(5);
}

void MapArtFlagLine(const ScenarioLine& line, ArtFileState& state) {
  const std::u16string file = line.Text(2);
  const int32_t set = AddPictureSet(file.c_str(), line.Value(3), line.Value(4));
  if (set == 0) return;
  state.currentSet = set;
  const int32_t viewMode = line.Value(1);
  const uint32_t id = static_cast<uint32_t>(SetTextureId(set, 0));
  // The view mode picks the colour key: black above 0, magenta otherwise.
  int32_t texture = LoadTextureFile(file.c_str(), id, viewMode > 0 ? kBlackKey : kMagentaKey, 0, false);
  PictureSet* s = SetOf(set);
  if (s == nullptr) return;
  s->viewMode = viewMode;
  if (texture > 0) {
    TexelPoint extent{};
    GetOpaqueExtent(&extent, texture);
    TextureRecord* record = TextureRecordOf(texture);
    // A picture with an empty margin is replaced by a cut-out of its opaque box. The set moves by
    // the same amount, so the visible part stays in place: a margin of 10 on the left and 4 on top
    // adds 10 to x and 4 to y.
    if (record != nullptr && (record->opaqueWidth < record->width || record->opaqueHeight < record->height)) {
      const Rect box{record->opaqueLeft, record->opaqueTop, record->opaqueLeft + record->opaqueWidth,
                     record->opaqueTop + record->opaqueHeight};
      // Gives up the id before the cut-out takes it, so that two textures do not carry the same
      // one.
      record->id = 0;
      s->x += box.left;
      s->y += box.top;
      texture = CreateSubTexture(texture, box, id);
    }
    if (texture > 0) ZeroDrawOffsets(texture);
  }
  s->textures[0] = texture;
  // Without field 5 the tint of the set is left alone.
  if (line.count > 5) s->tint = TintOf(line.Value(5));
}

// The text key of a language map text: 10000 + the number after
// "maptextenglish" (any letter case) in the image name.
bool LanguageTextKey(const std::u16string& name, int32_t* key) {
  const std::u16string lowered = ToLowerAscii(name);
  static const std::u16string kWord = u"maptextenglish";
  // A name ending in "MapTextEnglish12" gives 10012. Without the word the key is not written, so
  // the caller keeps the one from an earlier line.
  const size_t at = lowered.find(kWord);
  if (at == std::u16string::npos) return false;
  const std::u16string rest = lowered.substr(at + kWord.size());
  *key = 10000 + ParseDecimal(rest.c_str(), static_cast<int>(rest.size()));
  return true;
}

void MapArtLangLine(const ScenarioLine& line, ArtFileState& state) {
  const int32_t language = line.Value(1);
  const std::u16string file = line.Text(2);
  const int32_t x = line.Value(3);
  const int32_t y = line.Value(4);
  const int32_t current = LanguagePreference();
  LanguageTextKey(file, &state.textKey);
  bool loaded = false;
  // Does two jobs in one pass: clears language sets that belong to another language, and looks for
  // a set that already shows this text. It must not stop at the first match, or sets further on
  // would escape the clearing.
  for (int32_t i = 1; i < gPictureSets.count; ++i) {
    PictureSet& s = gPictureSets.sets[i];
    if (s.language >= 0 && s.language != current && s.textKey > 0) {
      ClearPictureSet(i);
      continue;
    }
    // A match is an equal key of at least 10000, or a set with a negative language at the same
    // position.
    if ((state.textKey >= 10000 && s.textKey == state.textKey) || (s.language < 0 && s.x == x && s.y == y)) loaded = true;
  }
  // Checked after the pass, so even a line for another language clears outdated sets. A negative
  // language is accepted whatever the preference.
  if (loaded || (language >= 0 && language != current)) return;
  const int32_t set = AddPictureSet(file.c_str(), x, y);
  if (set == 0) return;
  state.currentSet = set;
  PictureSet* s = SetOf(set);
  if (s == nullptr) return;
  s->textKey = state.textKey;
  s->language = language;
  const int32_t given = line.Value(6);
  // Field 6 may name a texture that is already loaded. The file is read when no id is given or the
  // id is not found.
  int32_t texture = given > 0 ? FindTexture(static_cast<uint32_t>(given)) : 0;
  if (texture == 0) texture = LoadTextureFile(file.c_str(), static_cast<uint32_t>(SetTextureId(set, 0)), kMagentaKey, 0, false);
  s = SetOf(set);
  s->textures[0] = texture;
  if (texture > 0) {
    ZeroDrawOffsets(texture);
    s->tint = TintOf(line.Value(5));
  }
}

void MapPlayerArtLine(const ScenarioLine& line, const ArtFileState& state) {
  const int32_t player = line.Value(1);
  PictureSet* s = SetOf(state.currentSet);
  // Needs a set made earlier in the same file, since currentSet starts at 0 in each file. Player 0
  // is refused because picture 0 is the base picture.
  if (s == nullptr || player < 1 || player > 6) return;
  const std::u16string file = line.Text(2);
  const int32_t texture =
      LoadTextureFile(file.c_str(), static_cast<uint32_t>(SetTextureId(state.currentSet, player)), kMagentaKey, 0, false);
  s = SetOf(state.currentSet);
  s->textures[player] = texture;
  if (texture > 0) ZeroDrawOffsets(texture);
}

void PlayerColorLine(const ScenarioLine& line) {
  if (line.count < 4) return;
  const int32_t player = line.Value(1);
  if (player < 0 || player > 6) return;
  std::u16string first = line.Text(2);
  std::u16string second = line.Text(3);
  // A fourth field of 1 or more selects the second group, so player 3 goes to slot 10 instead of
  // 3.
  PlayerColourPair& pair = gPlayerColours[line.Value(4) >= 1 ? 7 + player : player];
  pair.colours[0] = ParseTrailingHex(first.data());
  pair.colours[1] = ParseTrailingHex(second.data());
}

void PopShowNationLine(const ScenarioLine& line) {
  for (int i = 1; i < line.count; ++i) {
    const int32_t nation = line.Value(i);
    if (nation >= 0 && nation < 50) gShowNationApart[nation] = 1;
  }
}

// The picture file of an area's region.
std::u16string RegionPictureName(int32_t area) {
  char16_t name[64];
  // Pads the number to three digits: area 7 gives map/region007.tga. The look ahead uses the same
  // function, so its names agree with those loaded later.
  FormatToBuffer(name, u"map/region%3.3d.tga", area);
  return name;
}

void MapRegionLine(const ScenarioLine& line) {
  const int32_t area = line.Value(1);
  if (area >= 1 && area < ART_ID_SLOTS) {
    const int32_t x = line.Value(2);
    const int32_t y = line.Value(3);
    const std::u16string name = RegionPictureName(area);
    // Area pictures use ids from 1001 and edge pictures from 51001, so the two kinds are numbered
    // from different bases.
    const int32_t texture = LoadMapImage(name.c_str(), static_cast<uint32_t>(1000 + area));
    const TextureRecord* record = TextureRecordOf(texture);
    if (texture > 0 && record != nullptr) {
      ZeroDrawOffsets(texture);
      gAreaImageTextures[area] = texture;
      gAreaImagePositions[area] = {x, y};
      // The location is the middle of the picture, rounded down by the division: x 100 with width
      // 41 gives 120. Both point pairs of the record start out equal.
      const int32_t cx = x + record->width / 2;
      const int32_t cy = y + record->height / 2;
      gRegionLocations[area] = {cx, cy, cx, cy};
      gAreas[area].lastFillColour = 0;
      gGameHooks.MarkAreaForRedraw(static_cast<uint32_t>(area));
      // The area count is the highest area plus one, and the map height is the lowest picture edge
      // seen. Both only grow here, so the order of the lines does not matter.
      if (gAreaCount < static_cast<uint32_t>(area + 1)) gAreaCount = static_cast<uint32_t>(area + 1);
      if (y + record->height > static_cast<int32_t>(gMapHeight)) gMapHeight = static_cast<uint32_t>(y + record->height);
    }
  }
  // Outside the checks, so a refused or failed region still moves the progress on.
  LoadProgressTick();
}

void MapEdgeLine(const ScenarioLine& line) {
  const int32_t edge = line.Value(1);
  if (edge >= 1 && edge < ART_ID_SLOTS) {
    const int32_t x = line.Value(2);
    const int32_t y = line.Value(3);
    char16_t name[64];
    FormatToBuffer(name, u"map/map edge %d.bmp", edge);
    // The key and format are the same as for the area pictures. Edge files are .bmp, so the look
    // ahead does not list them.
    const int32_t texture = LoadMapImage(name, static_cast<uint32_t>(51000 + edge));
    const TextureRecord* record = TextureRecordOf(texture);
    if (texture > 0 && record != nullptr) {
      ZeroDrawOffsets(texture);
      gMapEdgeTextures[edge] = texture;
      gMapEdgePositions[edge] = {x, y};
      if (gMapEdgeCount < static_cast<uint32_t>(edge + 1)) gMapEdgeCount = static_cast<uint32_t>(edge + 1);
      if (y + record->height > static_cast<int32_t>(gMapHeight)) gMapHeight = static_cast<uint32_t>(y + record->height);
    }
  }
  LoadProgressTick();
}

// Declared early because the calls form a ring: IncludeLine, ParseArtFileAt, ParseArtBytes,
// RunArtLine and back to IncludeLine.
bool ParseArtFileAt(const char16_t* fileName, SymbolTable* symbols, int32_t depth);

// The art files being read, outermost first: an INCLUDE of one of them
// would never end.
ReadingStack gArtFilesReading;

// INCLUDE: the file is parsed at once with the names known so far. Names
// that leave the data folders and chains deeper than ART_INCLUDE_DEPTH are
// not followed. False when the start-up was cancelled meanwhile.
bool IncludeLine(const ScenarioLine& line, const ArtFileState& state) {
  const std::u16string name = line.Text(1);
  // An overlong name is passed over without a report. Like the refusals below it returns true, so
  // the including file goes on with its next line.
  if (static_cast<int32_t>(name.size()) >= ART_INCLUDE_NAME_MAX) return true;
  if (!IsDataRelativeName(name.c_str())) {
    ReportDataFileError(line.fileName.c_str(), line.lineNumber, INCLUDE_OUTSIDE_DATA, {});
    return true;
  }
  if (gArtFilesReading.Contains(name)) {
    ReportDataFileError(line.fileName.c_str(), line.lineNumber, INCLUDE_BEING_READ, {});
    return true;
  }
  if (state.depth + 1 > ART_INCLUDE_DEPTH) {
    ReportDataFileError(line.fileName.c_str(), line.lineNumber, INCLUDE_TOO_DEEP, {});
    return true;
  }
  // Hands over the including file's own working table, so names the included file defines are
  // known to the lines after the INCLUDE.
  return ParseArtFileAt(name.c_str(), line.symbols, state.depth + 1);
}

bool ReloadKeyword(const ScenarioLine& line) {
  // INCLUDE is not among these, so a reload does not enter included files.
  return line.Is(u"FONT") || line.Is(u"FONT_CELL_OFFSET") || line.Is(u"MAP_ART_LANG");
}

// Runs one line; false when the parse must stop (the start-up was cancelled).
bool RunArtLine(const ScenarioLine& line, ArtFileState& state) {
  // Comes before the reload check, so names are defined in a reload too and the lines that still
  // run can use them.
  if (line.Is(u"DATA")) {
    AddSymbol(line.symbols, line.Text(1).c_str(), line.Number(2));
    return true;
  }
  if (gArtReloadMode != 0 && !ReloadKeyword(line)) return true;
  if (line.Is(u"INCLUDE")) return IncludeLine(line, state);
  if (line.Is(u"MAP_ZOOM")) SetLevels(gZoomLevels, line);
  else if (line.Is(u"CHIP_SCALE")) SetLevels(gChipScales, line);
  else if (line.Is(u"ICON_Y_OFFSET")) SetLevels(gIconYOffsets, line);
  else if (line.Is(u"FONT")) FontLine(line);
  else if (line.Is(u"FONT_CELL_OFFSET")) FontCellOffsetLine(line);
  else if (line.Is(u"FONT_DROP_SHADOW")) FontDropShadowLine(line);
  else if (line.Is(u"ICON_ART")) UnitPictureLine(line, line.Value(6), 8, line.Value(7));
  else if (line.Is(u"POPUP_UNIT_ART")) UnitPictureLine(line, 0, 6, 0);
  else if (line.Is(u"MAP_ART")) MapArtLine(line, state);
  else if (line.Is(u"MAP_ART_FLAG")) MapArtFlagLine(line, state);
  else if (line.Is(u"MAP_ART_LANG")) MapArtLangLine(line, state);
  else if (line.Is(u"MAP_PLAYER_ART")) MapPlayerArtLine(line, state);
  else if (line.Is(u"PLAYER_COLOR")) PlayerColorLine(line);
  else if (line.Is(u"POP_SHOW_NATION")) PopShowNationLine(line);
  else if (line.Is(u"STRAT_OFFSET_X")) {
    gStratFrameOffsetX[0] = line.Value(1);
    gStratFrameOffsetX[1] = line.Value(2);
  } else if (line.Is(u"map_region")) MapRegionLine(line);
  else if (line.Is(u"map_edge")) MapEdgeLine(line);
  // Asked after the handler, since loading may take long enough for a cancel to arrive.
  return LoadRunning();
}

// Parses the bytes; false when the start-up was cancelled (the names are
// then not handed back).
bool ParseArtBytes(const uint8_t* bytes, int32_t size, SymbolTable* symbols, int32_t depth, const char16_t* fileName) {
  // Works on a copy, so a cancelled parse leaves the caller's names as they were. Without a
  // caller's table it starts from a zeroed one.
  auto local = std::make_unique<SymbolTable>();
  if (symbols != nullptr) std::memcpy(local.get(), symbols, sizeof(SymbolTable));
  ArtFileState state;
  state.depth = depth;
  ScenarioLine line;
  line.symbols = local.get();
  line.fileName = fileName != nullptr ? fileName : u"";
  char16_t text[kArtLineChars];
  int position = 0;
  int32_t lineIndex = 0;
  while (bytes != nullptr && position < size) {
    // Ticks before the first line and then after every ten, counting empty lines too.
    if (lineIndex % 10 == 0) {
      LoadProgressTick();
      if (!LoadRunning()) return false;
    }
    const int length = ReadTextLine(text, kArtLineChars, bytes, size, &position, 0);
    ++lineIndex;
    // Line numbers start at 1 and include empty lines, so reports match the file as seen in an
    // editor.
    line.lineNumber = lineIndex;
    if (length <= 0) continue;
    SplitScenarioLine(text, length, &line, u",", SCENARIO_FIELD_MAX);
    if (!RunArtLine(line, state)) return false;
  }
  if (symbols != nullptr) std::memcpy(symbols, local.get(), sizeof(SymbolTable));
  return true;
}

bool ParseArtFileAt(const char16_t* fileName, SymbolTable* symbols, int32_t depth) {
  const std::u16string name = fileName != nullptr ? fileName : u"";
  const std::u16string path = DataFilePath(name);
  std::vector<uint8_t> bytes;
  if (path.empty() || !ReadFileBytes(path.c_str(), kArtFileLimit, &bytes)) bytes.clear();
  // A bad path, a failed read and an empty file all end here. Whether the including file goes on
  // depends on LoadRunning after the stop call.
  if (bytes.empty()) {
    StopCannotLoad(path, name);
    return LoadRunning();
  }
  // Push and Pop enclose the parse, and Pop also runs after a cancel. A name left behind would
  // make a later INCLUDE of that file look like a loop.
  gArtFilesReading.Push(name);
  const bool goOn = ParseArtBytes(bytes.data(), static_cast<int32_t>(bytes.size()), symbols, depth, fileName);
  gArtFilesReading.Pop();
  return goOn;
}

bool EndsWithTga(const std::u16string& field) {
  // Asks for at least one character before the ending, so ".tga" alone is refused. Letter case is
  // ignored: "a.TGA" passes.
  if (field.size() < 5) return false;
  const std::u16string_view tail = std::u16string_view(field).substr(field.size() - 4);
  const char16_t* want = u".tga";
  for (size_t i = 0; i < 4; ++i) {
    const char16_t c = tail[i] >= u'A' && tail[i] <= u'Z' ? static_cast<char16_t>(tail[i] - u'A' + u'a') : tail[i];
    if (c != want[i]) return false;
  }
  return true;
}

// The TGA pictures the art file and the files it includes name, in the
// order they appear: the region pictures of map_region lines and every
// field that is a .tga file name. A look ahead only: lines are not run, so
// what it misses or names wrongly is loaded (or not) as before.
void CollectPictureNames(const std::u16string& fileName, int32_t depth, std::vector<std::u16string>* names) {
  // The depth limit is what ends files that include each other, since this scan does not use
  // gArtFilesReading. Such files can put the same name in the list more than once.
  if (depth > ART_INCLUDE_DEPTH || !IsDataRelativeName(fileName.c_str())) return;
  const std::u16string path = DataFilePath(fileName);
  std::vector<uint8_t> bytes;
  if (path.empty() || !ReadFileBytes(path.c_str(), kArtFileLimit, &bytes)) return;
  ScenarioLine line;
  char16_t text[kArtLineChars];
  int position = 0;
  const int size = static_cast<int>(bytes.size());
  while (position < size) {
    const int length = ReadTextLine(text, kArtLineChars, bytes.data(), size, &position, 0);
    if (length <= 0) continue;
    SplitScenarioLine(text, length, &line, u",", SCENARIO_FIELD_MAX);
    if (line.Is(u"INCLUDE")) {
      CollectPictureNames(line.Text(1), depth + 1, names);
    } else if (line.Is(u"map_region")) {
      const int32_t area = line.Number(1);
      if (area >= 1 && area < ART_ID_SLOTS) names->push_back(RegionPictureName(area));
    } else {
      for (int i = 1; i < line.count; ++i) {
        std::u16string field = line.Text(i);
        while (!field.empty() && field.front() == u' ') field.erase(field.begin());
        if (EndsWithTga(field)) names->push_back(std::move(field));
      }
    }
  }
}

}  // namespace

void ParseArtFile(const char16_t* fileName, SymbolTable* symbols) {
  // The pictures are decoded on worker threads while the lines run.
  std::vector<std::u16string> names;
  if (fileName != nullptr) CollectPictureNames(fileName, 0, &names);
  // The scan must be finished before this call, which takes the complete list. The stop below is
  // reached after a cancelled parse as well, because the result is not looked at.
  StartTexturePrefetch(names);
  ParseArtFileAt(fileName, symbols, 0);
  StopTexturePrefetch();
}

void ParseArtData(const uint8_t* bytes, int32_t size, SymbolTable* symbols, int32_t depth) {
  // Bytes in memory have no file name, so reports show an empty one. The given depth counts
  // towards the INCLUDE limit, and no pictures are fetched ahead.
  ParseArtBytes(bytes, size, symbols, depth, u"");
}

void ClearArtTables() {
  // Clears the tables and the edge count. Fonts, unit pictures and picture sets live elsewhere and
  // are not released here.
  std::memset(gZoomLevels, 0, sizeof gZoomLevels);
  std::memset(gChipScales, 0, sizeof gChipScales);
  std::memset(gIconYOffsets, 0, sizeof gIconYOffsets);
  std::memset(gPlayerColours, 0, sizeof gPlayerColours);
  std::memset(gShowNationApart, 0, sizeof gShowNationApart);
  std::memset(gAreaImageTextures, 0, sizeof gAreaImageTextures);
  std::memset(gAreaImagePositions, 0, sizeof gAreaImagePositions);
  std::memset(gMapEdgeTextures, 0, sizeof gMapEdgeTextures);
  std::memset(gMapEdgePositions, 0, sizeof gMapEdgePositions);
  gMapEdgeCount = 0;
  std::memset(gStratFrameOffsetX, 0, sizeof gStratFrameOffsetX);
}
