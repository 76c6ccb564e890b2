// A tutorial file of any bytes: read into steps, numbered and chained, then
// the interpreter walks it for a few frames on a small world as if each
// step's time had run out, and every step's id is looked up again. Ids must
// stay in their range, every chained step must be found where it is, and
// nothing may read or write outside the steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/files.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/hooks.h"
#include "platform/clock.h"
#include "rules/turn/message_log.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

void SmallWorld() {
  static bool made = false;
  if (made) return;
  made = true;
  WideCopyN(gInstallFolder, 512, u"/nonexistent-fuzz-install");
  gAreaCount = 5;
  for (uint32_t a = 1; a < 5; ++a) {
    gAreas[a].node = ListNode{a, LIST_KIND_AREA};
    gAreas[a].kind = 2;
    gAreas[a].owner = a % 3;
  }
  InstallTutorial();
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckSteps() {
  const TutorialScript& s = gTutorialScript;
  Check(s.count >= 0 && s.count <= s.capacity && s.capacity <= s.limit && s.limit <= TUTORIAL_MAX_STEPS);
  for (int32_t i = 0; i < s.count; ++i) {
    const TutorialStep& step = s.steps[i];
    Check(step.id != TUTORIAL_NO_ID && step.id < TUTORIAL_END_ID);
    const int32_t found = FindTutorialStep(step.id, false);
    // The first step with an id is the one found.
    Check(found >= 0 && found <= i && s.steps[found].id == step.id);
    if (step.message != nullptr) Check(WideLength(step.message) <= TUTORIAL_MESSAGE_CHARS);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  SmallWorld();
  ClearMessages();
  gPhase = 2;
  gCurrentPlayer = 1;
  gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 0;
  const std::u16string text = DecodeText(data, static_cast<int>(size));
  ClearTutorial();
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseTutorialScript);
  SetScriptErrorHandler(&reader, [](ScriptFile*) {});
  RunScriptText(&reader, text.data(), static_cast<int>(text.size()));
  FreeScriptFile(&reader);
  FinishTutorialScript();
  CheckSteps();
  StartTutorial();
  for (int32_t frame = 0; frame < 24 && gTutorialScript.steps != nullptr; ++frame) {
    gTutorialScript.deadline = PlatformMilliseconds() - 1;
    gKeyCode = frame % 3 == 2 ? 32 : 0;
    UpdateTutorial();
    if (const TutorialStep* step = CurrentTutorialStep()) {
      TutorialCountMove(static_cast<uint32_t>(step->unitType), static_cast<uint32_t>(step->area));
      TutorialCountPickUp(static_cast<uint32_t>(step->unitType));
    }
  }
  gKeyCode = 0;
  ClearTutorial();
  return 0;
}
