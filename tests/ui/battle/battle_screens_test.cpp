// The battle's screens on a fixture battle in the small 1939 game (Germany
// against the Western Allies in London): the battle information screen and
// the combat report show its events, the combat animation plays it to its
// end through the installed hook, and a battle record damaged in a save or
// by a peer is shown without indexing a picture table.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/animations.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "platform/clock.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/startup/game_data.h"
#include "rules/combat/battle_display.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_hooks.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/battle/battle_info.h"
#include "ui/battle/battle_summary.h"
#include "ui/battle/combat_animation.h"
#include "ui/battle/combat_report.h"

namespace {

// Builds a small battle by hand and runs the battle screens on it. The information screen, the
// report and the formatters are driven by the global record gBattle, which SetUp fills with four
// shots. The layout, the animation and the hot spot editor also need the BattleObject from
// MakeBattle, whose combatants LayoutBattleDisplay turns into the chips of gBattleLayout. Much of
// this state is global, so tests change it freely and TearDown closes the screens and puts back
// the clock, widgets and backdrops before the base fixture goes.
constexpr uint32_t kLondon = 4;

// Returns the text the help lookup wrote into its first buffer, or an empty string when there is
// no help for the value, so a failed lookup shows up as a missing phrase.
std::u16string HelpOf(int32_t screen, int32_t value) {
  char16_t text[HELP_TEXT_CHARACTERS] = {}, second[HELP_TEXT_CHARACTERS] = {};
  const char16_t* found = FindHelpText(FindScreen(screen), value, text, second);
  return found != nullptr ? std::u16string(text) : std::u16string();
}

bool Contains(const std::u16string& text, const std::u16string& part) { return text.find(part) != std::u16string::npos; }

// The buffer is not cleared first, so a formatter must write a terminated text even for an event
// that does not exist, as the test with event 300 requires.
std::u16string Block(void (*format)(int32_t, char16_t*), int32_t event) {
  char16_t out[BATTLE_INFO_CHARS];
  format(event, out);
  return out;
}

class BattleScreensTest : public EconomyScreenTest {
 protected:
  // The base fixture comes first because CopyCombatArt needs its root_. The record is zeroed
  // before the shots are added, since Shot appends at eventCount.
  void SetUp() override {
    EconomyScreenTest::SetUp();
    CopyCombatArt();
    std::memset(&gBattle, 0, sizeof gBattle);
    gBattle.area = static_cast<uint16_t>(kLondon);
    gBattle.attacker = PLAYER_GER;
    gBattle.defender = PLAYER_UN;
    gBattle.loser = static_cast<uint16_t>(PLAYER_UN);
    // These tallies, by player and unit type, are set by hand and not derived from the shots
    // below. The list tests count them: one damaged entry and two destroyed ones.
    gBattle.tookPart[PLAYER_GER][UNIT_INFANTRY] = 2;
    gBattle.tookPart[PLAYER_GER][UNIT_ARMOR] = 1;
    gBattle.tookPart[PLAYER_UN][UNIT_INFANTRY] = 2;
    gBattle.damaged[PLAYER_UN][UNIT_INFANTRY] = 1;
    gBattle.destroyed[PLAYER_UN][UNIT_INFANTRY] = 1;
    gBattle.destroyed[PLAYER_GER][UNIT_ARMOR] = 1;
    // German infantry 11 and 12 and armour 13 against British infantry 21, 22.
    Shot(11, 21, UNIT_INFANTRY, UNIT_INFANTRY, PLAYER_GER, PLAYER_UN, 4, 1);
    // This becomes event 1, the shot whose help text the information screen test reads: firer 13
    // and two hits.
    Shot(13, 22, UNIT_ARMOR, UNIT_INFANTRY, PLAYER_GER, PLAYER_UN, 4, 2);
    Shot(21, 13, UNIT_INFANTRY, UNIT_ARMOR, PLAYER_UN, PLAYER_GER, 4, 2);
    Shot(12, 21, UNIT_INFANTRY, UNIT_INFANTRY, PLAYER_GER, PLAYER_UN, 4, 0);
  }

  // The screens are closed and the animations cleared before the battle object and the list
  // widgets go, so nothing still on display refers to them. The base fixture is torn down last.
  void TearDown() override {
    gAnimationClock = savedClock_;
    for (int32_t id : {SCREEN_COMBAT_ANIMATION, SCREEN_ANIMATION_LAYER, SCREEN_COMBAT_REPORT, SCREEN_BATTLE_INFO}) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    ClearAnimations();
    battle_.reset();
    for (ListWidget* w : {&gBattleInfoHeader, &gBattleInfoDamaged, &gBattleInfoDestroyed, &gBattleInfoShots,
                          &gCombatReportList, &gCombatReportDamaged, &gCombatReportDestroyed, &gCombatAnimationList}) {
      DestroyListWidget(w);
    }
    std::memset(gCombatBackdrops, 0, sizeof gCombatBackdrops);
    EconomyScreenTest::TearDown();
  }

  // Looks for the art under the working directory and then under its parent, so the test can run
  // from either place. Copy errors are dropped, so missing pictures are not reported here.
  void CopyCombatArt() {
    namespace fs = std::filesystem;
    fs::path from = fs::current_path() / "dat" / "art" / "combat";
    if (!fs::exists(from)) from = fs::current_path().parent_path() / "dat" / "art" / "combat";
    const fs::path to = root_ / "dat" / "art" / "combat";
    fs::create_directories(to);
    std::error_code ignored;
    fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ignored);
  }

  void Shot(uint16_t firer, uint16_t target, uint16_t firerType, uint16_t targetType, uint16_t firerOwner,
            uint16_t targetOwner, uint16_t attribute, uint16_t hits) {
    // eventCount is both the next slot and the number of shots, so the four calls in SetUp become
    // events 0 to 3 in call order.
    CombatEvent& e = gBattle.events[gBattle.eventCount++];
    e.firer = firer;
    e.target = target;
    e.firerType = firerType;
    e.targetType = targetType;
    e.firerOwner = firerOwner;
    e.targetOwner = targetOwner;
    // The nation follows from the owner: 1 for Germany, 37 for anyone else. The helper therefore
    // suits only the two sides of this battle.
    e.firerNation = firerOwner == PLAYER_GER ? 1 : 37;
    e.targetNation = targetOwner == PLAYER_GER ? 1 : 37;
    e.attribute = attribute;
    // The figures below are fixed so that the help text can be checked by hand: 3 with 4 dice
    // thrown reads as +1, a sum of 13 with a total of 15 as +2. The hits are stored as passed in,
    // not worked out from attack and defence.
    e.attributeValue = 3;
    e.diceThrown = 4;
    e.diceSum = 13;
    e.attackTotal = 15;
    e.targetEvasion = 2;
    e.targetDurability = 3;
    e.defence = 5;
    e.damageLevels = hits;
    e.range = 1;
    for (uint8_t k = 0; k < 4; ++k) e.dice[k] = static_cast<uint8_t>(k + 2);
    e.modifiers[CM_WINTER] = -1;
    e.modifiers[CM_COMBAT_HELP] = 2;
  }

  // A battle object with the fixture's five combatants.
  void MakeBattle() {
    battle_ = std::make_unique<BattleObject>();
    battle_->area = kLondon;
    battle_->battleArea = kLondon;
    battle_->attacker = PLAYER_GER;
    battle_->defender = PLAYER_UN;
    const struct {
      uint32_t unit;
      uint16_t type;
      uint32_t owner;
      uint16_t nation;
    } units[] = {{11, UNIT_INFANTRY, PLAYER_GER, 1},
                 {12, UNIT_INFANTRY, PLAYER_GER, 1},
                 {13, UNIT_ARMOR, PLAYER_GER, 1},
                 {21, UNIT_INFANTRY, PLAYER_UN, 37},
                 {22, UNIT_INFANTRY, PLAYER_UN, 37}};
    // The order matters, because tests address combatants and chips by index: 0 and 1 are German
    // infantry, 2 the armour, 3 and 4 British infantry.
    for (const auto& u : units) {
      Combatant c{};
      c.unit = u.unit;
      c.type = u.type;
      c.owner = u.owner;
      c.nation = u.nation;
      c.unitClass = 2;
      c.target = -1;
      battle_->combatants.push_back(c);
    }
  }

  // The animation clock twenty times as fast: a battle plays within the
  // fixture's limit of frames.
  void FastAnimationClock() {
    savedClock_ = gAnimationClock;
    // Twenty times the real clock, so the 6000 milliseconds the replay test waits after the end
    // pass in 300.
    gAnimationClock = [] { return PlatformMilliseconds() * 20; };
  }

  std::unique_ptr<BattleObject> battle_;
  // Holds the current clock from the start, so TearDown can restore it even after a test that
  // never speeds it up.
  AnimationClock savedClock_ = gAnimationClock;
};

TEST_F(BattleScreensTest, TheBattleInformationScreenShowsEveryShotAndExplainsIt) {
  ShowScreen(SCREEN_BATTLE_INFO);
  RedrawScreens(0, 1);
  SaveScreenshot("battle_info_fixture");
  // One row per shot, valued by its index + 1, after the units that took part.
  for (int32_t i = 0; i < 4; ++i) EXPECT_NE(RowOf(&gBattleInfoShots, BATTLE_INFO_SHOT_VALUE + i), nullptr) << i;
  EXPECT_EQ(RowOf(&gBattleInfoShots, BATTLE_INFO_SHOT_VALUE + 4), nullptr);
  // Damaged: one British entry; destroyed: a German and a British one.
  EXPECT_EQ(GetListRowCount(&gBattleInfoDamaged), 1);
  EXPECT_EQ(GetListRowCount(&gBattleInfoDestroyed), 2);
  // Shot values count from BATTLE_INFO_SHOT_VALUE, so + 1 is event 1, armour 13 firing at infantry
  // 22.
  const std::u16string help = HelpOf(SCREEN_BATTLE_INFO, BATTLE_INFO_SHOT_VALUE + 1);
  EXPECT_TRUE(Contains(help, u"(13, ")) << "the firing unit's id";
  EXPECT_TRUE(Contains(help, u"3 base +1 = 4 dice")) << std::string(help.begin(), help.end());
  EXPECT_TRUE(Contains(help, u"13 base +2 = 15 Attack"));
  EXPECT_TRUE(Contains(help, u"6 base -1 = 5 Defense for 2 hit(s)"));
  EXPECT_TRUE(Contains(help, u"winter -1"));
  EXPECT_TRUE(Contains(help, u"combat help +2"));
  CloseCombatReportButton(0);
}

TEST_F(BattleScreensTest, ModifierBlocksListOnlyTheModifiersThatApplied) {
  CombatEvent& e = gBattle.events[0];
  // Shot gave the event a winter and a combat help modifier; with all of them cleared, only the
  // heading of a block may remain.
  std::memset(e.modifiers, 0, sizeof e.modifiers);
  EXPECT_EQ(Block(FormatEvasionMods, 0), u"-------------- Evasion Mods -------------");
  EXPECT_EQ(Block(FormatFiringDiceMods, 0), u"-------------- Firing Dice Mods -------------");
  // Several cases come in pairs around a limit: AA support prints at 2 but not at -2, and firer
  // experience gives the elite line at 4 but nothing at 3.
  struct Case {
    CombatModifierWord word;
    int32_t value;
    void (*format)(int32_t, char16_t*);
    const char16_t* line;  // null: no line for this value
  } cases[] = {
      {CM_AA_SUPPORT, 2, FormatCombatMods, u"AA support bonus +2"},
      {CM_AA_SUPPORT, -2, FormatCombatMods, nullptr},
      {CM_FIRER_EXPERIENCE_BONUS, 4, FormatCombatMods, u"elite firing unit +4"},
      {CM_FIRER_EXPERIENCE_BONUS, 3, FormatCombatMods, nullptr},
      {CM_TARGET_EXPERIENCE_BONUS, -2, FormatCombatMods, u"veteran target unit -2"},
      {CM_PROMOTION, 2, FormatCombatMods, u"Becomes Elite"},
      {CM_PROMOTION, 1, FormatCombatMods, u"Becomes Veteran"},
      {CM_KAMIKAZE_DICE, 6, FormatFiringDiceMods, u"Kamikaze attack does 6 dice."},
      {CM_TARGET_ARMOR, -1, FormatFiringDiceMods, u"Target armor -1"},
      {CM_BOMBARD_EVASION_ROLL, 3, FormatEvasionMods, u"Bombard Evasion Roll 3"},
  };
  for (const Case& c : cases) {
    std::memset(e.modifiers, 0, sizeof e.modifiers);
    e.modifiers[c.word] = c.value;
    const std::u16string text = Block(c.format, 0);
    // Each modifier line starts with " ~ ", so counting that sign counts the lines and catches an
    // extra one that a search for the expected text would miss.
    const size_t lines = std::count(text.begin(), text.end(), u'~');
    if (c.line == nullptr) {
      EXPECT_EQ(lines, 0u) << c.word << " = " << c.value;
    } else {
      EXPECT_EQ(lines, 1u) << c.word;
      EXPECT_TRUE(Contains(text, std::u16string(u" ~ ") + c.line)) << c.word;
    }
  }
  EXPECT_EQ(Block(FormatCombatMods, 300), u"------------- Combat Mods ---------------") << "no such event";
}

TEST_F(BattleScreensTest, TheCombatReportShowsTheLossesAndItsLineAndStaysUpWhileHovered) {
  // Set before the screen opens; the hover check below expects the closing to move about this many
  // milliseconds ahead.
  gPrefs.words[PREF_COMBAT_REPORT_DELAY] = 5000;
  ShowScreen(SCREEN_COMBAT_REPORT);
  RedrawScreens(0, 1);
  SaveScreenshot("combat_report_fixture");
  EXPECT_EQ(GetListRowCount(&gCombatReportDamaged), 1);
  EXPECT_EQ(GetListRowCount(&gCombatReportDestroyed), 2);
  ListRow* line = RowOf(&gCombatReportList, COMBAT_REPORT_LINE);
  ASSERT_NE(line, nullptr);
  const uint32_t opened = gScreenTimers.combatReportCloseTime;
  KeepCombatReportOpen(0);
  // An hour is 3600000 milliseconds; the limit leaves ten seconds of slack.
  EXPECT_GE(gScreenTimers.combatReportCloseTime - opened, 3590000u) << "kept up for an hour";
  // Brings the closing time back to now. The hour just granted would otherwise satisfy the hover
  // check even if hovering did nothing. The 4900 below is the delay of 5000 less 100 for time that
  // passes in between.
  gScreenTimers.combatReportCloseTime = PlatformMilliseconds();
  HoverCombatReport(FindScreen(SCREEN_COMBAT_REPORT), 0, 0, 0);
  EXPECT_GE(gScreenTimers.combatReportCloseTime - PlatformMilliseconds(), 4900u) << "hovering pushes the closing";
  // The battle-information button switches to the information screen.
  OpenBattleInfoFromReport(0);
  EXPECT_GT(GetScreenLayerById(SCREEN_BATTLE_INFO), 0);

  // The loser and the range choose the line together. A losing player gives a retreat line, with
  // the range in front if there is one; 0 leaves only the range, or nothing. With -1 the range of
  // 2 is not mentioned at all.
  struct Case {
    int16_t retreat;
    uint16_t range;
    const char16_t* line;
  } cases[] = {
      {static_cast<int16_t>(PLAYER_UN), 0, u"Western Allies is forced to retreat from battle."},
      {static_cast<int16_t>(PLAYER_UN), 3, u"Naval range 3. Western Allies is forced to retreat."},
      {0, 2, u"Naval range of 2."},
      {-1, 2, u"Oppfire."},
      {0, 0, u""},
  };
  for (const Case& c : cases) {
    // The field is unsigned, so -1 is stored as 65535 and must still give the "Oppfire." line.
    gBattle.loser = static_cast<uint16_t>(c.retreat);
    gBattle.surfaceRange = c.range;
    char16_t text[256];
    FormatCombatReportLine(text, 256);
    EXPECT_EQ(std::u16string(text), c.line) << c.retreat << " " << c.range;
  }
}

TEST_F(BattleScreensTest, TheBackdropFollowsTerrainSeasonAndShips) {
  // The cases sit on the edges of the rule. Kind 3 gives 4 in months 1 and 2 but 2 in month 3, and
  // kind 4 changes from 4 to 5 at the same point. Ships win over the season, turning kind 3 in
  // month 1 into 7, yet kind 1 with ships stays 1.
  struct Case {
    uint32_t areaKind, month;
    bool ships;
    uint32_t kind;
  } cases[] = {
      {1, 6, true, 1},  {2, 6, false, 2}, {3, 1, false, 4}, {3, 2, false, 4},
      {3, 3, false, 2}, {4, 2, false, 4}, {4, 3, false, 5}, {5, 7, false, 5},
      {3, 1, true, 7},  {2, 6, true, 7},  {6, 6, false, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombatBackdropKind(c.areaKind, c.month, c.ships), c.kind) << c.areaKind << " " << c.month;
  }
}

TEST_F(BattleScreensTest, TheLayoutKeepsToTwoHundredFiftyFiveChipsAndShowsStaticUnitsOnlyInAFactoryStrike) {
  MakeBattle();
  // Fills up with copies of the first German infantry, well past the 255 chips the layout may
  // hold.
  battle_->combatants.resize(300, battle_->combatants[0]);
  Combatant factory = battle_->combatants[3];
  factory.type = UNIT_FACTORY;
  factory.unitClass = 5;
  battle_->combatants.insert(battle_->combatants.begin(), factory);
  // With the factory now in front, the former index 3 has moved to 4, so the supply unit is
  // British as well. It goes in front in turn, and the list then begins supply, factory, German
  // infantry.
  Combatant supply = battle_->combatants[4];
  supply.type = UNIT_SUPPLY;
  battle_->combatants.insert(battle_->combatants.begin(), supply);
  SeedTwister(gRandom, 99);
  const MersenneTwister before = gRandom;
  gAttackKind = ATTACK_GENERAL;
  LayoutBattleDisplay();
  EXPECT_EQ(gBattleLayout.chipCount, BATTLE_DISPLAY_CHIPS);
  EXPECT_NE(gBattleLayout.type[0], UNIT_SUPPLY);
  EXPECT_NE(gBattleLayout.type[0], UNIT_FACTORY);
  // Only the factory appears now. The supply unit stands before it in the list and is still left
  // out, so the factory becomes chip 0.
  gAttackKind = ATTACK_FACTORIES;
  LayoutBattleDisplay();
  EXPECT_EQ(gBattleLayout.type[0], UNIT_FACTORY) << "a factory strike shows the factory";
  // Resets the global attack kind without a new layout, so the checks below still see the factory
  // strike. Chip 0 is the British factory, which is why the first German is chip 1.
  gAttackKind = 0;
  // The Germans on the left, facing right; the British on the right.
  EXPECT_EQ(gBattleLayout.side[1], 0u);
  EXPECT_EQ(gBattleLayout.leftPlayer, PLAYER_GER);
  EXPECT_EQ(gBattleLayout.rightPlayer, PLAYER_UN);
  for (int32_t i = 0; i < gBattleLayout.chipCount; ++i) {
    // In whole numbers 1024 * 35 / 100 is 358, so left chips lie from 20 to 377 and right chips
    // from 523 to 880, and the sides cannot overlap.
    const int32_t x = gBattleLayout.position[i].x;
    if (gBattleLayout.side[i] == 0) {
      EXPECT_TRUE(x >= 20 && x < 20 + 1024 * 35 / 100) << x;
    } else {
      EXPECT_TRUE(x <= 880 && x > 880 - 1024 * 35 / 100) << x;
    }
  }
  AnimateBattle();
  // Compares the whole generator state with the copy taken before the first layout, so it covers
  // both layouts and the animation step. A single draw would change later dice of the game.
  EXPECT_EQ(std::memcmp(&before, &gRandom, sizeof before), 0) << "the display draws nothing from the game's dice";
}

TEST_F(BattleScreensTest, TheInstalledAnimationPlaysTheBattleToItsEndAndReplaysOnR) {
  MakeBattle();
  FastAnimationClock();
  SeedTwister(gRandom, 5);
  const MersenneTwister before = gRandom;
  uint32_t firstEnd = 0;
  bool replayed = false, endShot = false;
  // ShowCombatAnimation returns only when its screen closes, so the keys have to come from this
  // step, which runs meanwhile. The first time the battle is 6 seconds past its end it presses R,
  // the second time it takes a picture and presses Escape.
  gPumpStep = [&](int32_t) {
    if (GetScreenLayerById(SCREEN_COMBAT_ANIMATION) == 0 || gCombatAnimationEndTime == 0) return;
    // Signed, so an end that is still ahead gives a negative number and the step waits. After R
    // the replay sets a later end, which brings the value down again.
    const int32_t toEnd = static_cast<int32_t>(gAnimationClock() - gCombatAnimationEndTime);
    if (toEnd < 6000) return;
    if (!replayed) {
      firstEnd = gCombatAnimationEndTime;
      replayed = true;
      TypeKey('R', u"r");
      return;
    }
    if (!endShot) {
      endShot = true;
      RedrawScreens(0, 0);
      SaveScreenshot("combat_animation_fixture_end");
    }
    TypeKey(VK_ESCAPE, nullptr);
  };
  gCombatHooks.ShowCombatAnimation();
  // The step captures local variables by reference, so it must not stay installed after this test
  // returns.
  gPumpStep = nullptr;
  EXPECT_TRUE(replayed);
  EXPECT_TRUE(endShot) << "the battle played to its closing text";
  EXPECT_GT(gCombatAnimationEndTime, firstEnd) << "\"r\" played it again";
  EXPECT_EQ(GetScreenLayerById(SCREEN_COMBAT_ANIMATION), 0);
  EXPECT_EQ(gBattleLayout.chipCount, 5);
  EXPECT_EQ(std::memcmp(&before, &gRandom, sizeof before), 0);
}

TEST_F(BattleScreensTest, ABattleRecordDamagedInASaveOrByAPeerIsShownSafely) {
  // Every field starts out of range, 65535 in the 16-bit ones. The lines below then choose what to
  // probe: a valid attacker beside a defender and an area that do not exist.
  std::memset(&gBattle, 0xFF, sizeof gBattle);
  gBattle.eventCount = 30000;  // held to 255
  gBattle.attacker = PLAYER_GER;
  gBattle.defender = 77;
  gBattle.area = 60000;
  ShowScreen(SCREEN_BATTLE_INFO);
  RedrawScreens(0, 1);
  SaveScreenshot("battle_info_damaged");
  char16_t built[HELP_TEXT_CHARACTERS];
  // The same shot is formatted directly here and through the help lookup below; both must print
  // "none" for the player and the unit type instead of looking up 65535.
  FormatShotHelp(0, built, HELP_TEXT_CHARACTERS - 64);
  EXPECT_TRUE(Contains(built, u"none none")) << std::string(built, built + WideLength(built));
  const std::u16string help = HelpOf(SCREEN_BATTLE_INFO, BATTLE_INFO_SHOT_VALUE);
  EXPECT_TRUE(Contains(help, u"none none")) << "player and unit type out of range: "
                                           << std::string(help.begin(), help.end());
  EXPECT_EQ(SideNation(gBattle, PLAYER_GER), 0u);
  SwitchToScreen(SCREEN_MAP, 0);
  ShowScreen(SCREEN_COMBAT_REPORT);
  RedrawScreens(0, 1);
  SaveScreenshot("combat_report_damaged");
  EXPECT_GT(GetScreenLayerById(SCREEN_COMBAT_REPORT), 0);
  SetScreenLayerById(SCREEN_COMBAT_REPORT, 0);
  // An area out of range has no backdrop: the animation closes at once.
  MakeBattle();
  // This test installs no pump step to press a key, so the call has to return by itself.
  gCombatHooks.ShowCombatAnimation();
  EXPECT_EQ(GetScreenLayerById(SCREEN_COMBAT_ANIMATION), 0);
}

TEST_F(BattleScreensTest, TheHotSpotEditorRecordsTheHitPointAndFourGunsThenStops) {
  MakeBattle();
  LayoutBattleDisplay();
  // Switches the hot spot editor on; a step of -1 means that no chip has been picked yet.
  gPrefs.words[14] = 1;
  gHotSpotStep = -1;
  const BattleDisplayPoint chip = gBattleLayout.position[2];
  // Offsets are measured from the picked chip's position. The button flags are set only around the
  // call, as the click handler takes the button from them.
  auto click = [&](int32_t dx, int32_t dy, bool right = false) {
    gLeftPressed = right ? 0 : 1;
    gRightPressed = right ? 1 : 0;
    ClickCombatAnimation(0, chip.x + dx, chip.y + dy, 0);
    gLeftPressed = gRightPressed = 0;
  };
  click(1, 1);
  EXPECT_EQ(gHotSpotChip, 2);
  EXPECT_EQ(gHotSpotStep, 0);
  // The first click only picked the chip. This one sets the hit point, and its x offset becomes
  // halfWidth 30. The four guns follow, the last at 10 * 4 = 40, which brings the step to 5.
  click(30, 20);
  for (int32_t k = 1; k <= 4; ++k) click(10 * k, 5 * k);
  EXPECT_EQ(gHotSpotStep, 5);
  const BattlePicture& p = gBattlePictures[PLAYER_GER][1][UNIT_ARMOR];
  EXPECT_EQ(p.halfWidth, 30);
  EXPECT_EQ(p.weaponPointCount, 4);
  EXPECT_EQ(p.weaponPoints[3].x, 40);
  click(99, 99);
  EXPECT_EQ(gHotSpotStep, 5) << "a sixth click does nothing";
  EXPECT_EQ(p.weaponPoints[3].x, 40);
  click(0, 0, true);
  EXPECT_EQ(gHotSpotStep, -1) << "a right click starts over";
  gPrefs.words[14] = 0;
  // The editor wrote into the global picture table, so it is emptied for the tests that follow.
  std::memset(gBattlePictures, 0, sizeof gBattlePictures);
}

}  // namespace
