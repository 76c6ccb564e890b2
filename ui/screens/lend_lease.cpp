/*
 * Lets the current player hand banked supplies to other players of its side, offering at most two
 * recipients at a time. BuildLendLeasePopup works out each player's limit, marks the recipients
 * and lays out chips, figures and buttons; the plus, minus and amount rows then change just
 * gLendLeasePending. No supplies move until ExecuteLendLease, which checks bank and limit again,
 * pays out and records the gifts in gLendLeaseGiven. Cancel and execute clear the pending amounts;
 * CloseLendLeasePopup does not, so other ways out leave them waiting. The handlers rely on the
 * limits and marks set by the last build.
 */
#include "ui/screens/lend_lease.h"

#include <algorithm>
#include <cstring>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/records.h"
#include "game/startup/map_geometry.h"
#include "game/state/area_status.h"
#include "rules/economy/research_purchase.h"
#include "rules/turn/phase_machine.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/screens/production_screen.h"
#include "ui/screens/research_screen.h"

ListWidget gLendLeaseList;
// The most each player may be given in a turn, compared with the given and pending amounts
// together.
int32_t gLendLeaseLimit[PLAYER_COUNT] = {};
uint32_t gLendLeasePending[PLAYER_COUNT] = {};
uint32_t gLendLeaseRecipient[PLAYER_COUNT] = {};

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 74000;
constexpr uint32_t kPlusFrames = 59003;
constexpr uint32_t kMinusFrames = 59008;
constexpr uint32_t kCancelFrames = 67020;
constexpr uint32_t kExecuteFrames = 67025;
constexpr int32_t kSoundCategory = 26;
constexpr int32_t kFont = 2;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr uint32_t kAmountFlags = ROW_HAS_TEXT | ROW_SELECTABLE;
// When the background is missing the pop-up keeps the size it was drawn for.
constexpr int32_t kFallbackWidth = 400;
constexpr int32_t kFallbackHeight = 290;

int32_t gBackground = 0;
Rect gPopupRect{};

// An out-of-range current player falls back to 0, so the result can index the banks.
uint32_t Giver() { return gCurrentPlayer < PLAYER_COUNT ? gCurrentPlayer : 0; }
// The player banks its supplies (plays without Advanced Supply).
bool BanksSupplies(uint32_t player) { return PlayerOptionWord(player, OPTION_ADVANCED_SUPPLY) != 0; }
int32_t Width() { return gPopupRect.right - gPopupRect.left; }

// These four return 64-bit values, so sums and differences of the unsigned counters neither
// overflow nor wrap. A number out of range yields 0, and except in Bank so does player 0, which
// stands for no recipient.
int64_t Bank(uint32_t p) { return p < PLAYER_COUNT ? int64_t{gBankedSupply[p]} : 0; }
int64_t Pending(uint32_t p) { return p >= 1 && p < PLAYER_COUNT ? int64_t{gLendLeasePending[p]} : 0; }
int64_t Given(uint32_t p) { return p >= 1 && p < PLAYER_COUNT ? int64_t{gLendLeaseGiven[p]} : 0; }
int64_t Limit(uint32_t p) { return p >= 1 && p < PLAYER_COUNT ? int64_t{gLendLeaseLimit[p]} : 0; }

// The left (0) or right (1) recipient: the first two players marked.
uint32_t Recipient(int32_t which) {
  // Marks on 2, 4 and 5 give 2 for the left and 4 for the right; 5 is not reached. 0 means no such
  // recipient.
  int32_t seen = 0;
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    if (gLendLeaseRecipient[p] == 0) continue;
    if (seen++ == which) return p;
  }
  return 0;
}

bool PlusEnabled(uint32_t p, uint32_t partner) {
  // One more has to fit under both the recipient's limit and the giver's bank. With limit 10,
  // given 4 and pending 5 the sum 9 still passes; at 10 it stops. The partner's pending amount
  // counts because both draw on one bank.
  return p != 0 && Given(p) + Pending(p) < Limit(p) && Pending(p) + Pending(partner) < Bank(Giver());
}
bool MinusEnabled(uint32_t p) { return p != 0 && Pending(p) >= 1; }

void ClearGives() {
  std::memset(gLendLeasePending, 0, sizeof gLendLeasePending);
  std::memset(gLendLeaseRecipient, 0, sizeof gLendLeaseRecipient);
}

void StartRow(int32_t x, int32_t y, int32_t value, uint32_t flags, ListRowClick onClick) {
  ListWidget* w = &gLendLeaseList;
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, flags);
  SetCurrentRowValue(w, value);
  if (onClick != nullptr) SetCurrentRowCallback(w, onClick);
}

// A "%d" centred on (x, y) in the current row.
void CentreNumber(ListCell* cell, int64_t n) {
  if (cell == nullptr) return;
  char16_t text[32];
  FormatN(32, text, u"%d", static_cast<int32_t>(n));
  // Half the size goes to the left of and above the row's position, so a text 30 wide gets x -15.
  // The widths are those of the selected font.
  cell->x = -TextWidth(text, -1) / 2;
  cell->y = -TextExtent(text, -1) / 2;
}

void AddNumber(int32_t x, int32_t y, int32_t value, int64_t n, uint32_t flags, ListRowClick onClick) {
  StartRow(x, y, value, flags, onClick);
  CentreNumber(AddTextCell(&gLendLeaseList, u"%d", static_cast<int32_t>(n)), n);
  RemeasureRow(&gLendLeaseList);
}

void AddChip(uint32_t player, int32_t x, int32_t y, bool faint) {
  const uint32_t chip = PairChipTexture(player, 0, 0, 0);
  StartRow(x, y, 0, ROW_HAS_PICTURES, nullptr);
  if (chip == 0) {
    // Without chip art the side is named.
    if (ListCell* cell = AddTextCell(&gLendLeaseList, u"%s", PlayerNameText(player))) {
      if (faint) cell->textColour = 0x60FFFFFFu;
    }
    return;
  }
  // The chip keeps the side's own colour (a translucent chip would read as
  // another side's); a recipient that can take nothing now has its amount
  // field disabled instead.
  AddPictureCell(&gLendLeaseList, static_cast<int32_t>(chip));
  SetCurrentRowFlags(&gLendLeaseList, ROW_HAS_PICTURES | ROW_HAS_TEXT);
  // The side's name on its colour.
  char16_t name[64];
  FormatN(64, name, u"%s", SideShortName(player));
  if (ListCell* cell = AddTextCell(&gLendLeaseList, u"%s", name)) {
    cell->x = (PictureWidth(static_cast<int32_t>(chip)) - TextWidth(name, -1)) / 2;
    cell->y = (PictureHeight(static_cast<int32_t>(chip)) - TextExtent(name, -1)) / 2;
    InkCell(cell, 0xFF1E1B16u);
  }
  RemeasureRow(&gLendLeaseList);
}

// A caption centred on x with its bottom at y: what the figure below it is.
void AddCaption(int32_t x, int32_t y, const char16_t* text) {
  char16_t caption[64];
  FormatN(64, caption, u"%s", text);
  StartRow(x - TextWidth(caption, -1) / 2, y - TextExtent(caption, -1), 0, ROW_HAS_TEXT, nullptr);
  InkCell(AddTextCell(&gLendLeaseList, u"%s", caption), 0xFFD8CFB4u);
  RemeasureRow(&gLendLeaseList);
}

// Follows the same fallback as AddChip, the name in place of a missing chip, so that the
// right-hand side can be aligned by its right edge.
int32_t ChipWidth(uint32_t player) {
  const uint32_t chip = PairChipTexture(player, 0, 0, 0);
  return chip != 0 ? PictureWidth(static_cast<int32_t>(chip)) : TextWidth(PlayerNameText(player), -1);
}

// Also called with p 0 when a recipient is missing, so the buttons are drawn either way;
// StepLendLease ignores clicks that decode to player 0.
void AddStepButtons(int32_t screen, uint32_t p, int32_t x, const char16_t* plusHelp, const char16_t* minusHelp) {
  const char16_t* name = PlayerNameText(p);
  StartRow(x, 106, LendLeasePlusValue(p), kRowFlags, StepLendLease);
  AddPictureCells(&gLendLeaseList, MinusId(kPlusFrames), 5, 0, 0);
  SetHelpText(screen, LendLeasePlusValue(p), plusHelp, name);
  StartRow(x + 25, 106, LendLeaseMinusValue(p), kRowFlags, StepLendLease);
  AddPictureCells(&gLendLeaseList, MinusId(kMinusFrames), 5, 0, 0);
  SetHelpText(screen, LendLeaseMinusValue(p), minusHelp, name);
}

// State 4 shows a row as disabled. Both recipients need this after a change, as a step for one can
// use up the bank for the other.
void SetStepStates(uint32_t p, uint32_t partner) {
  ListWidget* w = &gLendLeaseList;
  const int32_t plus = FindRowByValue(w, LendLeasePlusValue(p));
  const int32_t minus = FindRowByValue(w, LendLeaseMinusValue(p));
  if (plus >= 0) SetRowState(w, plus, PlusEnabled(p, partner) ? 0 : 4);
  if (minus >= 0) SetRowState(w, minus, MinusEnabled(p) ? 0 : 4);
}

void SetAmountText(uint32_t p, int32_t x) {
  ListWidget* w = &gLendLeaseList;
  for (int32_t r = 0; r < GetListRowCount(w); ++r) {
    const ListRow* row = GetListRow(w, r);
    // The amount row's value also holds its upper bound, so the row is found by the millions part:
    // 3000250 belongs to player 3. Values below 1000000 are other rows.
    if (row == nullptr || row->value < 1000000 || static_cast<uint32_t>(row->value / 1000000) != p) continue;
    SetRowText(w, r, u"%d", static_cast<int32_t>(Pending(p)));
    CentreNumber(&GetListRow(w, r)->cells[0], Pending(p));
    SetRowPosition(w, r, x, 169);
    RemeasureRow(w);
  }
}

// Loads the pictures unless they are in the texture table (a new device
// starts an empty one).
void LoadBackground() {
  if (FindTexture(kBackgroundId) > 0 && FindTexture(kPlusFrames) > 0) {
    gBackground = FindTexture(kBackgroundId);
    return;
  }
  gBackground = LoadTextureFile(u"gui/lendleasepopup.bmp", kBackgroundId, kColourKey, 0, true);
  // The plus and minus pictures are the research pop-up's: its builder
  // loads them; what else it leaves behind is undone.
  const int32_t research = FindScreen(SCREEN_RESEARCH);
  if (research >= 1 && !IsScreenShown(SCREEN_RESEARCH)) {
    BuildResearchScreen(research);
    CloseResearchScreen(research);
  }
}

}  // namespace

void BuildLendLeasePopup(int32_t screen) {
  const uint32_t giver = Giver();
  UpdateSupplyNetwork(giver);
  // Stopping the sound first keeps a second opening from starting another loop over it.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  // Cleared before the early return, so a giver that does not bank supplies leaves limits of 0 and
  // nothing can be given.
  std::memset(gLendLeaseLimit, 0, sizeof gLendLeaseLimit);
  ClearHoverTexts();
  if (!BanksSupplies(giver)) {
    SetScreenLayerById(SCREEN_LEND_LEASE, 0);
    return;
  }
  // Runs before the screen and font are selected below, since it may build the research pop-up on
  // the way.
  LoadBackground();
  SetCurrentScreen(screen);
  const Rect s = ScreenRectOf(screen);
  const int32_t w = gBackground > 0 ? PictureWidth(gBackground) : kFallbackWidth;
  const int32_t h = gBackground > 0 ? PictureHeight(gBackground) : kFallbackHeight;
  gPopupRect.left = s.left + (s.right - s.left - w) / 2;
  gPopupRect.top = s.top + (s.bottom - s.top - h) / 2;
  gPopupRect.right = gPopupRect.left + w;
  gPopupRect.bottom = gPopupRect.top + h;
  SelectFont(kFont, true);
  ListWidget* list = &gLendLeaseList;
  PrepareList(list, screen, gPopupRect, 32, 0xFFFFFFFFu, 5);
  SetStateTextColour(list, 1, 0xFFFFFF00u);
  SetStateTextColour(list, 4, 0xFFFF0000u);

  RecomputeAreaStatus(0);
  uint32_t limits[PLAYER_COUNT] = {};
  LendLeaseLimits(limits);
  // Limits above INT32_MAX are cut to it; without that the cast would make them negative and block
  // the gives.
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gLendLeaseLimit[p] = static_cast<int32_t>(std::min<uint32_t>(limits[p], INT32_MAX));
  // Every other player of the giver's side is marked, but Recipient picks just the first two for
  // display.
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    if (p != giver && SameSide(p, giver)) gLendLeaseRecipient[p] = 1;
  }
  const uint32_t left = Recipient(0), right = Recipient(1);

  AddChip(giver, 15, 20, false);
  if (left != 0) {
    AddChip(left, 15, 125, Limit(left) < 1);
    AddNumber(108, 263, LEND_LEASE_LEFT_BANK, Bank(left), kAmountFlags, nullptr);
    SetHelpText(screen, LEND_LEASE_LEFT_BANK, u"@1040@Amount of supplies %s has.", PlayerNameText(left));
  }
  AddStepButtons(screen, left, 127, u"@1041@Give supplies to %s", u"@1042@Remove supplies from give to %s");
  if (right != 0) {
    AddChip(right, w - ChipWidth(right) - 15, 125, Limit(right) < 1);
    AddNumber(w - 108, 263, LEND_LEASE_RIGHT_BANK, Bank(right), kAmountFlags, nullptr);
    SetHelpText(screen, LEND_LEASE_RIGHT_BANK, u"@1043@Amount of supplies %s has.", PlayerNameText(right));
  }
  AddStepButtons(screen, right, 223, u"@1044@Give supplies to %s", u"@1045@Remove supplies from give to %s");
  AddNumber(w / 2, 64, LEND_LEASE_GIVER_BANK, Bank(giver), kAmountFlags, nullptr);
  SetHelpText(screen, LEND_LEASE_GIVER_BANK, u"@1046@Amount of supplies %s has.", PlayerNameText(giver));
  const struct {
    uint32_t p;
    int32_t x;
    const char16_t* help;
  } amounts[] = {{left, 151, u"@1047@Enter amount of supplies to give to %s"},
                 {right, w - 151, u"@1048@Enter amount of supplies to give to %s"}};
  for (const auto& a : amounts) {
    if (a.p == 0) continue;
    // Packs the recipient and the most it may get into one row value for EnterLendLeaseAmount:
    // player 3 with limit 250 and a giver's bank of 400 gives 3000250.
    const int32_t value = static_cast<int32_t>(a.p) * 1000000 + static_cast<int32_t>(std::min(Limit(a.p), Bank(giver)));
    AddNumber(a.x, 169, value, Pending(a.p), kAmountFlags, EnterLendLeaseAmount);
    if (Limit(a.p) < 1) SetCurrentRowState(list, 4);
    SetHelpText(screen, value, a.help, PlayerNameText(a.p));
  }
  AddCaption(w / 2, 44, u"@5007@Supplies held");
  for (const auto& a : amounts) {
    if (a.p != 0) AddCaption(a.x, 148, u"@5008@To give");
  }
  if (left != 0) AddCaption(108, 242, u"@5009@Held");
  if (right != 0) AddCaption(w - 108, 242, u"@5009@Held");
  StartRow(362, 0, EXIT_BUTTON_VALUE, kRowFlags, CancelLendLease);
  SetCurrentRowData(list, 27);  // Escape cancels, as the button does
  AddPictureCells(list, MinusId(kCancelFrames), 5, 0, 0);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"%s", u"@1049@Cancel all gives and close this menu.");
  StartRow(325, 0, LEND_LEASE_EXECUTE, kRowFlags, ExecuteLendLease);
  AddPictureCells(list, MinusId(kExecuteFrames), 5, 0, 0);
  SetHelpText(screen, LEND_LEASE_EXECUTE, u"%s", u"@1050@Execute all supply gives and close this menu.");
  // Comes last because the step rows are looked up by value and have to exist by now.
  SetStepStates(left, right);
  SetStepStates(right, left);
}

void PaintLendLeasePopup(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  if (gBackground > 0) {
    DrawSpriteById(gBackground, static_cast<float>(gPopupRect.left), static_cast<float>(gPopupRect.top), &gClipRect,
                   0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  } else {
    Rect frame = gPopupRect;
    FillRectangle(&frame, 0xE0202020u, &gClipRect);
  }
  DrawListWidget(&gLendLeaseList, false);
}

void CloseLendLeasePopup(int32_t screen) {
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void StepLendLease(int32_t value) {
  if (EconomyViewingMode()) return;
  // The values of player p's buttons start from 100 + 10 * p. A value below 100 becomes 0 or,
  // through the cast, a huge number, and both fail the range test.
  const uint32_t p = static_cast<uint32_t>((value - 100) / 10);
  if (p < 1 || p >= PLAYER_COUNT) return;
  // An even distance from the plus value means plus, an odd one minus.
  const bool plus = (value - LendLeasePlusValue(p)) % 2 == 0;
  const uint32_t left = Recipient(0), right = Recipient(1);
  const uint32_t partner = p == left ? right : left;
  // The buttons' own bounds hold for a click that reaches a disabled button.
  if (plus && PlusEnabled(p, partner)) ++gLendLeasePending[p];
  if (!plus && gLendLeasePending[p] > 0) --gLendLeasePending[p];
  // CentreNumber measures in the selected font, so it is set before the amounts are rewritten in
  // place.
  SelectFont(kFont, true);
  if (left != 0) SetAmountText(left, 151);
  if (right != 0) SetAmountText(right, Width() - 151);
  SetStepStates(left, right);
  SetStepStates(right, left);
  RedrawScreens(0, 1);
}

void EnterLendLeaseAmount(int32_t value) {
  if (EconomyViewingMode()) return;
  const uint32_t p = static_cast<uint32_t>(value / 1000000);
  if (p < 1 || p >= PLAYER_COUNT) return;
  // Undoes the packing of the row value: 3000250 leaves 250 for player 3.
  const int64_t most = value - 1000000 * static_cast<int64_t>(p);
  const int32_t typed = PromptForInteger(u"@1039@Give how much supply to %s", PlayerNameText(p));
  if (PromptAnswerRefused()) return;  // cancelled, or no number
  int64_t a = typed;
  // The typed amount replaces the pending one. With most 250 and 100 already given, 200 is cut to
  // 150.
  if (a > 0 && Given(p) + a > most) a = most - Given(p);
  int64_t others = 0;
  for (uint32_t k = 1; k < PLAYER_COUNT; ++k) {
    if (k != p) others += Pending(k);
  }
  // What waits for the others is kept back: with 400 in the bank and 300 pending elsewhere, 150
  // becomes 100. A negative result ends as 0 below.
  if (a + others > Bank(Giver())) a = Bank(Giver()) - others;
  gLendLeasePending[p] = static_cast<uint32_t>(std::max<int64_t>(a, 0));
  RefreshScreen(SCREEN_LEND_LEASE, false);
  RedrawScreens(0, 1);
}

void CancelLendLease(int32_t) {
  ClearGives();
  SwitchToScreen(SCREEN_MAP, 1);
}

void ExecuteLendLease(int32_t) {
  if (EconomyViewingMode()) return;
  const uint32_t giver = Giver();
  // Each ally gets what waits for it as far as the giver's bank and the
  // turn's cap allow now; the giver pays exactly what was given. (Amounts
  // can wait from an earlier opening, made against another bank.)
  for (uint32_t k = 1; k < PLAYER_COUNT; ++k) {
    const int64_t room = std::max<int64_t>(0, Limit(k) - Given(k));
    // The bank is read anew for each ally, so lower player numbers are served first: with 10 in
    // the bank and 6 pending for each of players 2 and 3, both with room, 2 gets 6 and 3 gets 4.
    const int64_t n = std::min({Pending(k), Bank(giver), room});
    if (k == giver || n <= 0) continue;
    gBankedSupply[k] = static_cast<uint32_t>(std::min<int64_t>(Bank(k) + n, UINT32_MAX));
    gBankedSupply[giver] = static_cast<uint32_t>(Bank(giver) - n);
    // Recorded so that a later opening in the same turn finds less room under the limit.
    gLendLeaseGiven[k] = static_cast<uint32_t>(Given(k) + n);
  }
  // What the bank or limit did not allow is dropped here and does not wait for another opening.
  ClearGives();
  SwitchToScreen(SCREEN_MAP, 1);
}

void OpenLendLeaseFromBar(int32_t) {
  if (!IsInterfaceBusy()) SwitchToScreen(SCREEN_LEND_LEASE, 1);
}

void InstallLendLeasePopup() {
  // No key callback is set here; Escape reaches the cancel row through that row's data, 27.
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_LEND_LEASE];
  set.OnDraw = PaintLendLeasePopup;
  set.OnMouseOver = ShowHoverHelp;
  set.OnOpen = BuildLendLeasePopup;
  set.OnClose = CloseLendLeasePopup;
}

void ResetLendLeasePopup() {
  DestroyListWidget(&gLendLeaseList);
  // Forgets just the id; LoadBackground looks the texture up in the table again at the next
  // opening.
  gBackground = 0;
  ClearGives();
  std::memset(gLendLeaseLimit, 0, sizeof gLendLeaseLimit);
}
