// The lobby's settings files: read bounded, checked, and the texts cut so
// that nothing a file holds reaches the screens or the wire unchecked.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rules/turn/lobby_settings.h"
#include "tests/game/startup_fixture.h"

namespace {

// The port and both texts are globals that outlive a test, so TearDown empties them before the
// base cleans up.
class LobbySettings : public StartupTest {
 protected:
  void TearDown() override {
    gNetPort = 0;
    SetLobbyText(gNetPlayerName, u"");
    SetLobbyText(gNetHostAddress, u"");
    StartupTest::TearDown();
  }
  // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
  void WriteSave(const char* name, const std::vector<uint8_t>& bytes) const {
    ASSERT_TRUE(test_images::WriteFile((root_ / "dat" / "save" / name).string(), bytes));
  }
  // Gives the text as two bytes a character, cut or padded with zeros to the asked size: "Bo" in
  // 10 bytes is 4 bytes of text and 6 zeros.
  static std::vector<uint8_t> Wide(const std::u16string& text, size_t bytes) {
    std::vector<uint8_t> out(bytes, 0);
    std::memcpy(out.data(), text.data(), std::min(bytes, text.size() * 2));
    return out;
  }
};

TEST_F(LobbySettings, TextsAreCutAtControlCharactersAnd31Characters) {
  struct Case {
    const char16_t* text;
    std::u16string kept;
  } cases[] = {
      {u"Anna", u"Anna"},
      {u"Anna\nrm -rf", u"Anna"},
      {u"\x1b[2J", u""},
      {u"1234567890123456789012345678901234567890", u"1234567890123456789012345678901"},
      {nullptr, u""},
  };
  for (const Case& c : cases) {
    char16_t field[NET_LOBBY_TEXT_CHARS];
    // Filled with x so that leftovers behind the new text would be seen.
    std::fill(std::begin(field), std::end(field), u'x');
    SetLobbyText(field, c.text);
    EXPECT_EQ(std::u16string(field), c.kept);
    // Nothing of the old text stays behind the terminator.
    EXPECT_TRUE(std::all_of(field + c.kept.size(), std::end(field), [](char16_t u) { return u == 0; }));
  }
}

// Ports are four bytes, lowest first: C6 09 is 0x09C6, or 2502, and 00 00 01 00 is 65536, which is
// too large and becomes 0. A file of the wrong size is different: the 65-byte name and the
// two-byte port leave the old values standing.
TEST_F(LobbySettings, FilesAreReadBoundedAndChecked) {
  struct Case {
    const char* what;
    std::vector<uint8_t> name;
    std::vector<uint8_t> port;
    std::u16string nameAfter;
    uint32_t portAfter;
  } cases[] = {
      {"whole files", Wide(u"Erika", 64), {0xC6, 0x09, 0, 0}, u"Erika", 2502},
      {"a full name without terminator", std::vector<uint8_t>(64, 'N'), {0x50, 0, 0, 0},
       std::u16string(31, static_cast<char16_t>(0x4E4E)), 80},
      {"a name with a control character", Wide(u"Eve\x07" u"Bell", 64), {0, 0, 0, 0}, u"Eve", 0},
      {"an oversized name file and a port over 65535", std::vector<uint8_t>(65, 'A'), {0, 0, 1, 0}, u"kept", 0},
      {"a short port file", Wide(u"Bo", 10), {0x10, 0x27}, u"Bo", 7},
  };
  for (const Case& c : cases) {
    // Known values before each read, to tell a file that was ignored from one that was read as
    // empty or 0.
    SetLobbyText(gNetPlayerName, u"kept");
    gNetPort = 7;
    WriteSave("playername.dat", c.name);
    WriteSave("ipport.dat", c.port);
    ReadLobbySettings();
    EXPECT_EQ(std::u16string(gNetPlayerName), c.nameAfter) << c.what;
    EXPECT_EQ(gNetPlayerName[NET_LOBBY_TEXT_CHARS - 1], 0) << c.what;
    EXPECT_EQ(gNetPort, c.portAfter) << c.what;
  }
  // Port 0 means that none is set, so the default takes its place.
  EXPECT_EQ(NetPortOrDefault(0), NET_DEFAULT_PORT);
  EXPECT_EQ(NetPortOrDefault(4000), 4000u);
}

}  // namespace
