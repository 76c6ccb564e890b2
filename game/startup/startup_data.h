#pragma once
// The start-up load: behind the splash picture and its progress bar, in a
// fixed order, the art description, the map width, the region pick grid and
// region locations, the built-in texture list, the game data and scenario
// list, the chip and icon pictures, the interface pictures, the region label
// defaults and the preferences.

#include <cstdint>

inline constexpr char16_t SPLASH_PICTURE[] = u"splashscreen.bmp";

// Calls into the interface, which lives above the game state. Stand-ins:
// the texture list has no entries (0: all loaded); no map view keeps labels.
struct StartupHooks {
  // Loads the built-in start-up texture list: 0 when every entry has its
  // texture, else 1 + the index of the last entry without one, whose file
  // name goes to *missing (at most 255 characters and a terminator).
  int32_t (*LoadTextureList)(char16_t* missing);
  // Resets the map view's area drawing order and label positions.
  void (*InitRegionLabelDefaults)();
};
extern StartupHooks gStartupHooks;
void ResetStartupHooks();

// Runs the whole start-up load once. A stage starts only while the program
// is still running; a missing listed texture, chip, priority icon or one of
// the first three interface pictures stops the program.
void LoadStartupData();

// The chip and icon pictures (chips also go into gPairChipTable), and the
// interface pictures with the frames cut from them. False after a fatal stop
// that returned.
bool LoadChipArt();
bool LoadGuiArt();

// Puts the game's answers to the engine's questions (preference words, the
// nation a unit's pictures show) into gGameQueries.
void InstallStartupQueries();
