/*
 * Checks the picture set and unit picture tables with tiny images written into the test's art
 * folder. Most tests add records, mark them with a type, state, players and nations, and then look
 * them up by player, type, nation and state. A lookup searches the records in the order they were
 * added and keeps a texture it finds in textureCache, so records and preferences have to be in
 * place before the first lookup that depends on them. Functions put into gGameQueries stand in for
 * the running game.
 */
#include "engine/picture_sets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/game_queries.h"
#include "gfx_fixture.h"

namespace {

class PictureTablesTest : public GfxTest {
 protected:
  // The tables and the queries are global, so each test has to put them back or the next would
  // start with its records and its fake game.
  void TearDown() override {
    DestroyPictureTables();
    ResetGameQueries();
    sNato = 0;
    sUnits.clear();
    GfxTest::TearDown();
  }

  // A w x h picture under dat/art: transparent (magenta) except for rows
  // firstRow .. lastRow of the middle column and, when solid, everywhere.
  void WritePicture(const std::string& name, int32_t w, int32_t h, int32_t firstRow, int32_t lastRow,
                    uint32_t colour = kRed) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h), kMagenta);
    // Only the middle column is coloured: 9 wide with rows 3 to 9 sets pixels 31, 40 and so on up
    // to 85, and the rows outside that range stay transparent.
    for (int32_t y = firstRow; y <= lastRow; ++y) px[static_cast<size_t>(y * w + w / 2)] = colour;
    WriteArt(name, test_images::Tga32(px, w, h));
  }

  // A unit picture record for a type and state that serves the players and
  // the nations.
  int32_t AddServing(const std::string& name, int32_t pictureId, int32_t type, int32_t state,
                     std::vector<int32_t> players, std::vector<int32_t> nations = {}) {
    WritePicture(name, 8, 8, 0, 7);
    // Widens byte by byte, which holds for plain ASCII names only.
    std::u16string wide(name.begin(), name.end());
    int32_t r = AddUnitPicture(wide.c_str(), pictureId, 0);
    EXPECT_GT(r, 0);
    // The type, state and nation flags have no setter here and are written straight into the
    // record. Index 0 means that no record was made, so r has to be checked before it is used.
    gUnitPictures.records[r].unitType = type;
    gUnitPictures.records[r].pictureState = static_cast<int16_t>(state);
    for (int32_t p : players) SetUnitPictureFlag(r, p);
    for (int32_t n : nations) gUnitPictures.records[r].nations[n] = 1;
    return r;
  }

  int32_t TextureOf(int32_t record) { return gUnitPictures.records[record].texture; }

  // Static, because the functions below capture nothing and can only reach state that belongs to
  // no object. Being static, both outlive a test, so TearDown resets them.
  static inline int32_t sNato = 0;
  static inline std::map<int32_t, UnitPictureSubject> sUnits;
  void UseFakeGame() {
    // Only the NATO preference is faked, and other words keep their default.
    gGameQueries.PreferenceWord = [](int32_t word) { return word == PREF_NATO_UNIT_ICONS ? sNato : DefaultPreferenceWord(word); };
    gGameQueries.UnitCount = [] { return 20; };
    // A unit missing from the map gives false and leaves out untouched, as for a unit that doesn't
    // exist.
    gGameQueries.DescribeUnit = [](int32_t unit, UnitPictureSubject* out) {
      auto it = sUnits.find(unit);
      if (it == sUnits.end()) return false;
      *out = it->second;
      return true;
    };
  }
};

TEST_F(PictureTablesTest, PictureSetSlots) {
  // A name of 31 characters and its terminator fit, one of 32 does not. Slot 0 is never handed out
  // and stands for failure, yet it is counted, so one set makes a count of 2.
  std::u16string name32(32, u'n');
  std::u16string name31(31, u'n');
  EXPECT_EQ(AddPictureSet(name32.c_str(), 1, 2), 0);
  EXPECT_EQ(AddPictureSet(nullptr, 1, 2), 0);
  EXPECT_EQ(AddPictureSet(name31.c_str(), 10, 20), 1);
  EXPECT_EQ(gPictureSets.count, 2);
  const PictureSet& first = gPictureSets.sets[1];
  EXPECT_EQ(std::u16string(first.name), name31);
  EXPECT_EQ(first.x, 10);
  EXPECT_EQ(first.y, 20);
  EXPECT_EQ(first.tint, 0xFFFFFFFFu);
  EXPECT_EQ(first.ownerArea, 0);

  // Slot 1 without a picture is taken again.
  EXPECT_EQ(AddPictureSet(u"again", 3, 4), 1);
  EXPECT_EQ(std::u16string(gPictureSets.sets[1].name), u"again");
  // Holding a texture takes slot 1 out of reuse, so the next set goes to slot 2.
  gPictureSets.sets[1].textures[0] = RedGreen(2 * (5 * 1 + 100000));
  // These sets have no texture either, and still each gets a new slot from 2 to 249. A bare slot
  // beyond the first is therefore not taken again. On the way the table outgrows its first size.
  for (int32_t expected = 2; expected < 250; ++expected) ASSERT_EQ(AddPictureSet(u"more", 0, 0), expected);
  EXPECT_EQ(gPictureSets.count, 250);
  EXPECT_EQ(gPictureSets.capacity, 300);
  EXPECT_EQ(std::u16string(gPictureSets.sets[1].name), u"again") << "old sets copied when the table grows";
}

TEST_F(PictureTablesTest, ClearingASetFreesItsTextures) {
  ASSERT_EQ(AddPictureSet(u"map.tga", 5, 6), 1);
  PictureSet& set = gPictureSets.sets[1];
  set.textures[0] = RedGreen(200010);
  set.textures[3] = LoadArt("variant.tga", std::vector<uint32_t>(4, kBlue), 2, 2, 200013);
  set.textKey = 10004;
  set.language = 2;
  set.ownerArea = 42;
  // Kept beforehand, because clearing sets the set's own entry to 0. The texture record itself
  // stays in the table, only without a texture, and its id is no longer found.
  int32_t picture = set.textures[0];
  ClearPictureSet(1);
  EXPECT_EQ(set.name[0], u'\0');
  EXPECT_EQ(set.x, 0);
  EXPECT_EQ(set.textKey, 0);
  EXPECT_EQ(set.language, 0);
  EXPECT_EQ(set.ownerArea, 42) << "not the set's to clear";
  for (int32_t t : set.textures) EXPECT_EQ(t, 0);
  EXPECT_EQ(gTextureRecords[picture].texture, nullptr);
  EXPECT_EQ(FindTexture(200010), 0);
  int32_t count = gPictureSets.count;
  ClearPictureSet(5);  // beyond the count: nothing changes
  EXPECT_EQ(gPictureSets.count, count);
  EXPECT_EQ(set.ownerArea, 42);
}

TEST_F(PictureTablesTest, UnitPicturesRecordTheirOpaqueRows) {
  WritePicture("units/inf.tga", 9, 12, 3, 9);
  // The file was written as units/inf.tga, so both the backslash and the capitals have to be
  // resolved to find it.
  int32_t r = AddUnitPicture(u"Units\\INF.tga", 700, 17);
  ASSERT_EQ(r, 1);
  const UnitPictureRecord& record = gUnitPictures.records[r];
  EXPECT_EQ(record.pictureId, 700);
  EXPECT_EQ(record.extraValue, 17);
  EXPECT_GT(record.texture, 0);
  EXPECT_EQ(FindTexture(700), record.texture);
  EXPECT_EQ(record.firstOpaqueRow, 3);
  EXPECT_EQ(record.lastOpaqueRow, 9);
  EXPECT_GT(gTextureRecords[record.texture].opaqueWidth, 0) << "the opaque box is computed";
  EXPECT_EQ(gUnitPictures.lastAdded, 1);

  // The same id again reuses the loaded texture.
  int32_t again = AddUnitPicture(u"units/inf.tga", 700, 0);
  EXPECT_EQ(again, 2);
  EXPECT_EQ(gUnitPictures.records[again].texture, record.texture);

  // A missing image still gets a record, with no texture.
  int32_t missing = AddUnitPicture(u"units/none.tga", 701, 0);
  EXPECT_EQ(missing, 3);
  EXPECT_EQ(gUnitPictures.records[missing].texture, 0);
  EXPECT_EQ(AddUnitPicture(u"", 702, 0), 0);
  EXPECT_EQ(AddUnitPicture(nullptr, 702, 0), 0);

  SetUnitPictureValue(r, 3, 1234);
  SetUnitPictureFlag(r, 6);
  // A copy is needed, since record refers into the table and would change along with a wrong
  // write.
  const UnitPictureRecord before = record;
  const int32_t count = gUnitPictures.count;
  SetUnitPictureValue(r, 4, 99);   // no such value
  SetUnitPictureValue(9, 0, 99);   // no such record
  SetUnitPictureFlag(r, 7);        // no such player
  EXPECT_EQ(record.values[3], 1234);
  EXPECT_EQ(record.players[6], 1);
  for (int32_t i = 0; i < UNIT_PICTURE_VALUES; ++i) EXPECT_EQ(record.values[i], before.values[i]);
  for (int32_t p = 0; p < UNIT_PICTURE_PLAYERS; ++p) EXPECT_EQ(record.players[p], before.players[p]);
  EXPECT_EQ(gUnitPictures.count, count);
  // Looks through every record for the 99, in case the write to record 9 landed in one that
  // exists.
  for (int32_t i = 1; i < count; ++i) EXPECT_NE(gUnitPictures.records[i].values[0], 99) << i;
}

TEST_F(PictureTablesTest, LookupsResolvePlayerTypeNationAndState) {
  // Plain and french share a type and a state. Player 1 with nation 3 first meets plain as the
  // default and then takes french for its flag. Player 2 is served by plain alone, so the flag on
  // french doesn't help.
  int32_t plain = AddServing("plain.tga", 801, 5, 0, {1, 2});
  int32_t french = AddServing("french.tga", 802, 5, 0, {1}, {3});
  int32_t armour = AddServing("armour.tga", 803, 8, 0, {1});
  // The first serving record is the default even with the nation's flag; a
  // later one with the flag replaces it.
  int32_t general = AddServing("general.tga", 804, 6, 0, {1}, {4, 5});
  int32_t polish = AddServing("polish.tga", 805, 6, 0, {1}, {4});
  AddServing("polish2.tga", 806, 6, 0, {1}, {4});  // never reached: the search ends at polish
  struct Case {
    int32_t player, type, nation, state;
    int32_t record;  // 0 = none
  } cases[] = {
      {1, 5, 3, 0, french},  // the nation's own picture
      {1, 5, 7, 0, plain},   // no picture of that nation: the first that serves
      {1, 5, 0, 0, plain},
      {2, 5, 3, 0, plain},   // the nation's picture does not serve player 2
      {3, 5, 0, 0, 0},
      {1, 8, 0, 0, armour},
      {1, 6, 4, 0, polish},   // the first later record with the flag
      {1, 6, 5, 0, general},  // no later record has the flag
      {1, 6, 0, 0, general},
      {1, 9, 0, 0, 0},
      {1, 5, 0, 3, 0},       // no picture for state 3 and no fallback
      {1, 5, 99, 0, 0},      // outside the tables
      {7, 5, 0, 0, 0},
      {1, 5, 0, 14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " type " << c.type << " nation " << c.nation
                                    << " state " << c.state);
    // The two calls answer the same question in different terms, the first with a texture and the
    // second with a record, and must agree. Record 0 stands for none and is compared as texture 0.
    EXPECT_EQ(LookupUnitPicture(c.player, c.type, c.nation, c.state), c.record ? TextureOf(c.record) : 0);
    EXPECT_EQ(UnitPictureIndex(c.player, c.type, c.nation, c.state), c.record);
  }
  // The cache is indexed by player, type, nation and state, in that order.
  EXPECT_EQ(gUnitPictures.textureCache[1][5][3][0], TextureOf(french)) << "cached";
}

TEST_F(PictureTablesTest, AMissingImageIsNeverFound) {
  // The record exists and gets texture 0. The search settles on it as the first that serves and
  // doesn't go on to one with an image, so present stays hidden behind it.
  int32_t missing = AddUnitPicture(u"none.tga", 810, 0);
  gUnitPictures.records[missing].unitType = 5;
  SetUnitPictureFlag(missing, 1);
  int32_t present = AddServing("present.tga", 811, 5, 0, {1});
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 0), 0) << "the first serving record has no texture";
  EXPECT_EQ(gUnitPictures.textureCache[1][5][0][0], 0);
  // A 0 in the cache means not looked up yet, so a failed lookup is searched again each time. That
  // is why this change to the record shows at once, whereas a texture found earlier would have
  // stayed in the cache.
  gUnitPictures.records[missing].players[1] = 0;
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 0), present) << "not cached, so looked up again";

  // A name that leaves the art folder loads nothing, even when the file is
  // there, but still takes its record.
  int32_t outside = AddUnitPicture(u"../art/present.tga", 812, 0);
  EXPECT_EQ(outside, present + 1);
  EXPECT_EQ(TextureOf(outside), 0);
}

TEST_F(PictureTablesTest, MovingAndLoadedStatesFallBack) {
  int32_t plain = AddServing("plain.tga", 821, 5, 0, {1});
  int32_t loaded = AddServing("loaded.tga", 822, 5, 2, {1});
  // State 4 falls back to state 0, and state 5 to state 2. lastState holds the state that was used
  // in the end, not the one asked for.
  EXPECT_EQ(LookupUnitPicture(1, 5, 0, 4), TextureOf(plain)) << "moving without a moving picture";
  EXPECT_EQ(gUnitPictures.lastState, 0);
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 4), plain);
  EXPECT_EQ(LookupUnitPicture(1, 5, 0, 5), TextureOf(loaded));
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 5), loaded);
  int32_t moving = AddServing("moving.tga", 823, 6, 4, {1});
  EXPECT_EQ(LookupUnitPicture(1, 6, 0, 4), TextureOf(moving));
  // The fallback runs one way only: a moving picture doesn't serve for a unit at rest.
  EXPECT_EQ(LookupUnitPicture(1, 6, 0, 0), 0);
}

TEST_F(PictureTablesTest, NatoIconsAreLookedUpFirst) {
  UseFakeGame();
  sNato = 1;
  int32_t plain = AddServing("plain.tga", 831, 5, 0, {1});
  int32_t nato = AddServing("nato.tga", 832, 5, 4, {1});
  int32_t natoLoaded = AddServing("natoloaded.tga", 833, 5, 5, {1});
  int32_t seven = AddServing("seven.tga", 834, 5, 7, {1});
  // With the preference on, each state is first turned into one of two: 0, 1 and 7 look for state
  // 4, while 3 and 12 look for state 5. For state 7 the NATO picture wins even though the type has
  // a picture of its own for that state.
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 0), nato);
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 1), nato);
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 3), natoLoaded);
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 12), natoLoaded);
  EXPECT_EQ(UnitPictureIndex(1, 5, 0, 7), nato);
  // Without NATO pictures of a type, its own state.
  int32_t tank = AddServing("tank.tga", 835, 8, 7, {1});
  EXPECT_EQ(UnitPictureIndex(1, 8, 0, 7), tank);
  (void)plain;
  (void)seven;
}

TEST_F(PictureTablesTest, PictureNationAndVariantsComeFromTheGame) {
  gGameQueries.PictureNation = [](int32_t player, int32_t nation) { return player == 4 ? 10 : nation; };
  // Both answers are applied before the search: player 4 with nation 37 and state 0 is looked up
  // as nation 10 and state 1.
  gGameQueries.UnitImageVariant = [](int32_t, int32_t, int32_t state) { return state == 0 ? 1 : state; };
  int32_t british = AddServing("british.tga", 841, 5, 1, {4}, {10});
  AddServing("other.tga", 842, 5, 1, {4});
  // british is also the first record that serves player 4, so the record alone doesn't prove the
  // change of nation. lastNation does.
  EXPECT_EQ(UnitPictureIndex(4, 5, 37, 0), british);
  EXPECT_EQ(gUnitPictures.lastNation, 10);
  EXPECT_EQ(gUnitPictures.lastState, 1);
}

TEST_F(PictureTablesTest, UnitsShowTheirOwnersPictureAndALoadedTransportTheNextState) {
  UseFakeGame();
  int32_t fleet = AddServing("fleet.tga", 851, UNIT_TYPE_TRANSPORT_FLEET, 2, {4});
  int32_t fleetLoaded = AddServing("fleetloaded.tga", 852, UNIT_TYPE_TRANSPORT_FLEET, 3, {4});
  int32_t infantry = AddServing("inf.tga", 853, 5, 2, {4}, {10});
  // Owner, type, nation and whether it carries cargo. Units 3 and 4 differ in the cargo alone, so
  // the step from state 2 to 3 can come from nothing else.
  sUnits[3] = UnitPictureSubject{4, UNIT_TYPE_TRANSPORT_FLEET, 10, false};
  sUnits[4] = UnitPictureSubject{4, UNIT_TYPE_TRANSPORT_FLEET, 10, true};
  sUnits[5] = UnitPictureSubject{4, 5, 10, true};
  EXPECT_EQ(UnitRecordPictureIndex(3, 2), fleet);
  EXPECT_EQ(LookupUnitRecordPicture(3, 2), TextureOf(fleet));
  EXPECT_EQ(UnitRecordPictureIndex(4, 2), fleetLoaded);
  EXPECT_EQ(LookupUnitRecordPicture(4, 2), TextureOf(fleetLoaded));
  EXPECT_EQ(UnitRecordPictureIndex(5, 2), infantry) << "only transport fleets show their cargo";
  // Unit 4 is loaded, but state 4 isn't raised to 5. It falls back to state 0, for which the fleet
  // has no picture.
  EXPECT_EQ(LookupUnitRecordPicture(4, 4), 0) << "moving has no next state";
  // Unit 6 is within the count of 20 but unknown to DescribeUnit, 20 is the first number past the
  // count, and -1 lies below the range.
  for (int32_t unit : {0, 6, 20, -1}) {
    EXPECT_EQ(LookupUnitRecordPicture(unit, 2), 0) << unit;
    EXPECT_EQ(UnitRecordPictureIndex(unit, 2), 0) << unit;
  }
}

}  // namespace
