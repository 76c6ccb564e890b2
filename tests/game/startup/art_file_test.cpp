// The art description file, the region pick grid built from its area images
// and the region location file, on small fixtures drawn by the tests.
#include "tests/game/startup_fixture.h"

namespace {

class ArtFile : public StartupTest {
 protected:
  void Parse(const std::string& text, const std::string& name = "ostravoart.txt") {
    WriteDat(name, text);
    ParseArtFile(std::u16string(name.begin(), name.end()).c_str(), nullptr);
  }
};

TEST_F(ArtFile, MapRegionLinesDefineTheAreasAndTheirPlaces) {
  WriteSolidPicture("map/region001.tga", 10, 6);
  WriteSolidPicture("map/region003.tga", 7, 5);
  // Area 42 has no picture; 0 and 500 are outside the ids.
  Parse("map_region,1,100,200\nmap_region,3,5591,10\nmap_region,42,0,0\nmap_region,0,0,0\nmap_region,500,0,0\n");
  EXPECT_EQ(gAreaCount, 4u);
  EXPECT_GT(gAreaImageTextures[1], 0);
  EXPECT_EQ(gAreaImageTextures[2], 0);
  EXPECT_EQ(gAreaImageTextures[42], 0);
  EXPECT_EQ(gAreaImagePositions[1].x, 100);
  EXPECT_EQ(gAreaImagePositions[1].y, 200);
  // Label and port start at the picture's centre, halves rounded down.
  EXPECT_EQ(gRegionLocations[3].labelX, 5591 + 3);
  EXPECT_EQ(gRegionLocations[3].labelY, 12);
  EXPECT_EQ(gRegionLocations[3].portX, 5594);
  EXPECT_EQ(gMapHeight, 206u);
  EXPECT_EQ(FindTexture(1001), gAreaImageTextures[1]);
  EXPECT_TRUE(gFatals.empty());
}

TEST_F(ArtFile, DataNamesFlowFromAnIncludeToTheLinesAfterIt) {
  WriteSolidPicture("map/region002.tga", 4, 4);
  WriteSolidPicture("map/region005.tga", 4, 4);
  WriteDat("inc.txt", "DATA,FIVE,5\nmap_region,TWO,0,0\n");
  // TWO is defined after the INCLUDE: unknown inside the included file (it
  // reads as 0 there); FIVE is known after the INCLUDE line.
  Parse("INCLUDE,inc.txt\nDATA,TWO,2\nmap_region,FIVE,0,0\nmap_region,TWO,8,8\n");
  EXPECT_GT(gAreaImageTextures[5], 0);
  EXPECT_EQ(gAreaImagePositions[2].x, 8);
  EXPECT_EQ(gAreaCount, 6u);
}

TEST_F(ArtFile, IncludesStayInsideTheDataFolderAndDoNotRecurseForever) {
  WriteSolidPicture("map/region007.tga", 4, 4);
  // A file that includes itself, or a chain that comes back to its start,
  // is not read again; a name leaving the data folder is reported and not
  // read.
  WriteDat("self.txt", "INCLUDE,SELF.txt\nmap_region,7,1,1\nINCLUDE,other.txt\n");
  WriteDat("other.txt", "INCLUDE,self.txt\n");
  WriteDat("../outside.txt", "map_region,7,99,99\n");
  Parse("INCLUDE,../outside.txt\nINCLUDE,self.txt\n");
  EXPECT_EQ(gAreaImagePositions[7].x, 1);
  int32_t pictures = 0;
  for (int32_t n = 1; TextureRecordOf(n) != nullptr; ++n) pictures += TextureRecordOf(n)->id == 1007;
  EXPECT_EQ(pictures, 1);
  EXPECT_TRUE(gFatals.empty());
  bool reportedOutside = false;
  for (const std::u16string& line : StartupMessages()) {
    if (line.find(u"outside the data folder") != std::u16string::npos) reportedOutside = true;
  }
  EXPECT_TRUE(reportedOutside);
}

TEST_F(ArtFile, AMissingFileIsFatalAlsoWhenIncluded) {
  ParseArtFile(u"nothere.txt", nullptr);
  ASSERT_EQ(gFatals.size(), 1u);
  EXPECT_NE(gFatals[0].find(u"Error: Fatal can't load "), std::u16string::npos);
  EXPECT_NE(gFatals[0].find(u"nothere.txt"), std::u16string::npos);
  gFatals.clear();
  Parse("INCLUDE,missing.txt\n");
  EXPECT_EQ(gFatals.size(), 1u);
}

TEST_F(ArtFile, LevelsColoursAndNationsTakeOnlyWhatIsInRange) {
  Parse(
      "MAP_ZOOM,1000,2000,3000,4000,5000,6000\n"
      "CHIP_SCALE,10,20\n"
      "PLAYER_COLOR,2,0xFF00ff00,ff0000FF  \n"
      "PLAYER_COLOR,3,ffffffff,ffffffff,1\n"
      "PLAYER_COLOR,7,ffffffff,ffffffff\n"
      "PLAYER_COLOR,1,ffffffff\n"
      "POP_SHOW_NATION,3,49,50,-1\n"
      "STRAT_OFFSET_X,-12,30\n");
  EXPECT_EQ(gZoomLevels[0], 1000);
  EXPECT_EQ(gZoomLevels[3], 4000);
  EXPECT_EQ(gChipScales[1], 20);
  EXPECT_EQ(gChipScales[2], 0);
  EXPECT_EQ(gPlayerColours[2].colours[0], 0xFF00FF00u);
  EXPECT_EQ(gPlayerColours[2].colours[1], 0xFF0000FFu);
  EXPECT_EQ(gPlayerColours[10].colours[0], 0xFFFFFFFFu);
  EXPECT_EQ(gPlayerColours[3].colours[0], 0u);
  EXPECT_EQ(gPlayerColours[1].colours[0], 0u);  // too few fields
  EXPECT_EQ(gShowNationApart[3], 1);
  EXPECT_EQ(gShowNationApart[49], 1);
  EXPECT_EQ(gStratFrameOffsetX[0], -12);
}

TEST_F(ArtFile, FlagPicturesAreCroppedToTheirOpaqueBoxInPlace) {
  // 20 x 10 with an opaque block at columns 5 .. 10, rows 2 .. 6.
  WritePicture("flag.tga", 20, 10, 0xFF112233u, [](int x, int y) { return x >= 5 && x <= 10 && y >= 2 && y <= 6; });
  Parse("MAP_ART_FLAG,0,flag.tga,100,50,50\nMAP_PLAYER_ART,2,flag.tga\n");
  ASSERT_EQ(gPictureSets.count, 2);
  const PictureSet& set = gPictureSets.sets[1];
  EXPECT_EQ(set.x, 105);
  EXPECT_EQ(set.y, 52);
  const TextureRecord* record = TextureRecordOf(set.textures[0]);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->parent, 0);
  EXPECT_LT(record->width, 20);
  EXPECT_EQ(set.tint, (127u << 24) | 0x00FFFFFFu);
  EXPECT_GT(set.textures[2], 0);
}

TEST_F(ArtFile, PlayerArtBeforeAnyMapPictureOfTheFileDoesNothing) {
  WriteSolidPicture("p.tga", 4, 4);
  Parse("MAP_PLAYER_ART,1,p.tga\nMAP_ART,p.tga,1,2,33,1005\n");
  ASSERT_EQ(gPictureSets.count, 2);
  EXPECT_EQ(gPictureSets.sets[1].textures[1], 0);
  EXPECT_GT(gPictureSets.sets[1].textures[0], 0);
  EXPECT_EQ(gPictureSets.sets[1].ownerArea, 33);
  EXPECT_EQ(gPictureSets.sets[1].showCondition, 1005);
}

TEST_F(ArtFile, LanguageMapTextsLoadByLanguageAndOncePerKey) {
  WriteSolidPicture("MapTextEnglish7.tga", 4, 4);
  WriteSolidPicture("maptextenglish7b.tga", 4, 4);
  WriteSolidPicture("every.tga", 4, 4);
  WriteSolidPicture("lang2.tga", 4, 4);
  Parse(
      "MAP_ART_LANG,-1,every.tga,9,9,100\n"
      "MAP_ART_LANG,-1,every.tga,9,9,100\n"             // same position, every language: once
      "MAP_ART_LANG,0,MapTextEnglish7.tga,1,1,100\n"
      "MAP_ART_LANG,0,maptextenglish7b.tga,2,2,100\n"   // same key 10007: not loaded again
      "MAP_ART_LANG,2,lang2.tga,5,5,100\n");            // language 2 only
  int named = 0;
  for (int i = 1; i < gPictureSets.count; ++i) {
    if (gPictureSets.sets[i].name[0] != 0) ++named;
  }
  EXPECT_EQ(named, 2);
  EXPECT_EQ(gPictureSets.sets[1].language, -1);
  EXPECT_EQ(gPictureSets.sets[2].textKey, 10007);
  EXPECT_EQ(gPictureSets.sets[2].language, 0);
}

TEST_F(ArtFile, ReloadModeTakesOnlyFontsAndLanguageTexts) {
  WriteSolidPicture("map/region001.tga", 4, 4);
  WriteSolidPicture("every.tga", 4, 4);
  WriteDat("inc.txt", "MAP_ZOOM,9\n");
  gArtReloadMode = 1;
  Parse("INCLUDE,inc.txt\nmap_region,1,0,0\nMAP_ZOOM,5\nMAP_ART_LANG,-1,every.tga,3,3,100\n");
  gArtReloadMode = 0;
  EXPECT_EQ(gAreaCount, 0u);
  EXPECT_EQ(gZoomLevels[0], 0);
  EXPECT_EQ(gPictureSets.count, 2);
}

TEST_F(ArtFile, ACancelledStartUpStopsTheParse) {
  WriteSolidPicture("map/region001.tga", 4, 4);
  WriteSolidPicture("map/region002.tga", 4, 4);
  gLoadProgressHooks.Running = [] { return gAreaCount < 2; };
  Parse("map_region,1,0,0\nmap_region,2,0,0\n");
  EXPECT_EQ(gAreaCount, 2u);
  EXPECT_EQ(gAreaImageTextures[2], 0);
}

TEST_F(ArtFile, UnitPicturesTakeTheirNationsValuesAndPlayers) {
  WriteSolidPicture("inf.tga", 6, 4);
  Parse("ICON_ART,inf.tga,2,2,5000,5,7,3,1,60,11,22,33,1,3\nPOPUP_UNIT_ART,inf.tga,1,1,5001,23,4\n");
  ASSERT_GE(gUnitPictures.count, 2);
  const UnitPictureRecord& r = gUnitPictures.records[1];
  EXPECT_EQ(r.unitType, 5);
  EXPECT_EQ(r.pictureState, 2);
  EXPECT_EQ(r.nations[1], 1);
  EXPECT_EQ(r.extraValue, 7);
  EXPECT_EQ(r.values[0], 11);
  EXPECT_EQ(r.values[2], 33);
  EXPECT_EQ(r.players[1], 1);
  EXPECT_EQ(r.players[3], 1);
  // Unit type 23 is out of range: the record keeps no type.
  EXPECT_EQ(gUnitPictures.records[2].unitType, 0);
}

// --- Pick grid ---------------------------------------------------------------

class PickGrid : public ArtFile {};

TEST_F(PickGrid, OpaquePixelsPickTheirAreaAndLaterAreasWinOverlaps) {
  // Area 1: a 12 x 12 square; area 2 overlaps its right half; area 3 is a
  // ring whose hole stays with nobody.
  WriteSolidPicture("map/region001.tga", 12, 12);
  WriteSolidPicture("map/region002.tga", 8, 12);
  WritePicture("map/region003.tga", 16, 16, 0xFF00FF00u,
               [](int x, int y) { return x < 4 || y < 4 || x >= 12 || y >= 12; });
  Parse("map_region,1,100,400\nmap_region,2,108,400\nmap_region,3,200,40\n");
  BuildRegionPickGrid();
  EXPECT_EQ(RegionAtMapPixel(100, 400), 1u);
  EXPECT_EQ(RegionAtMapPixel(109, 405), 2u);
  EXPECT_EQ(RegionAtMapPixel(201, 41), 3u);
  EXPECT_EQ(RegionAtMapPixel(208, 48), 0u);
  EXPECT_EQ(gMapTopRow, 40);
  EXPECT_EQ(gMapBottomRow, 411);
}

TEST_F(PickGrid, TheLastColumnsOfTheMapPickAndTheEastEdgeWraps) {
  // A picture from x 5588 to 5603: its last columns wrap to the map's start.
  WriteSolidPicture("map/region009.tga", 16, 4);
  Parse("map_region,9,5588,100\n");
  BuildRegionPickGrid();
  EXPECT_EQ(RegionAtMapPixel(5594, 100), 9u);
  EXPECT_EQ(RegionAtMapPixel(0, 100), 9u);
  EXPECT_EQ(RegionAtMapPixel(8, 100), 9u);
  EXPECT_EQ(RegionAtMapPixel(5595, 0), 0u);
  EXPECT_EQ(RegionAtMapPixel(0, 2800), 0u);
  EXPECT_EQ(RegionAtMapPixel(-1, 5), 0u);
}

// --- Region locations --------------------------------------------------------

TEST_F(ArtFile, RegionLocationLinesNeedTheirFieldsAndAKnownArea) {
  gAreaCount = 10;
  gRegionLocations[4] = {1, 1, 1, 1};
  WriteDat("ostravomapregionloc.txt",
           "region_id 2 0 40 50\r\nportloc 2 41 51\r\n"
           "region_id 4 1 99 99\r\n"    // field 2 not 0: ignored
           "portloc 4 99\r\n"           // 3 fields: ignored
           "region_id 10 0 7 7\r\n"     // not below the area count
           "xregion_idx 3 0 8 9\n");   // the keyword need only contain the word
  EXPECT_EQ(LoadRegionLocations(nullptr), 1);
  EXPECT_EQ(gRegionLocations[2].labelX, 40);
  EXPECT_EQ(gRegionLocations[2].portY, 51);
  EXPECT_EQ(gRegionLocations[4].labelX, 1);
  EXPECT_EQ(gRegionLocations[4].portX, 1);
  EXPECT_EQ(gRegionLocations[3].labelY, 9);
}

TEST_F(ArtFile, RegionLocationFilesAreFoundByNameAndWrittenBack) {
  gAreaCount = 3;
  WriteDat("mine.txt", "region_id 1 0 5 6\n");
  EXPECT_EQ(LoadRegionLocations(u"mine.txt"), 1);
  EXPECT_EQ(gRegionLocations[1].labelX, 5);
  EXPECT_EQ(LoadRegionLocations(u"gone.txt"), 0);
  EXPECT_EQ(LoadRegionLocations(u"../mine.txt"), 0);
  // The scenario's own file stands in for the default.
  WideCopyN(gRegionLocFileName, 32, u"mine.txt");
  gRegionLocations[1] = {};
  EXPECT_EQ(LoadRegionLocations(nullptr), 1);
  EXPECT_EQ(gRegionLocations[1].labelX, 5);
  gRegionLocFileName[0] = 0;

  gRegionLocations[2] = {10, 20, 30, 40};
  ASSERT_TRUE(WriteRegionLocations());
  std::ifstream in(Dat("ostravomapregionloc.txt"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "region_id 1 0 5 6\r\nportloc 1 0 0\r\nregion_id 2 0 10 20\r\nportloc 2 30 40\r\n");
  std::memset(gRegionLocations, 0, sizeof gRegionLocations);
  EXPECT_EQ(LoadRegionLocations(nullptr), 1);
  EXPECT_EQ(gRegionLocations[2].portY, 40);
}

TEST_F(ArtFile, MapViewsStayOnTheMap) {
  gMapHeight = 2800;
  struct Case {
    MapView in;
    MapView out;
  } cases[] = {
      {{-10, 5}, {MAP_WIDTH_PIXELS - 10, 5}},
      {{MAP_WIDTH_PIXELS + 3, -4}, {3, 0}},
      {{0, 2800}, {0, 2800}},  // no map screen: its height counts as 0
  };
  for (const Case& c : cases) {
    gMapViews[0] = c.in;
    ClampMapView(0);
    EXPECT_EQ(gMapViews[0].x, c.out.x);
    EXPECT_EQ(gMapViews[0].y, c.out.y);
  }
}

}  // namespace

namespace {

int32_t gLanguage = 0;

class ArtFonts : public ArtFile {
 protected:
  void SetUp() override {
    ArtFile::SetUp();
    gLanguage = 2;
    gGameQueries.PreferenceWord = [](int32_t w) { return w == PREF_LANGUAGE ? gLanguage : 0; };
    // Four 8 x 8 glyph cells in a row.
    WritePicture("font.tga", 32, 8, 0xFFFFFFFFu, [](int x, int) { return x % 8 < 5; });
    WritePicture("font2.tga", 32, 8, 0xFFFFFFFFu, [](int x, int) { return x % 8 < 3; });
  }
  static int32_t FontsWithId(uint32_t id) {
    int32_t n = 0;
    for (int32_t f = 0; FontRecordOf(f) != nullptr; ++f) {
      const FontRecord* r = FontRecordOf(f);
      if (r->id == id && (r->bitmap != nullptr || r->raster != nullptr)) ++n;
    }
    return n;
  }
};

TEST_F(ArtFonts, FontsLoadForTheirLanguageOnceAndFollowALanguageChange) {
  Parse("FONT,3,font.tga,65,7,8,8,4,\"A,0,0,4\n"   // another language: nothing
        "FONT,0,font.tga,65,8,8,8,4,\"A,0,0,4\n"   // every language
        "FONT,2,font.tga,65,9,8,8,4,65,0,0,4\n"
        "FONT,2,font2.tga,65,9,8,8,4,65,0,0,4\n"   // id 9 is loaded: kept
        "FONT,2,font.tga,65,10,8,8,4\n");          // no glyph group: nothing
  EXPECT_EQ(FontsWithId(7), 0);
  EXPECT_EQ(FontsWithId(8), 1);
  EXPECT_EQ(FontsWithId(9), 1);
  EXPECT_EQ(FontsWithId(10), 0);
  const int32_t nine = SelectFont(9, false);
  ASSERT_GE(nine, 0);
  EXPECT_EQ(FontRecordOf(nine)->bitmap->glyphs[0].advance, 5);

  Parse("FONT_CELL_OFFSET,2,9,\"A,3,-1\nFONT_CELL_OFFSET,1,9,66,4,4\nFONT_DROP_SHADOW,9,128,1,2\n", "more.txt");
  EXPECT_EQ(FontRecordOf(nine)->bitmap->glyphs[0].offsetX, 3);
  EXPECT_EQ(FontRecordOf(nine)->bitmap->glyphs[1].offsetX, 0);  // tag 1 is not the font's
  EXPECT_EQ(FontRecordOf(nine)->bitmap->shadowColour, 0x80000000u);

  // The language changes to 1: fonts of another tag are rebuilt from the
  // lines of the new language and of language 0.
  gLanguage = 1;
  gArtReloadMode = 1;
  Parse("FONT,1,font2.tga,65,9,8,8,4,65,0,0,4\nFONT,0,font2.tga,65,8,8,8,4,65,0,0,4\n", "reload.txt");
  gArtReloadMode = 0;
  const int32_t renewed = SelectFont(9, false);
  ASSERT_GE(renewed, 0);
  EXPECT_EQ(GetFontTag(renewed), 1u);
  EXPECT_EQ(FontRecordOf(renewed)->bitmap->glyphs[0].advance, 3);
  EXPECT_EQ(FontsWithId(8), 1);
  EXPECT_EQ(FontRecordOf(SelectFont(8, false))->bitmap->glyphs[0].advance, 3);
}

}  // namespace
