/*
 * Holds two growing tables, picture sets and unit pictures, and finds the picture for a unit.
 * Entries are handed out from index 1, so 0 can mean failure or no picture. Unit records are added
 * first and then given player flags and values; LookupUnitPicture searches them by player, type,
 * nation and state and keeps each hit in two parallel caches, one for the texture and one for the
 * record index. It also leaves the nation and state it used in lastNation and lastState, from
 * which the index functions read their answer.
 */
#include "engine/picture_sets.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/files.h"
#include "engine/grow_array.h"
#include "engine/game_queries.h"
#include "engine/textures.h"
#include "engine/wide.h"

PictureSetTable gPictureSets;
UnitPictureCache gUnitPictures;

namespace {

template <class T>
bool Grow(T*& array, int32_t& capacity, int32_t count, int32_t needed) {
  return GrowArray(array, capacity, count, needed, PICTURE_TABLE_STEP);
}

// A slot for a new set: slot 1 while it holds no picture, else the one after
// the last; 0 when the table cannot grow.
int32_t NewPictureSetSlot() {
  PictureSetTable& t = gPictureSets;
  // At least two entries are needed because slot 0 is never handed out. An empty table grows to
  // hold slots 0 and 1, count becomes 2 and slot 1 is returned. With count 5 and a picture in slot
  // 1, slot 5 is returned and count becomes 6.
  if (!Grow(t.sets, t.capacity, t.count, std::max(t.count + 1, 2))) return 0;
  // Until slot 1 has its first texture, further calls return slot 1 again.
  if (t.count < 2 || t.sets[1].textures[0] == 0) {
    t.count = std::max(t.count, 2);
    return 1;
  }
  return t.count++;
}

UnitPictureRecord* PictureRecord(int32_t record) {
  if (record < 1 || record >= gUnitPictures.count) return nullptr;
  return &gUnitPictures.records[record];
}

// These four values index the caches directly, so they have to pass here before any cache access.
bool InCacheRange(int32_t player, int32_t unitType, int32_t nation, int32_t state) {
  return player >= 0 && player < UNIT_PICTURE_PLAYERS && unitType >= 0 && unitType < UNIT_PICTURE_TYPES &&
         nation >= 0 && nation < UNIT_PICTURE_NATIONS && state >= 0 && state < UNIT_PICTURE_STATES;
}

// The first opaque and last opaque row of the picture's middle column.
void MeasureOpaqueRows(UnitPictureRecord& r, int32_t texture) {
  const TextureRecord* t = TextureRecordOf(texture);
  if (!t) return;
  int32_t x = t->width / 2;
  bool found = false;
  for (int32_t y = 0; y < t->height; ++y) {
    uint32_t colour = 0;
    // Any alpha above 0 counts as opaque. Gaps do not matter: opaque texels in rows 5 to 9 and 13
    // to 20 give 5 and 20.
    if (!TexelHitTest(texture, x, y, &colour) || (colour >> 24) == 0) continue;
    if (!found) r.firstOpaqueRow = y;
    r.lastOpaqueRow = y;
    found = true;
  }
  // Matters when no opaque texel was found and the record kept its earlier rows: the last row is
  // never left above the first.
  if (r.lastOpaqueRow < r.firstOpaqueRow) r.lastOpaqueRow = r.firstOpaqueRow;
}

// The record that shows state s of the player's unit type for nation n. The
// first serving record is the default; the first later serving record with
// the nation's flag replaces it. Nation 0 takes the first serving record.
int32_t FindServingRecord(int32_t player, int32_t unitType, int32_t n, int32_t s) {
  int32_t found = 0;
  for (int32_t i = 1; i < gUnitPictures.count; ++i) {
    const UnitPictureRecord& r = gUnitPictures.records[i];
    if (r.players[player] == 0 || r.unitType != unitType || r.pictureState != s) continue;
    if (found == 0) {
      found = i;
      if (n == 0) break;
    } else if (r.nations[n] != 0) {
      found = i;
      break;
    }
  }
  return found;
}

// One pass of the lookup for picture state `state`: the cached texture, or
// the search's result stored into the caches. Remembers the state.
int32_t LookupState(int32_t player, int32_t unitType, int32_t n, int32_t state) {
  int32_t s = gGameQueries.UnitImageVariant(player, unitType, state);
  if (s < 0 || s >= UNIT_PICTURE_STATES) return 0;
  // Stored even when no picture is found, so CachedIndex reads the entry of the latest pass.
  gUnitPictures.lastState = s;
  int32_t& cachedTexture = gUnitPictures.textureCache[player][unitType][n][s];
  if (cachedTexture == 0) {
    int32_t record = FindServingRecord(player, unitType, n, s);
    int32_t texture = record > 0 ? gUnitPictures.records[record].texture : 0;
    // Only hits are stored. A miss stays 0 and is searched again next time, so a record added
    // later can still be found, while an entry already filled keeps its texture. Both caches are
    // written together to stay in step.
    if (texture > 0) {
      cachedTexture = texture;
      gUnitPictures.indexCache[player][unitType][n][s] = record;
    }
  }
  return cachedTexture;
}

// Valid only directly after LookupUnitPicture for the same player and type, since nation and state
// come from the shared last values.
int32_t CachedIndex(int32_t player, int32_t unitType) {
  if (!InCacheRange(player, unitType, gUnitPictures.lastNation, gUnitPictures.lastState)) return 0;
  return gUnitPictures.indexCache[player][unitType][gUnitPictures.lastNation][gUnitPictures.lastState];
}

// The owner and type of the unit and the state its picture shows; false for
// an invalid unit.
bool UnitPictureRequest(int32_t unit, int32_t state, UnitPictureSubject* subject, int32_t* shownState) {
  // The number is checked before DescribeUnit is asked; valid units run from 1 to UnitCount() - 1.
  if (unit < 1 || unit >= gGameQueries.UnitCount() || !gGameQueries.DescribeUnit(unit, subject)) return false;
  int32_t s = gGameQueries.UnitImageVariantOfUnit(unit, state);
  // A transport fleet carrying units shows the next state: 0 becomes 1 and 2 becomes 3, while 3
  // and above stay.
  if (s < 3 && subject->type == UNIT_TYPE_TRANSPORT_FLEET && subject->carriesUnits) ++s;
  *shownState = s;
  return true;
}

}  // namespace

int32_t AddPictureSet(const char16_t* name, int32_t valueA, int32_t valueB) {
  // A name too long to fit with its terminator is refused, not cut, and before a slot is taken.
  if (!name || WideLength(name) >= PICTURE_SET_NAME_CHARACTERS) return 0;
  int32_t slot = NewPictureSetSlot();
  if (slot == 0) return 0;
  PictureSet& set = gPictureSets.sets[slot];
  WideCopyN(set.name, PICTURE_SET_NAME_CHARACTERS, name);
  set.x = valueA;
  set.y = valueB;
  set.ownerArea = 0;
  set.unused = 0;
  set.tint = 0xFFFFFFFFu;
  set.viewMode = 0;
  return slot;
}

// The slot stays counted, so other sets keep their numbers. Only slot 1 can be handed out again,
// as NewPictureSetSlot looks for no other gap.
void ClearPictureSet(int32_t slot) {
  if (slot < 0 || slot >= gPictureSets.count) return;
  PictureSet& set = gPictureSets.sets[slot];
  set.name[0] = u'\0';
  set.x = 0;
  set.y = 0;
  set.textKey = 0;
  set.language = 0;
  for (int32_t& texture : set.textures) {
    if (texture > 0) FreeTexture(texture);
    // Zeroing the entry keeps a second clear from freeing the same texture again.
    texture = 0;
  }
}

int32_t AddUnitPicture(const char16_t* fileName, int32_t pictureId, int32_t extraValue) {
  if (!fileName || fileName[0] == u'\0') return 0;
  UnitPictureCache& c = gUnitPictures;
  // Records start at 1: the first call uses index 1 and sets count to 2.
  int32_t index = std::max(c.count, 1);
  if (!Grow(c.records, c.capacity, c.count, index + 1)) return 0;
  UnitPictureRecord& r = c.records[index];
  r.pictureId = pictureId;
  r.extraValue = extraValue;
  c.lastAdded = index;
  c.count = index + 1;
  // A name that would leave the data folders loads nothing: the record stays,
  // without a picture, like one whose image is missing.
  int32_t texture = IsDataRelativeName(fileName) ? LoadTextureFile(fileName, static_cast<uint32_t>(pictureId),
                                                                   UNIT_PICTURE_COLOUR_KEY, 0, true)
                                                 : 0;
  if (texture > 0) {
    r.texture = texture;
    MeasureOpaqueRows(r, texture);
    TexelPoint extent;
    GetOpaqueExtent(&extent, texture);
  }
  return index;
}

void SetUnitPictureValue(int32_t record, int32_t index, int32_t value) {
  UnitPictureRecord* r = PictureRecord(record);
  if (r && index >= 0 && index < UNIT_PICTURE_VALUES) r->values[index] = value;
}

void SetUnitPictureFlag(int32_t record, int32_t player) {
  UnitPictureRecord* r = PictureRecord(record);
  // FindServingRecord skips records without the player's flag, so a new record serves a player
  // only after this call.
  if (r && player >= 0 && player < UNIT_PICTURE_PLAYERS) r->players[player] = 1;
}

int32_t LookupUnitPicture(int32_t player, int32_t unitType, int32_t nation, int32_t state) {
  int32_t n = gGameQueries.PictureNation(player, nation);
  // Stored before the range check, so a nation out of range also reaches CachedIndex, which then
  // returns 0.
  gUnitPictures.lastNation = n;
  if (!InCacheRange(player, unitType, n, state)) return 0;

  bool fallback = state == 4 || state == 5;
  int32_t first = state;
  // With the preference on, state 7 tries 4 first and then 7, and state 2 tries 5 and then 2. With
  // it off, only 4 and 5 have a second choice: 0 and 2.
  if (gGameQueries.PreferenceWord(PREF_NATO_UNIT_ICONS) != 0) {
    if (state == 0 || state == 1 || (state >= 6 && state <= 9)) {
      first = 4;
      fallback = true;
    } else if (state == 2 || state == 3 || state >= 10) {
      first = 5;
      fallback = true;
    }
  }

  int32_t texture = LookupState(player, unitType, n, first);
  if (texture == 0 && fallback) {
    // Without a moving (4) or loaded (5) picture, the plain one of the
    // requested state.
    if (first == 4) {
      texture = LookupState(player, unitType, n, state == 4 ? 0 : state);
    } else if (first == 5) {
      texture = LookupState(player, unitType, n, state == 5 ? 2 : state);
    }
  }
  return texture;
}

int32_t UnitPictureIndex(int32_t player, int32_t unitType, int32_t nation, int32_t state) {
  // Called for its side effects: it fills the caches and sets the last nation and state that
  // CachedIndex reads. After a fallback the index is therefore that of the fallback picture.
  LookupUnitPicture(player, unitType, nation, state);
  return CachedIndex(player, unitType);
}

int32_t LookupUnitRecordPicture(int32_t unit, int32_t state) {
  UnitPictureSubject subject{};
  int32_t s = 0;
  if (!UnitPictureRequest(unit, state, &subject, &s)) return 0;
  return LookupUnitPicture(subject.owner, subject.type, subject.nation, s);
}

int32_t UnitRecordPictureIndex(int32_t unit, int32_t state) {
  UnitPictureSubject subject{};
  int32_t s = 0;
  if (!UnitPictureRequest(unit, state, &subject, &s)) return 0;
  LookupUnitPicture(subject.owner, subject.type, subject.nation, s);
  return CachedIndex(subject.owner, subject.type);
}

// Deletes the arrays only; textures of sets are freed by ClearPictureSet, which needs the table
// still in place.
void DestroyPictureTables() {
  delete[] gPictureSets.sets;
  gPictureSets = PictureSetTable{};
  delete[] gUnitPictures.records;
  gUnitPictures.records = nullptr;
  gUnitPictures.capacity = 0;
  gUnitPictures.count = 0;
  gUnitPictures.lastAdded = 0;
  gUnitPictures.lastNation = 0;
  gUnitPictures.lastState = 0;
  // The caches have to go with the records: a stale texture entry would count as a hit, and a
  // stale index would name a deleted record.
  std::memset(gUnitPictures.textureCache, 0, sizeof gUnitPictures.textureCache);
  std::memset(gUnitPictures.indexCache, 0, sizeof gUnitPictures.indexCache);
}
