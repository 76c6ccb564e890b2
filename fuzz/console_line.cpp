// A console line of any text, run as the console runs what is typed, on a
// small world with a unit in hand: the line is read as one statement, its
// numbers (or labels) pick a command and its fields. A line may be refused,
// but it must never read or write outside its buffers, and the unit lists
// must stay whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/files.h"
#include "engine/script_file.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/save_game.h"
#include "game/startup/game_data.h"
#include "game/state/hooks.h"
#include "rules/turn/message_log.h"
#include "ui/frame/key_commands.h"
#include "ui/frame/ui_hooks.h"

namespace {

constexpr int32_t kLineChars = 1536;

// Five areas, a few units of two sides, one of them in hand; the game data
// file's labels name two numbers.
void SmallWorld() {
  ResetGameState();
  ResetGameHooks();
  WideCopyN(gInstallFolder, 512, u"/nonexistent-fuzz-install");
  gAreaCount = 5;
  for (uint32_t a = 1; a < 5; ++a) {
    gAreas[a].node = ListNode{a, LIST_KIND_AREA};
    gAreas[a].kind = 2;
    gAreas[a].owner = 1 + a % 2;
  }
  for (uint32_t i = 0; i < 6; ++i) CreateUnits(UNIT_INFANTRY + i % 3, 1 + i % 2, 1 + i % 2, 1 + i % 4, false, true, 0);
  gSelection.heldArea = 2;
  gCurrentPlayer = 1;
  gPhase = 2;
  gGameDataLabels = {ScriptLabel{u"Seven", u"7", 7}, ScriptLabel{u"Big", u"2147483647", 2147483647}};
  // A wait would never end without a window: frames are not pumped.
  gUiHooks.PumpFrame = [](int32_t) {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4 * kLineChars) return 0;
  static int32_t runs = 0;
  // A fresh world now and then: a run may make hundreds of units.
  if (runs++ % 64 == 0 || gUnitCount > UNIT_SLOTS / 2) SmallWorld();
  ClearMessages();
  std::u16string line = DecodeText(data, static_cast<int>(size));
  if (line.size() > static_cast<size_t>(kLineChars)) line.resize(kLineChars);
  for (char16_t& c : line) {
    if (c == 0) c = u' ';
  }
  RunConsoleCommand(line.c_str());
  if (gUnitListDamageCount != 0) std::abort();
  return 0;
}
