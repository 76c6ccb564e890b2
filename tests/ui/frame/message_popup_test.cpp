/*
 * Exercises the blocking message popup, the yes/no question and the typed prompts, checking
 * returned answers, stored text, row positions and drawn pixels. A call such as ShowMessagePopup
 * or AskYesNo comes back only once its dialog has closed, so a test that must act meanwhile
 * installs gPumpStep beforehand; that hook receives the number of the pump call and clicks, types,
 * captures or hides the layer from inside the wait. What the hook sees travels back through
 * captured locals. Tests that need only the layout call ShowScreen instead, which does not wait,
 * and hide the layer themselves. Preferences, areas, units and hooks are shared globals, so they
 * must be set before the dialog opens.
 */
#include "ui/frame/message_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/unit_record.h"
#include "platform/clock.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Index i here is the colour of kFrameFiles[i]. After the background the pieces run clockwise from
// the top left, so 1, 3, 5 and 7 are corners and 2, 4, 6 and 8 are edges; the pixel checks rely on
// this order.
constexpr uint32_t kFrameColours[9] = {
    0xFF102030u,  // background
    0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF8000u, 0xFF8000FFu, 0xFF808080u,
};
constexpr const char* kFrameFiles[9] = {"popup_bg.bmp", "popup_tl.tga", "popup_t.tga",  "popup_tr.tga", "popup_r.tga",
                                        "popup_br.tga", "popup_b.tga",  "popup_bl.tga", "popup_l.tga"};

class MessagePopupTest : public UiTest {
 protected:
  // One solid colour per piece lets a single sampled pixel tell which piece was drawn there.
  void FrameArt() {
    for (int i = 0; i < 9; ++i) WriteSolid(kFrameFiles[i], kFrameColours[i], 4, 4);
  }
  // A layer of 0 means hidden, which is also how the tests close a screen.
  bool PopupShown() { return GetScreenLayerById(SCREEN_MESSAGE_POPUP) > 0; }
};

TEST_F(MessagePopupTest, TimedMessageClosesByItselfAfterTheDelay) {
  FrameArt();
  ButtonPictures();
  gPrefs.words[PREF_MESSAGE_DELAY] = 150;
  Rect shownRect{};
  bool shown = false;
  std::string shot;
  // Visibility and the screenshot have to be taken in here, because the popup is already gone when
  // ShowMessagePopup returns. Later pump calls are ignored so that the first capture stands.
  gPumpStep = [&](int32_t call) {
    if (call != 1) return;
    shown = PopupShown();
    ComputeMessagePopupRect(&shownRect);
    shot = SaveScreenshot("message_popup");
  };
  const uint32_t start = PlatformMilliseconds();
  // The leading @9@ is markup: it is missing from the text expected in gPopupText, while %d is
  // filled in as usual.
  ShowMessagePopup(u"@9@Rome has fallen %d", 3);
  const uint32_t took = PlatformMilliseconds() - start;

  EXPECT_TRUE(shown);
  EXPECT_FALSE(PopupShown());
  EXPECT_GE(took, 150u);
  // The upper limit is loose on purpose of load: it separates closing after the delay from
  // hanging, and does not measure precision.
  EXPECT_LT(took, 3000u);
  EXPECT_EQ(std::u16string(gPopupText), u"Rome has fallen 3");
  EXPECT_EQ(gLastPumpCode, PUMP_CODE_MESSAGE_POPUP);
  ASSERT_FALSE(shot.empty());

  // The screenshot holds the frame around the text rectangle: corners,
  // edges, background, the buttons at the right and white text.
  const Rect f{shownRect.left - 10, shownRect.top - 10, shownRect.right + 10, shownRect.bottom + 10};
  RedrawScreens(0, 1);  // nothing is shown now: the back buffer is cleared
  // Raises the same popup without waiting, so its pixels can be sampled from the test body.
  ShowScreen(SCREEN_MESSAGE_POPUP);
  RedrawScreens(0, 0);
  // The corner pieces are 4 x 4, so one pixel in from an outer side still falls on them. Right and
  // bottom are exclusive: right - 1 is the last column and right - 2 the one before it.
  EXPECT_EQ(Pixel(f.left + 1, f.top + 1), kFrameColours[1]);
  EXPECT_EQ(Pixel(f.right - 2, f.top + 1), kFrameColours[3]);
  EXPECT_EQ(Pixel(f.right - 2, f.bottom - 2), kFrameColours[5]);
  EXPECT_EQ(Pixel(f.left + 1, f.bottom - 2), kFrameColours[7]);
  EXPECT_EQ(Pixel((f.left + f.right) / 2, f.top + 1), kFrameColours[2]);
  EXPECT_EQ(Pixel(f.left + 1, (f.top + f.bottom) / 2), kFrameColours[8]);
  EXPECT_EQ(Pixel(shownRect.right - 3, shownRect.top + 3), kRed) << "close button";
  EXPECT_EQ(Pixel(shownRect.right - 15, shownRect.top + 3), kGreen) << "keep button";
  int32_t ink = 0;
  // The last 24 columns are left out because the buttons sit there, sampled above at 3 and 15
  // pixels from the right.
  for (int32_t x = shownRect.left; x < shownRect.right - 24; ++x) {
    for (int32_t y = shownRect.top; y < shownRect.bottom; ++y) ink += Pixel(x, y) == kWhite;
  }
  EXPECT_GT(ink, 20) << "the text is drawn";
}

TEST_F(MessagePopupTest, ClickOnTheCloseButtonEndsTheWait) {
  ButtonPictures();
  // With a minute's delay, a return within five seconds can only be due to the click.
  gPrefs.words[PREF_MESSAGE_DELAY] = 60000;
  gPumpStep = [&](int32_t call) {
    if (call != 1) return;
    int32_t x = 0, y = 0;
    // A failed ASSERT leaves just this lambda, not the test: no click would follow and the popup
    // would wait out its delay.
    ASSERT_TRUE(FindRowPoint(EXIT_BUTTON_VALUE, &x, &y));
    Click(x, y);
  };
  const uint32_t start = PlatformMilliseconds();
  ShowMessagePopup(u"%s", u"Close me");
  EXPECT_LT(PlatformMilliseconds() - start, 5000u);
  EXPECT_FALSE(PopupShown());
  EXPECT_LE(gPumpCalls, 5);
}

TEST_F(MessagePopupTest, KeepButtonHoldsThePopupUntilAKeyIsPressed) {
  ButtonPictures();
  // A delay that a loaded machine's first frame cannot outlive, and a key
  // pressed well after it.
  gPrefs.words[PREF_MESSAGE_DELAY] = 1000;
  uint32_t endBefore = 0;
  uint32_t endAfter = 0;
  int32_t keyAt = 0;
  const uint32_t start = PlatformMilliseconds();
  gPumpStep = [&](int32_t call) {
    if (call == 1) {
      int32_t x = 0, y = 0;
      // 1 is the row value of the keep button.
      ASSERT_TRUE(FindRowPoint(1, &x, &y));
      // Read before the click, so that the value at the second pump call shows exactly what the
      // click added.
      endBefore = gPopupEndTime;
      Click(x, y);
    }
    if (call == 2) endAfter = gPopupEndTime;
    // keyAt doubles as a flag that the key was sent, so it is typed once. At 1300 ms the original
    // 1000 ms delay has passed, and the hook still running then shows that the popup was held.
    if (keyAt == 0 && PlatformMilliseconds() - start > 1300) {
      keyAt = call;
      TypeKey('A', u"a");
    }
  };
  ShowMessagePopup(u"Kept");
  // The button extends the existing end time instead of counting from the moment of the click;
  // otherwise the difference would vary with how long the first frame took.
  EXPECT_EQ(endAfter - endBefore, KEEP_OPEN_MS);
  EXPECT_GT(keyAt, 0);
  EXPECT_GE(PlatformMilliseconds() - start, 1300u) << "outlived its delay";
  EXPECT_FALSE(PopupShown());
}

TEST_F(MessagePopupTest, ZeroDelayShowsNothingButTheLoggedVariantStillRecords) {
  // Static so that the hook below can reach it without a capture; cleared because a static keeps
  // its text if the test is repeated in one process.
  static std::u16string recorded;
  recorded.clear();
  gUiHooks.RecordReplayText = [](const char16_t* t) { recorded = t; };
  gPrefs.words[PREF_MESSAGE_DELAY] = 0;
  // A zero delay skips the wait entirely, yet the text is still formatted into gPopupText.
  ShowMessagePopup(u"Not shown %d", 1);
  EXPECT_EQ(gPumpCalls, 0);
  EXPECT_EQ(std::u16string(gPopupText), u"Not shown 1");
  ShowMessagePopupLogged(u"Logged %s", u"move");
  EXPECT_EQ(recorded, u"Logged move");
  EXPECT_EQ(gPumpCalls, 0);

  // The computer's messages use their own delay, 0 by default.
  gPrefs.words[PREF_MESSAGE_DELAY] = 5000;
  // The ordinary delay is now 5000, so a pump call here would reveal that the wrong preference was
  // used.
  ShowAiMessagePopup(u"AI %d", 7);
  EXPECT_EQ(gPumpCalls, 0);
  EXPECT_EQ(std::u16string(gPopupText), u"AI 7");
}

// --- yes / no ---

class YesNoTest : public MessagePopupTest {};

TEST_F(YesNoTest, AnsweredByKeyAndByMouseInBothLayouts) {
  struct Case {
    const char* name;
    bool picture;
    bool mouse;
    uint32_t key;
    const char16_t* text;
    int32_t rowValue;
    uint32_t answer;
  } cases[] = {
      {"y key, plain", false, false, 'Y', u"y", 0, 1},
      {"n key, plain", false, false, 'N', u"n", 0, 0},
      {"mouse yes, plain", false, true, 0, nullptr, YES_NO_YES, 1},
      {"mouse no, plain", false, true, 0, nullptr, YES_NO_NO, 0},
      {"y key, picture", true, false, 'Y', u"y", 0, 1},
      {"mouse yes, picture", true, true, 0, nullptr, YES_NO_YES, 1},
      {"mouse no, picture", true, true, 0, nullptr, YES_NO_NO, 0},
  };
  FrameArt();
  for (const Case& c : cases) {
    // Starting from 0, the value ends above 0 only when this case found the picture, so no layout
    // carries over from the case before.
    gYesNoPicture = 0;
    if (c.picture) {
      WriteSolid("gui/yes-no.tga", 0xFF6080A0u, 680, 300);
    } else {
      // Removing a file that does not exist is no error, which matters for the first cases, where
      // it was never written.
      std::filesystem::remove(root_ / "dat" / "art" / "gui" / "yes-no.tga");
    }
    // Restarting the count makes the hook act again on the first pump call of this question and
    // keeps the limit of 10 per case.
    gPumpCalls = 0;
    gPumpStep = [&](int32_t call) {
      if (call != 1) return;
      if (c.mouse) {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(FindRowPoint(c.rowValue, &x, &y)) << c.name;
        Click(x, y);
      } else {
        TypeKey(c.key, c.text);
      }
      if (c.picture && c.rowValue == YES_NO_YES) SaveScreenshot("yes_no_picture");
      if (!c.picture && c.rowValue == YES_NO_YES) SaveScreenshot("yes_no_plain");
    };
    EXPECT_EQ(AskYesNo(u"Exit this phase %d?", 3), c.answer) << c.name;
    EXPECT_EQ(std::u16string(gYesNoQuestion), u"Exit this phase 3?") << c.name;
    EXPECT_EQ(GetScreenLayerById(SCREEN_YES_NO), 0) << c.name;
    EXPECT_LE(gPumpCalls, 10) << c.name;
    EXPECT_EQ(gLastPumpCode, PUMP_CODE_YES_NO);
    EXPECT_EQ(gYesNoPicture > 0, c.picture) << c.name;
  }
}

// The generated picture frames YES and NO in boxes; each box answers
// wherever it is clicked, and the two never overlap.
TEST_F(YesNoTest, TheGeneratedPictureAnswersAnywhereInItsBoxes) {
  FrameArt();
  CopyGeneratedArt({"yes-no.tga"});
  // Offsets of 31 and 13 stay three pixels inside a 68 x 32 box. The box about 280 spans 246 to
  // 314 and the one about 360 spans 326 to 394, so the nearest test points are still on different
  // answers.
  struct Case {
    int32_t centreX;  // of the box, in the picture
    int32_t dx, dy;   // from the box's centre
    uint32_t answer;
  } cases[] = {
      {280, 0, 0, 1},   {280, -31, -13, 1}, {280, 31, 13, 1}, {280, -31, 13, 1},
      {360, 0, 0, 0},   {360, 31, -13, 0},  {360, -31, 13, 0},
  };
  bool shot = false;
  for (const Case& c : cases) {
    gYesNoPicture = 0;
    gPumpCalls = 0;
    gPumpStep = [&](int32_t call) {
      if (call != 1) return;
      Rect rect{};
      ComputeYesNoRect(&rect);
      // The width tells the generated picture from the plain layout, whose rows would make the
      // fixed offsets below meaningless.
      ASSERT_EQ(rect.right - rect.left, 680) << "the generated picture";
      const ListRow* yes = RowOf(&gYesNoList, YES_NO_YES);
      const ListRow* no = RowOf(&gYesNoList, YES_NO_NO);
      ASSERT_NE(yes, nullptr);
      ASSERT_NE(no, nullptr);
      EXPECT_LE(yes->content.right, no->content.left) << "the answers do not overlap";
      if (!shot) {
        SaveScreenshot("yes_no_generated_picture");
        shot = true;
      }
      // Both boxes are centred 235 pixels below the picture's top. For centre 280 with offsets -31
      // and -13, the click lands at left + 249, top + 222.
      const int32_t x = rect.left + c.centreX + c.dx, y = rect.top + 235 + c.dy;
      Click(x, y);
    };
    EXPECT_EQ(AskYesNo(u"Exit the game and go to the main menu?"), c.answer) << c.centreX << " " << c.dx << " " << c.dy;
    EXPECT_EQ(GetScreenLayerById(SCREEN_YES_NO), 0);
  }
}

// YES and NO are drawn in the middle of their boxes in the generated
// picture: the dark text pixels inside each box are centred on it.
TEST_F(YesNoTest, TheAnswersAreCentredInTheirBoxes) {
  FrameArt();
  CopyGeneratedArt({"yes-no.tga"});
  gYesNoPicture = 0;
  struct Ink {
    // Inverted limits mean no ink found: if no dark pixel turns up, left stays above right and the
    // ASSERT_LE after the question fails before a centre is computed.
    int32_t left = INT_MAX, right = INT_MIN;
  } ink[2];
  Rect rect{};
  gPumpStep = [&](int32_t call) {
    if (call != 1) return;
    SaveScreenshot("yes_no_answers_centred");
    ComputeYesNoRect(&rect);
    std::vector<uint32_t> px(static_cast<size_t>(kUiWidth * kUiHeight));
    // The pitch is in bytes, four per pixel, while the lookup below indexes whole pixels.
    ASSERT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), kUiWidth * 4));
    const int32_t centres[2] = {280, 360};
    for (int k = 0; k < 2; ++k) {
      // Inside the box's border (68 x 32 about (centre, 235)).
      for (int32_t y = rect.top + 235 - 14; y <= rect.top + 235 + 14; ++y) {
        // 32 of the 34 pixels on either side of the centre are scanned, so a dark border is not
        // mistaken for text.
        for (int32_t x = rect.left + centres[k] - 32; x <= rect.left + centres[k] + 32; ++x) {
          const uint32_t c = px[static_cast<size_t>(y * kUiWidth + x)];
          const bool dark = ((c >> 16) & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40;
          if (!dark) continue;
          ink[k].left = std::min(ink[k].left, x);
          ink[k].right = std::max(ink[k].right, x);
        }
      }
    }
    // Nothing answers this question, so the hook must hide it or AskYesNo would go on waiting.
    SetScreenLayerById(SCREEN_YES_NO, 0);
  };
  AskYesNo(u"Exit the game and go to the main menu?");
  const int32_t centres[2] = {280, 360};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "YES" : "NO");
    ASSERT_LE(ink[k].left, ink[k].right) << "the answer is drawn inside its box";
    // Within the glyphs' own side bearings.
    EXPECT_NEAR((ink[k].left + ink[k].right) / 2.0, rect.left + centres[k], 3.0);
  }
}

TEST_F(YesNoTest, ClosingTheQuestionAnotherWayAnswersNo) {
  // The layer is hidden on the second pump call with no key or click, so the wait has to notice
  // the missing layer by itself and report 0.
  gPumpStep = [](int32_t call) {
    if (call == 2) SetScreenLayerById(SCREEN_YES_NO, 0);
  };
  EXPECT_EQ(AskYesNo(u"Exit the game?"), 0u);
}

TEST_F(YesNoTest, OpportunityFireListsTheThreatsInOneOrTwoColumns) {
  WriteSolid("gui/yes-no.tga", 0xFF6080A0u, 680, 300);
  gYesNoMode = 1;
  gYesNoQuestion[0] = 0;
  for (uint32_t i = 0; i < 10; ++i) {
    gOpFireThreats.units[i] = 100 + i;
    gUnits[100 + i] = UnitRecord{};
    gUnits[100 + i].type = 5;
    gUnits[100 + i].area = 5;
  }
  WideCopyN(gAreas[5].name, 66, u"Kursk");
  // Equal first and last positions mean a single column. Seven threats start at x = 190 and end in
  // a second column at 370; three stay in one column at 280.
  struct Case {
    uint32_t count;
    int32_t firstX;
    int32_t lastX;
  } cases[] = {{7, 150 + 40, 330 + 40}, {3, 240 + 40, 240 + 40}};
  for (const Case& c : cases) {
    // Ten units are filled in, but the count alone decides how many are listed.
    gOpFireThreats.count = c.count;
    ShowScreen(SCREEN_YES_NO);
    // The area-name rows follow the question and the warning text.
    std::vector<int32_t> xs;
    for (int32_t r = 0; r < gYesNoList.rowsUsed; ++r) {
      const ListRow* row = GetListRow(&gYesNoList, r);
      // Value 0 excludes the answer rows, and the height range excludes the question above and
      // whatever lies below. The size check that follows would catch a stray row.
      if (row->value == 0 && row->posY > 60 && row->posY < 200 && row->cellCount == 1 && row->cells[0].text != nullptr) {
        xs.push_back(row->posX);
      }
    }
    ASSERT_EQ(xs.size(), c.count) << c.count;
    EXPECT_EQ(xs.front(), c.firstX);
    EXPECT_EQ(xs.back(), c.lastX);
    SetScreenLayerById(SCREEN_YES_NO, 0);
  }
  // These records are globals that outlive the test, so they are emptied for whichever test runs
  // next.
  gOpFireThreats = OpFireThreats{};
  gAreas[5].name[0] = 0;
  for (uint32_t i = 0; i < 10; ++i) gUnits[100 + i] = UnitRecord{};
}

// --- prompts ---

TEST_F(MessagePopupTest, IntegerPromptRefusesANumberTooLongFor32Bits) {
  // 99999999999 cut to 32 bits would be 1215752191, so the expected 0 proves a refusal and not a
  // wrapped number. The lowest 32-bit value is still accepted.
  struct Case {
    const char16_t* typed;
    int32_t value;
  } cases[] = {
      {u"12345", 12345},
      {u"99999999999", 0},
      {u"4294967296", 0},
      {u"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) {
    // The answer and the Return key are queued in advance, since the prompt blocks until it has
    // been answered.
    ASSERT_TRUE(PlatformInjectText(c.typed));
    TypeKey(VK_RETURN, nullptr);
    EXPECT_EQ(PromptForInteger(u"How many %s?", u"units"), c.value) << std::string(c.typed, c.typed + 11).c_str();
    EXPECT_EQ(GetScreenLayerById(SCREEN_TEXT_INPUT), 0);
    EXPECT_EQ(std::u16string(gTextEntryDialog.prompt), u"How many units?");
  }
}

TEST(PromptParsing, IntegerAnswersAreRangeChecked) {
  // A refused answer and a typed 0 look the same to the caller. Surrounding blanks and a sign are
  // accepted, but one trailing letter rejects the whole text: 12abc gives 0, not 12.
  struct Case {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u"0", 0},          {u"  42 ", 42},      {u"+7", 7},           {u"-15", -15},
      {u"2147483647", INT32_MAX}, {u"2147483648", 0}, {u"-2147483649", 0}, {u"123456789012345678901234567890", 0},
      {u"12abc", 0},      {u"abc", 0},         {u"", 0},             {u"-", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerAnswer(c.text), c.value);
}

TEST(PromptParsing, HexAnswersAreReadFromTheEnd) {
  // Trailing blanks are skipped, then digits are taken backwards up to the first character that is
  // not hexadecimal. So "12 34" gives 34 and "0x1f" stops at the x. Of nine digits the last eight
  // remain, and no digits give 0.
  struct Case {
    const char16_t* text;
    uint32_t value;
  } cases[] = {
      {u"ff00ff00", 0xff00ff00u}, {u"FF00FF00", 0xff00ff00u}, {u"12 34", 0x34u}, {u"0x1f", 0x1fu},
      {u"abc  ", 0xabcu},         {u"", 0u},                  {u"zz", 0u},       {u"123456789", 0x23456789u},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHexAnswer(c.text), c.value);
}

}  // namespace

namespace {

class EndOfProductionTest : public MessagePopupTest {
 protected:
  // Undoes what the test changed in the shared state before the base class does its own clean-up.
  void TearDown() override {
    for (uint32_t a : {3u, 4u}) gAreas[a] = AreaRecord{};
    gAreaCount = savedAreaCount_;
    gCurrentPlayer = 0;
    gYesNoMode = 0;
    MessagePopupTest::TearDown();
  }
  // The text of the row centred about y = 290 (the warning row), or "".
  std::u16string Warning() {
    // Returns the first single-cell text row in the band; the empty string stands for no warning
    // and can be compared directly with the table.
    for (int32_t r = 0; r < gYesNoList.rowsUsed; ++r) {
      const ListRow* row = GetListRow(&gYesNoList, r);
      if (row->posY > 270 && row->posY < 300 && row->cellCount == 1 && row->cells[0].text != nullptr) {
        return row->cells[0].text;
      }
    }
    return u"";
  }
  // Initialised when the fixture is constructed, which GoogleTest does anew for each test before
  // its body runs, so it holds the count from before the change.
  uint32_t savedAreaCount_ = gAreaCount;
};

TEST_F(EndOfProductionTest, OneWarningForUnspentProductionElseForResearch) {
  WriteSolid("gui/yes-no.tga", 0xFF6080A0u, 680, 300);
  gYesNoMode = 2;
  gYesNoQuestion[0] = 0;
  // Areas 3 and 4, used below, lie under this count.
  gAreaCount = 5;
  gCurrentPlayer = 2;
  WideCopyN(gAreas[3].name, 66, u"Osaka");
  WideCopyN(gAreas[4].name, 66, u"Kobe");
  // Static so that the capture-free hook can read it; each case stores its own value before the
  // screen is shown.
  static int32_t research = 0;
  gUiHooks.ResearchPointsHeld = [](uint32_t) { return research; };
  // The economy's counts of what is left, read from the areas' fields (the
  // production screen's tests check the economy's own).
  gUiHooks.ResourcePointsLeft = [](uint32_t area, uint32_t) {
    // Both sides are cast first so that the subtraction is signed and cannot wrap round when more
    // is used than held.
    return static_cast<int32_t>(gAreas[area].resourceUnits) - static_cast<int32_t>(gAreas[area].resourcePointsUsed);
  };
  gUiHooks.FactoryPointsLeft = [](uint32_t area, uint32_t) {
    return static_cast<int32_t>(gAreas[area].factoryPoints) - static_cast<int32_t>(gAreas[area].factoryPointsUsed);
  };
  // An area's usable points are the smaller of its resources and factories. In the first case
  // Osaka has min(5, 3) = 3 and Kobe min(6, 6) = 6, so Kobe is named and the research is not
  // mentioned. In the second both minima are 0, as one area's surplus does not help the other, and
  // the research warning appears, in the singular for 1. In the third Osaka belongs to player 1
  // while player 2 is current.
  struct Case {
    const char* name;
    uint32_t owner3, resources3, factories3, owner4, resources4, factories4;
    int32_t research;
    const char16_t* warning;
  } cases[] = {
      {"the area with most usable points", 2, 5, 3, 2, 6, 6, 4, u"Warning: 6 unused production points in Kobe"},
      {"both needed in one area", 2, 5, 0, 2, 0, 7, 1, u"Warning: 1 unused research point will be lost"},
      {"another player's area does not count", 1, 5, 5, 2, 0, 0, 3, u"Warning: 3 unused research points will be lost"},
      {"nothing left", 2, 0, 0, 2, 0, 0, 0, u""},
  };
  for (const Case& c : cases) {
    gAreas[3].owner = c.owner3;
    gAreas[3].resourceUnits = c.resources3;
    gAreas[3].factoryPoints = c.factories3;
    gAreas[4].owner = c.owner4;
    gAreas[4].resourceUnits = c.resources4;
    gAreas[4].factoryPoints = c.factories4;
    research = c.research;
    ShowScreen(SCREEN_YES_NO);
    EXPECT_EQ(Warning(), c.warning) << c.name;
    SetScreenLayerById(SCREEN_YES_NO, 0);
  }
}

}  // namespace
