#pragma once
// The load progress bar of the start-up and of scenario loading. The bar
// advances one step per loading stage; its length is calibrated by the clock
// values the same steps took on the previous run, kept in a timing file
// ("splashTime.dat" for the start-up, "scenloadtime.dat" for scenario loads)
// that holds the whole record, so its layout is a file format.

#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr uint32_t LOAD_PROGRESS_TICKS = 2048;
inline constexpr uint32_t LOAD_MODE_SCENARIO = 1;

struct LoadProgress {
  int32_t left;                  // 0x0000 the bar rectangle
  int32_t top;
  int32_t right;
  int32_t bottom;
  uint32_t storedCount;          // 0x0010 ticks of the previous run
  uint32_t index;                // 0x0014 the current step
  uint32_t firstStoredTick;      // 0x0018
  uint32_t storedDuration;       // 0x001c last stored tick - first
  uint32_t storedTicks[LOAD_PROGRESS_TICKS];  // 0x0020
  uint32_t changed;              // 0x2020 ticks were taken in this run
  uint32_t barWidth;             // 0x2024 drawn so far; never shrinks
  uint32_t count;                // 0x2028 ticks of this run
  uint32_t ticks[LOAD_PROGRESS_TICKS];        // 0x202c
  uint32_t mode;                 // 0x402c 1 = scenario load, otherwise start-up
};
static_assert(std::is_standard_layout_v<LoadProgress>);
static_assert(sizeof(LoadProgress) == 16432);
static_assert(offsetof(LoadProgress, storedTicks) == 0x20);
static_assert(offsetof(LoadProgress, changed) == 0x2020);
static_assert(offsetof(LoadProgress, barWidth) == 0x2024);
static_assert(offsetof(LoadProgress, count) == 0x2028);
static_assert(offsetof(LoadProgress, ticks) == 0x202c);
static_assert(offsetof(LoadProgress, mode) == 0x402c);

extern LoadProgress gLoadProgress;
// Set by the front end while it does not want the bar drawn (ticks are
// skipped altogether).
extern int32_t gLoadProgressSuppressed;
// Set to 1 when the start-up load has ended (the pop-ups may show).
extern int32_t gPopupFlag;

inline constexpr char16_t STARTUP_TIMING_FILE[] = u"splashTime.dat";
inline constexpr char16_t SCENARIO_TIMING_FILE[] = u"scenloadtime.dat";
inline constexpr uint32_t LOAD_BAR_COLOUR = 0xFFFF0000u;
// The bar's rectangle, (312, 603)-(712, 631): the program's, never a file's.
inline constexpr int32_t LOAD_BAR_LEFT = 312;
inline constexpr int32_t LOAD_BAR_TOP = 603;
inline constexpr int32_t LOAD_BAR_RIGHT = 712;
inline constexpr int32_t LOAD_BAR_BOTTOM = 631;

// Calls into the start-up, the frame pump and the splash picture, which live
// above the game state. Stand-ins: the program runs, no frame is pumped, the
// splash picture gSplashTexture is drawn (nothing when 0) and the back
// buffer is presented while the main window exists.
struct LoadProgressHooks {
  bool (*Running)();            // the running flag: false once the window closes
  void (*PumpFrame)();          // one idle step of the frame pump
  void (*DrawSplash)();         // the splash picture at (0, 0), full scale
  void (*PresentFrame)();       // shows the drawn frame
};
extern LoadProgressHooks gLoadProgressHooks;
void ResetLoadProgressHooks();

// The texture number of the splash picture (0 before it is loaded).
extern int32_t gSplashTexture;

// Clears the tick counts, the index, the changed flag, the bar width and the
// mode.
void ResetLoadProgress();
// Reads the timing file of the current mode: a file of exactly the record's
// size replaces the record (its stored count bounded by the table, the bar's
// rectangle kept at the program's); the
// tick count of this run and the index start at 0 in any case. Screens stop
// drawing and taking input while loading.
void LoadProgressTimes();
// One step of the bar: pumps a frame and takes the clock value of the step;
// the splash and the bar are drawn and presented again only on the first
// step of a load, once the bar has grown by a tenth of its length, or 100 ms
// after they were last shown.
void LoadProgressTick();
// Keeps this run's ticks when they differ from the stored ones and writes the
// record to the timing file of the mode.
void SaveProgressTimes();
// The running flag as the hooks give it.
bool LoadRunning();
