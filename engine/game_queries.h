#pragma once
#include <cstdint>

// Questions the engine's media and picture tables ask about the game state,
// which lives in a layer above the engine: the preference words, which
// nation's pictures a unit shows, the picture variant of a unit type, and the
// facts of one unit. Each is a function pointer of gGameQueries that the game
// state installs at start-up, for example
//     gGameQueries.PictureNation = PictureNation;
// Until then each holds a stand-in with the least behaviour its owner
// promises (the preferences at their defaults, pictures of the nation
// itself, no variants, no units). A pointer is never null: ResetGameQueries()
// puts every stand-in back.

// What the unit-picture lookup needs of one unit.
struct UnitPictureSubject {
  int32_t owner;        // player 0 .. 6
  int32_t type;         // unit type 1 .. 22
  int32_t nation;       // 0 .. 49
  bool carriesUnits;    // it carries at least one unit (a loaded transport)
};

struct GameQueries {
  // Word 0 .. 199 of the preference array; 0 for other words.
  int32_t (*PreferenceWord)(int32_t word);
  // The nation whose pictures a unit of the player and nation shows.
  int32_t (*PictureNation)(int32_t player, int32_t nation);
  // The picture state to show for a player's unit type (states above 2 come
  // back unchanged), and the same for a unit's owner and type.
  int32_t (*UnitImageVariant)(int32_t player, int32_t unitType, int32_t state);
  int32_t (*UnitImageVariantOfUnit)(int32_t unit, int32_t state);
  // One more than the highest unit id in use.
  int32_t (*UnitCount)();
  // The facts of a unit; false for a unit outside 1 .. UnitCount() - 1.
  bool (*DescribeUnit)(int32_t unit, UnitPictureSubject* out);
};

extern GameQueries gGameQueries;

// Puts every stand-in back.
void ResetGameQueries();

// The default of a preference word (what the stand-in gives).
int32_t DefaultPreferenceWord(int32_t word);
