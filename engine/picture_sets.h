#pragma once
#include <cstddef>
#include <cstdint>

// The game's art tables, filled from the art description at start-up.
//
// The picture-set table names groups of up to seven textures (a map picture
// and its variants per player). The unit-picture cache holds one record per
// unit picture, tagged with the unit type, the players and nations it serves
// and the picture state it shows (0 plain, 4 moving, ...), and answers which
// picture shows a unit through caches indexed by player, unit type, nation
// and state. The caches fill on first lookup and are not cleared when
// records are added later: all unit pictures are added before the first
// lookup. Main thread only.

constexpr int32_t PICTURE_SET_NAME_CHARACTERS = 32;  // with the terminator
constexpr int32_t PICTURE_SET_TEXTURES = 7;
constexpr int32_t PICTURE_TABLE_STEP = 100;

struct PictureSet {
  char16_t name[PICTURE_SET_NAME_CHARACTERS];
  int32_t x;  // the two values: the map position of the picture
  int32_t y;
  int32_t textures[PICTURE_SET_TEXTURES];  // texture numbers; 0 = none
  // Filled by the art loader.
  int32_t ownerArea;      // 0 when made
  int32_t unused;         // 0 when made
  uint32_t tint;          // 0xFFFFFFFF when made
  int32_t viewMode;       // 0 when made
  int32_t textKey;        // the loaded mark; cleared with the set
  int32_t language;       // the tag; cleared with the set
  int32_t showCondition;
};
static_assert(sizeof(PictureSet) == 128);
static_assert(offsetof(PictureSet, x) == 64);
static_assert(offsetof(PictureSet, textures) == 72);
static_assert(offsetof(PictureSet, ownerArea) == 100);
static_assert(offsetof(PictureSet, tint) == 108);
static_assert(offsetof(PictureSet, textKey) == 116);
static_assert(offsetof(PictureSet, showCondition) == 124);

// Slot 0 is never used.
struct PictureSetTable {
  int32_t count = 0;
  int32_t capacity = 0;
  PictureSet* sets = nullptr;
};

extern PictureSetTable gPictureSets;

constexpr int32_t UNIT_PICTURE_PLAYERS = 7;
constexpr int32_t UNIT_PICTURE_TYPES = 23;
constexpr int32_t UNIT_PICTURE_NATIONS = 50;
constexpr int32_t UNIT_PICTURE_STATES = 14;
constexpr int32_t UNIT_PICTURE_VALUES = 4;
constexpr int32_t UNIT_TYPE_TRANSPORT_FLEET = 15;
constexpr int32_t PREF_NATO_UNIT_ICONS = 49;  // "@4099@Nato Unit Icons"
constexpr uint32_t UNIT_PICTURE_COLOUR_KEY = 0xFFFF00FFu;  // magenta is transparent

struct UnitPictureRecord {
  int32_t pictureId;  // the texture id given to the picture
  int32_t texture;    // texture number; 0 when the image did not load
  int32_t unitType;   // 1 .. 22
  int32_t values[UNIT_PICTURE_VALUES];
  int32_t extraValue;
  int32_t firstOpaqueRow;  // rows of the middle column that are not transparent
  int32_t lastOpaqueRow;
  int16_t pictureState;  // 0 .. 13
  int16_t players[UNIT_PICTURE_PLAYERS];  // 1 = serves that player
  int16_t nations[UNIT_PICTURE_NATIONS];  // 1 = serves that nation
};
static_assert(sizeof(UnitPictureRecord) == 156);
static_assert(offsetof(UnitPictureRecord, values) == 12);
static_assert(offsetof(UnitPictureRecord, extraValue) == 28);
static_assert(offsetof(UnitPictureRecord, firstOpaqueRow) == 32);
static_assert(offsetof(UnitPictureRecord, pictureState) == 40);
static_assert(offsetof(UnitPictureRecord, players) == 42);
static_assert(offsetof(UnitPictureRecord, nations) == 56);

using UnitPictureCacheTable =
    int32_t[UNIT_PICTURE_PLAYERS][UNIT_PICTURE_TYPES][UNIT_PICTURE_NATIONS][UNIT_PICTURE_STATES];

struct UnitPictureCache {
  int32_t capacity = 0;
  int32_t count = 0;  // record 0 holds no picture
  int32_t lastAdded = 0;
  int32_t lastNation = 0;  // of the last lookup
  int32_t lastState = 0;
  UnitPictureCacheTable textureCache = {};  // 0 = not looked up yet
  UnitPictureCacheTable indexCache = {};
  UnitPictureRecord* records = nullptr;
};
static_assert(sizeof(UnitPictureCacheTable) == 112700 * sizeof(int32_t));

extern UnitPictureCache gUnitPictures;

// A new set with the name and the map position: its slot, or 0 when the name
// has 32 characters or more (a null name too) or the table cannot grow.
int32_t AddPictureSet(const char16_t* name, int32_t valueA, int32_t valueB);
// Empties a set's name, values, loaded mark and tag and frees its textures.
// A slot not below the count is ignored.
void ClearPictureSet(int32_t slot);

// A record for the picture in the art folder with its texture id: its index,
// also when the image did not load (texture 0; a name that would leave the
// data folders loads nothing), or 0 for an empty name or when the table
// cannot grow.
int32_t AddUnitPicture(const char16_t* fileName, int32_t pictureId, int32_t extraValue);
// Value 0 .. 3 of a record, and the flag of a player 0 .. 6; other arguments
// are ignored.
void SetUnitPictureValue(int32_t record, int32_t index, int32_t value);
void SetUnitPictureFlag(int32_t record, int32_t player);

// The texture of the picture of a player's unit type and nation in a picture
// state (0 = none), and the index of its record.
int32_t LookupUnitPicture(int32_t player, int32_t unitType, int32_t nation, int32_t state);
int32_t UnitPictureIndex(int32_t player, int32_t unitType, int32_t nation, int32_t state);
// The same for a unit: its owner, type and nation; a loaded Transport Fleet
// shows the next state. 0 for a unit outside 1 .. unit count - 1.
int32_t LookupUnitRecordPicture(int32_t unit, int32_t state);
int32_t UnitRecordPictureIndex(int32_t unit, int32_t state);

// Frees both tables and empties the caches (textures stay in the texture
// table).
void DestroyPictureTables();
