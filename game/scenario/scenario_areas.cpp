// The area keywords of the scenario files: REGION opens an area and the
// lines after it fill the current region; the other lines name their area.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/printf.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/scenario/scenario_families.h"
#include "game/scenario/scenario_family_fields.h"

namespace {

constexpr uint32_t kNameCharacters = AREA_NAME_CHARS - 1;   // 65
constexpr size_t kPopupCharacters = AREA_POPUP_CHARS - 1;   // a text stays below 1535 characters


// The area of the current region; null without one.
AreaRecord* CurrentArea(const ScenarioLine& line) {
  // RunLine has already refused a region of 0 or less for these keywords; this test also guards
  // the index into gAreas.
  const int32_t id = line.state->currentRegion;
  return IsAreaId(id) ? &gAreas[id] : nullptr;
}

// The area of a field when it is a map area (1 .. gAreaCount - 1).
AreaRecord* MapArea(const ScenarioLine& line, int field) {
  const int32_t id = line.Value(field);
  // A negative id is refused before the cast, which would turn it into a large unsigned number.
  return id >= 0 && IsMapArea(static_cast<uint32_t>(id)) ? &gAreas[id] : nullptr;
}

// Capped at the table size, so the loops over map areas stay inside gAreas whatever gAreaCount
// holds.
uint32_t MapAreaEnd() { return std::min<uint32_t>(gAreaCount, AREA_SLOTS); }

// Sets only the fields written here. When a region is opened a second time its neighbours, units
// and costs keep their values, while its name and pop-up text start afresh.
void RegionLine(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  if (!IsAreaId(id)) {
    // Without this the lines after a bad REGION would go into the region before it. With 0,
    // RunLine passes over the keywords that need a region until the next good REGION line.
    line.state->currentRegion = 0;
    return;
  }
  line.state->currentRegion = id;
  AreaRecord& area = gAreas[id];
  area.node = ListNode{static_cast<uint32_t>(id), LIST_KIND_AREA};
  std::memset(area.name, 0, sizeof area.name);
  const std::u16string name = line.Text(2);
  // The array was cleared just before and at most 65 characters are copied, so a longer name is
  // cut and still ends in a zero.
  std::copy_n(name.begin(), std::min<size_t>(name.size(), kNameCharacters), area.name);
  area.owner = static_cast<uint32_t>(line.Value(3));
  area.nation = static_cast<uint32_t>(line.Value(4));
  area.kind = static_cast<uint32_t>(line.Value(5));
  std::memset(area.popupText, 0, sizeof area.popupText);
}

bool ConsumesArgument(int32_t kind) { return kind != FORMAT_KIND_PERCENT && kind != FORMAT_KIND_IGNORED; }

// A pop-up text is formatted without arguments: its text id resolves and
// doubled percent signs become one, while a conversion that would need an
// argument is kept as it stands (each is printed from a string argument that
// holds its own text).
std::u16string FormatPopupText(const std::u16string& text) {
  const std::u16string resolved = ResolveTextId(gLanguageTable, text.c_str(), true);
  FormatSpec specs[MAX_FORMAT_SPECS];
  const int32_t count = ParseFormatSpecs(resolved.c_str(), specs);
  std::u16string format;
  std::vector<std::u16string> kept;
  if (count <= 0) {
    format = resolved;
  } else {
    int32_t literal = 0;
    for (int32_t s = 0; s < count; ++s) {
      // A skipped conversion leaves literal where it is, so its characters go into the format with
      // the next piece of plain text and FormatWide handles them, turning "%%" into "%".
      if (!ConsumesArgument(specs[s].kind)) continue;
      format.append(resolved, static_cast<size_t>(literal), static_cast<size_t>(specs[s].start - literal));
      format += u"%s";
      // The end of a conversion is the index of its last character, hence the + 1 in the length
      // and in the next start.
      kept.push_back(resolved.substr(static_cast<size_t>(specs[s].start),
                                     static_cast<size_t>(specs[s].end - specs[s].start + 1)));
      literal = specs[s].end + 1;
    }
    format.append(resolved, static_cast<size_t>(literal));
  }
  std::vector<FormatArg> args;
  // Done only once kept is complete: adding to it could move the strings and leave earlier
  // pointers dangling.
  for (const std::u16string& k : kept) args.emplace_back(k.c_str());
  char16_t out[FORMAT_BUFFER_SIZE];
  FormatWide(FORMAT_BUFFER_SIZE, out, format.c_str(),
             FormatArgs{args.data(), static_cast<int32_t>(args.size()), 0});
  return out;
}

// Texts of successive lines are joined without a separator, so any space between them must be in
// the file. A text that does not fit is dropped whole, not cut: with 1500 characters stored, 34
// more are taken and 35 are not.
void RegionPopupLine(ScenarioLine& line) {
  AreaRecord* area = CurrentArea(line);
  if (area == nullptr) return;
  const std::u16string text = FormatPopupText(line.RestOfLine());
  size_t have = 0;
  while (have < AREA_POPUP_CHARS && area->popupText[have] != 0) ++have;
  if (have + text.size() >= kPopupCharacters) return;
  std::copy(text.begin(), text.end(), area->popupText + have);
  area->popupText[have + text.size()] = 0;
}

void ConnectLine(ScenarioLine& line) {
  AreaRecord* area = CurrentArea(line);
  if (area == nullptr) return;
  for (int k = 1; k < line.count && k <= static_cast<int>(AREA_NEIGHBOURS); ++k) {
    // Field k belongs to slot k - 1 even when an earlier id was refused. A refused id leaves its
    // slot as it was and does not move the later ones up.
    const int32_t id = line.Value(k);
    // 0 ends the list; an id outside the table is not a neighbour.
    if (id >= 0 && id < static_cast<int32_t>(AREA_SLOTS)) area->neighbours[k - 1] = static_cast<int16_t>(id);
  }
}

void SideLine(ScenarioLine& line) {
  AreaRecord* area = CurrentArea(line);
  if (area == nullptr) return;
  for (int k = 1; k < line.count && k <= static_cast<int>(AREA_NEIGHBOURS); ++k) {
    // Uses the same slots as CONNECT, so the k-th fields of the two lines end up at the same
    // index.
    area->sideKinds[k - 1] = static_cast<uint16_t>(line.Value(k));
  }
}

void ExplicitNationLine(ScenarioLine& line) {
  AreaRecord* area = CurrentArea(line);
  if (area == nullptr) return;
  area->explicitNation = static_cast<int16_t>(line.Value(1));
  area->explicitNationCount = static_cast<int16_t>(line.Value(2));
}

// UNIT in a region: the start units of a type, packed as regular + 100 x
// veteran + 1000 x elite; resource units also give how many start damaged.
void AreaUnitLine(ScenarioLine& line) {
  AreaRecord* area = CurrentArea(line);
  if (area == nullptr || line.count < 3) return;
  const int32_t type = line.Value(1);
  if (type < 1 || type >= static_cast<int32_t>(UNIT_TYPE_SLOTS)) return;
  // The clamps keep each count within its own decimal places, so the number can be taken apart
  // again: 5 regular, 2 veteran and 1 elite give 5 + 200 + 1000 = 1205. The largest value, 9999,
  // fits in int16_t. A second line for the same type replaces the first.
  const int32_t regular = std::clamp(line.Value(2), 0, 99);
  const int32_t veteran = std::clamp(line.Value(3), 0, 9);
  const int32_t elite = std::clamp(line.Value(4), 0, 9);
  area->initialUnits[type] = static_cast<int16_t>(regular + 100 * veteran + 1000 * elite);
  if (type == static_cast<int32_t>(UNIT_RESOURCE)) {
    // The four counts come from fields 5 to 8, and each is held to what a byte can store.
    for (int k = 0; k < 4; ++k) area->damagedResources[k] = static_cast<uint8_t>(std::clamp(line.Value(5 + k), 0, 255));
  }
}

void MoveCostLine(ScenarioLine& line) {
  if (AreaRecord* area = CurrentArea(line)) area->moveCost = static_cast<uint32_t>(line.Value(1));
}

void FortLine(ScenarioLine& line) {
  if (AreaRecord* area = CurrentArea(line)) area->fort = static_cast<uint32_t>(line.Value(1));
}

void PopLine(ScenarioLine& line) {
  // The multiplier is applied while parsing, so gPopMultiplier must have its value before the
  // first POP line. The pools below are stored as written.
  if (AreaRecord* area = CurrentArea(line)) area->population = static_cast<uint32_t>(line.Value(1)) * gPopMultiplier;
}

void PopPoolLine(ScenarioLine& line) {
  if (AreaRecord* area = MapArea(line, 1)) area->popPool = static_cast<uint32_t>(line.Value(2));
}

void ResPoolLine(ScenarioLine& line) {
  if (AreaRecord* area = MapArea(line, 1)) area->resPool = static_cast<uint32_t>(line.Value(2));
}

void AtWarLine(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  if (IsAreaId(id)) gAreas[id].atWar = 1;
}

// Marks the area as AT_WAR does and also sets the flag of one player, numbered from 0. A bad
// player number leaves both marks untouched.
void AreaLine(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  const int32_t player = line.Value(2);
  if (!IsAreaId(id) || player < 0 || player >= static_cast<int32_t>(PLAYER_COUNT)) return;
  gAreas[id].atWar = 1;
  gAreas[id].warFlags[player] = 1;
}

// --- FROZEN ------------------------------------------------------------------

bool HasFrozenRoom(const AreaRecord& area) {
  return area.frozenCount >= 0 && area.frozenCount < static_cast<int16_t>(AREA_FROZEN_CONDITIONS);
}

// Fills the area's next condition slot (fields not written keep their
// content) and counts it; nothing when the area holds five.
template <class Fill>
void AppendFrozen(AreaRecord& area, Fill fill) {
  // Tested again here because kinds 10 and 11 append to areas other than the one FrozenLine
  // checked; a full area is passed over and the rest still get the condition.
  if (!HasFrozenRoom(area)) return;
  fill(area.frozenConditions[area.frozenCount]);
  ++area.frozenCount;
}

// Field 1 is the area, field 2 the kind and the values start at field 3. The count includes the
// keyword, so n < 4 means that field 3 is missing. The named area must have a free slot for every
// kind, even for those that write to other areas.
void FrozenLine(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  if (id < 0 || id >= static_cast<int32_t>(AREA_SLOTS) || !HasFrozenRoom(gAreas[id])) return;
  AreaRecord& area = gAreas[id];
  const int32_t kind = line.Value(2);
  const int n = line.count;
  auto field = [&line](int i) { return static_cast<uint16_t>(line.Value(i)); };
  switch (kind) {
    case 1:
    case 3:
    case 4:
    case 7:
      if (n < 4) return;
      AppendFrozen(area, [&](FrozenCondition& c) {
        c.kind = static_cast<uint16_t>(kind);
        c.values[0] = field(3);
      });
      return;
    case 2:
      if (n < 5) return;
      AppendFrozen(area, [&](FrozenCondition& c) {
        c.kind = 2;
        c.values[0] = field(3);
        c.values[1] = field(4);
        // The second pair is taken only as a whole: with six fields, field 5 is ignored and both
        // values keep their old content.
        if (n >= 7) {
          c.values[2] = field(5);
          c.values[3] = field(6);
        }
      });
      return;
    case 5:
    case 6:
      if (n < 5) return;
      AppendFrozen(area, [&](FrozenCondition& c) {
        c.kind = static_cast<uint16_t>(kind);
        c.values[0] = field(3);
        c.values[1] = field(4);
      });
      return;
    case 8:
      if (n < 5) return;
      AppendFrozen(area, [&](FrozenCondition& c) {
        c.kind = 8;
        c.extra = field(3);
        if (n >= 6) {
          c.values[0] = field(4);
          c.values[1] = field(5);
        }
        // Each pair again needs both of its fields: six fields fill the first pair, and it takes
        // eight to fill the second.
        if (n >= 8) {
          c.values[2] = field(6);
          c.values[3] = field(7);
        }
      });
      return;
    case 9:
      if (n < 4) return;
      AppendFrozen(area, [&](FrozenCondition& c) {
        c.kind = 9;
        // Takes as many values as the line has, up to four: with five fields, fields 3 and 4 fill
        // the first two.
        for (int j = 0; j < 4 && 3 + j < n; ++j) c.values[j] = field(3 + j);
      });
      return;
    case 10: {
      if (n < 5) return;
      auto fill = [&](FrozenCondition& c) {
        c.kind = 10;
        c.values[0] = field(3);
        c.values[1] = field(4);
      };
      if (id > 0) {
        AppendFrozen(area, fill);
      } else {
        // Area 0 stands for all map areas here: each one from 1 up gets its own copy of the
        // condition.
        for (uint32_t a = 1; a < MapAreaEnd(); ++a) AppendFrozen(gAreas[a], fill);
      }
      return;
    }
    case 11: {
      // Kind 11 is never stored. It is spread as kind 2 over the areas of one owner, leaving out
      // the sea, with its values in fields 4 and 5. Owners are compared as they stand at this
      // moment, so the REGION lines that set them must come earlier.
      const uint32_t owner = static_cast<uint32_t>(line.Value(3));
      for (uint32_t a = 1; a < MapAreaEnd(); ++a) {
        if (gAreas[a].kind == AREA_KIND_SEA || gAreas[a].owner != owner) continue;
        AppendFrozen(gAreas[a], [&](FrozenCondition& c) {
          c.kind = 2;
          c.values[0] = field(4);
          c.values[1] = field(5);
        });
      }
      return;
    }
    default:
      return;
  }
}

// --- WR_GARRISON ---------------------------------------------------------------

constexpr uint32_t kGarrisonListed = 13;

// Fills the area's rule array, whose order differs from that of the fields. Slot 6 counts the
// listed values and slots 7 to 19 hold them; a later line overwrites the other slots but leaves
// the count, so its list is added to the earlier one.
void WrGarrisonLine(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  if (!IsAreaId(id)) return;
  uint32_t* rule = gAreas[id].garrisonRule;
  auto field = [&line](int i) { return static_cast<uint32_t>(line.Value(i)); };
  rule[0] = static_cast<uint32_t>(id);
  rule[1] = field(2);
  rule[2] = field(3);
  rule[3] = field(6);
  rule[4] = 0;
  rule[5] = field(7);
  rule[20] = field(8);
  rule[21] = field(9);
  // Two fields share one slot: a nonzero field 5 adds 1000 to field 4, so 3 and 1 are stored as
  // 1003.
  rule[22] = field(4) + (field(5) != 0 ? 1000u : 0u);
  // The listed values go on from where an earlier line for the area stopped.
  for (int i = 10; i < line.count && rule[6] < kGarrisonListed; ++i) {
    if (EndsValueList(line, i)) break;
    rule[7 + rule[6]] = field(i);
    ++rule[6];
  }
}

// --- Victory values --------------------------------------------------------------

void VicAreaMoveTypeLine(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  if (id < 0 || !IsMapArea(static_cast<uint32_t>(id))) return;
  // Fields 2 to 5 go to columns 1 to 4. Column 0 belongs to VIC_AREA_VALUE, so the two lines may
  // come in either order.
  for (int k = 0; k < 4; ++k) gVictoryAreaTable[id][1 + k] = static_cast<uint16_t>(line.Value(2 + k));
}

void VicAreaValueLine(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  if (id < 0 || !IsMapArea(static_cast<uint32_t>(id))) return;
  gVictoryAreaTable[id][0] = static_cast<uint16_t>(line.Value(2));
}

// The last value of an entry is needsRegion. It is true for the actions that write through
// CurrentArea and false for those that take the area from field 1, REGION among them; a new
// keyword must follow the same rule.
constexpr ScenarioKeyword kAreaKeywords[] = {
    {u"REGION", RegionLine, false},
    {u"REGIONPOPUP", RegionPopupLine, true},
    {u"CONNECT", ConnectLine, true},
    {u"SIDE", SideLine, true},
    {u"UNIT_EXPLICIT_NATION", ExplicitNationLine, true},
    {u"UNIT", AreaUnitLine, true},
    {u"MOVECOST", MoveCostLine, true},
    {u"FORT", FortLine, true},
    {u"POP", PopLine, true},
    {u"POPPOOL", PopPoolLine, false},
    {u"RESPOOL", ResPoolLine, false},
    {u"FROZEN", FrozenLine, false},
    {u"WR_GARRISON", WrGarrisonLine, false},
    {u"AT_WAR", AtWarLine, false},
    {u"AREA", AreaLine, false},
    {u"VIC_AREA_MOVETYPE", VicAreaMoveTypeLine, false},
    {u"VIC_AREA_VALUE", VicAreaValueLine, false},
};

}  // namespace

std::span<const ScenarioKeyword> AreaKeywords() { return kAreaKeywords; }
