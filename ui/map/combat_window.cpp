#include "ui/map/combat_window.h"

#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"

ListWidget gCombatControlList;

namespace {

constexpr uint32_t kBackgroundId = 45000;
constexpr uint32_t kAttackPictures = 45010;  // five states per attack type
constexpr uint32_t kClosePictures = 67020;
constexpr int32_t kOutOfSight = 99999;
constexpr int32_t kNetWaitingForHost = 4;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_SELECTABLE;
constexpr int32_t kUnitList = 400;

constexpr int32_t kStrikeKind[ATTACK_ROWS] = {0, 3, 1, 5, 2, 4};
constexpr int32_t kRowX[ATTACK_ROWS] = {6, 6, 6, 52, 52, 52};
constexpr int32_t kRowY[ATTACK_ROWS] = {17, 55, 92, 17, 55, 92};
const char16_t* const kAttackNames[ATTACK_ROWS] = {
    u"@892@Conduct general attack.",        u"@894@Conduct airstrike vs airfield.",
    u"@895@Conduct airstrike vs port.",     u"@893@Conduct airstrike vs resources.",
    u"@4182@Conduct airstrike vs factories.", u"@4183@Conduct airstrike vs rail.",
};

// The attack order a network client sends to the host.
struct AttackOrderMessage {
  uint32_t attacker;
  uint32_t defender;
  uint32_t area;
  uint32_t strikeKind;
  uint32_t sender;
};
static_assert(sizeof(AttackOrderMessage) == NET_ATTACK_ORDER_BYTES);

uint32_t Player() { return gCurrentPlayer < PLAYER_COUNT ? gCurrentPlayer : 0; }

bool Enemies(uint32_t owner, uint32_t player) {
  return owner >= 1 && owner < PLAYER_COUNT && owner != player && !SameSide(owner, player);
}

// Whether an enemy of the player has a unit of the type (0: any) or of the
// combat class (0: any) in the area.
bool EnemyHas(uint32_t area, uint32_t player, uint32_t type, uint32_t combatClass) {
  uint32_t list[kUnitList];
  const uint32_t n = UnitsInArea(area, list, kUnitList, 0, type);
  for (uint32_t i = 0; i < n; ++i) {
    if (!Enemies(gUnits[list[i]].owner, player)) continue;
    if (combatClass == 0 || UnitCombatClass(list[i], 0) == combatClass) return true;
  }
  return false;
}

bool PlayerHasAir(uint32_t area, uint32_t player) {
  uint32_t list[kUnitList];
  const uint32_t n = UnitsInArea(area, list, kUnitList, player, 0);
  for (uint32_t i = 0; i < n; ++i) {
    if (UnitCombatClass(list[i], 0) == COMBAT_CLASS_AIR) return true;
  }
  return false;
}

// The side that defends the area against the player: the owner of the
// first unit of another side there, else the owner of a land area.
uint32_t DefenderOf(uint32_t area, uint32_t player) {
  const uint32_t enemy = FindEnemyUnit(0, player, area);
  if (enemy != 0) return gUnits[enemy].owner;
  if (IsLandArea(area) && Enemies(gAreas[area].owner, player)) return gAreas[area].owner;
  return 0;
}

struct Forecast {
  int32_t result = NO_COMBAT_ESTIMATE;
  int32_t defenderLosses = 0;
  int32_t attackerLosses = 0;
};

Forecast Estimate(uint32_t area, int32_t strikeKind) {
  Forecast f;
  if (gAiHooks.EstimateCombat == nullptr) return f;
  gEstimateStrikeMode = static_cast<uint32_t>(strikeKind);
  f.result = gAiHooks.EstimateCombat(Player(), area, &f.defenderLosses, &f.attackerLosses, 0, 0, nullptr, 0);
  gEstimateStrikeMode = 0;
  return f;
}

// Why an attack type cannot be ordered, shown as its button's help text.
const char16_t* const kNoTargetWhy[ATTACK_ROWS] = {
    u"@4951@No attack here: none of your fighting units face an enemy in this area.",
    u"@4953@No airstrike vs airfield: there are no enemy air units here.",
    u"@4954@No airstrike vs port: there is no enemy port here.",
    u"@4955@No airstrike vs resources: there are no enemy resources here.",
    u"@4956@No airstrike vs factories: there are no enemy factories here.",
    u"@4957@No airstrike vs rail: there are no enemy rail lines here.",
};
constexpr char16_t kNoAirWhy[] = u"@4952@Airstrikes need your own air units in this area.";

// Disables attack row i (0-5) with the reason as its help text.
void DisableAttack(int32_t i, const char16_t* why) {
  ListWidget* w = &gCombatControlList;
  SetRowState(w, FindRowByValue(w, i + 1), 4);
  SetHelpText(GetListScreen(w), i + 1, u"%s", why);
}

bool ForecastsSomething(const Forecast& f) { return f.defenderLosses > 0 || f.attackerLosses > 0 || f.result > 0; }

// Whether any attack row of the window as built can be ordered.
bool AnyAttackUsable() {
  ListWidget* w = &gCombatControlList;
  for (int32_t v = 1; v <= ATTACK_ROWS; ++v) {
    const ListRow* row = GetListRow(w, FindRowByValue(w, v));
    if (row != nullptr && row->state < 4) return true;
  }
  return false;
}

// The window's usable attack types without a battle marker.
void ApplyPlainRules(uint32_t area) {
  for (int32_t i = 1; i < ATTACK_ROWS; ++i) DisableAttack(i, kNoTargetWhy[i]);
  const uint32_t player = Player();
  const bool anyFighting = CountOwnCombatUnits(player, area) > 0 ||
                           CountCombatUnits(-static_cast<int32_t>(player), area) > 0;
  bool usable = anyFighting;
  if (usable && !gGameHooks.IsCombatPending(player, area)) usable = Estimate(area, 0).defenderLosses > 0;
  if (!usable) DisableAttack(0, kNoTargetWhy[0]);
}

// Each attack type only where its target is: a general attack on land (at
// sea while a combat is pending or the forecast sees a battle), the air
// strikes with the player's own air units there against enemy air units,
// an enemy port, or enemy resources, factories or rail lines.
void ApplyPerTypeRules(uint32_t area) {
  const uint32_t player = Player();
  bool usable[ATTACK_ROWS] = {};
  if (IsSeaArea(area)) {
    const Forecast f = Estimate(area, 0);
    usable[0] = gGameHooks.IsCombatPending(player, area) || f.result < 0 || ForecastsSomething(f);
  } else {
    usable[0] = true;
  }
  const bool air = PlayerHasAir(area, player);
  if (air) {
    const bool land = IsLandArea(area);
    usable[1] = land && EnemyHas(area, player, 0, COMBAT_CLASS_AIR);
    usable[2] = land && gAreas[area].portCount > 0 && Enemies(gAreas[area].owner, player);
    usable[3] = EnemyHas(area, player, UNIT_RESOURCE, 0);
    usable[4] = EnemyHas(area, player, UNIT_FACTORY, 0);
    usable[5] = EnemyHas(area, player, UNIT_RAIL_LINE, 0);
  }
  for (int32_t i = 0; i < ATTACK_ROWS; ++i) {
    if (!usable[i]) DisableAttack(i, i == 0 || air ? kNoTargetWhy[i] : kNoAirWhy);
  }
}

// Where the window goes: 50 pixels right of the area's label point on the
// current map view, or out of sight.
void PlaceWindow() {
  const uint32_t area = gCombatControlArea;
  const bool hidden = area == 0 || area >= REGION_LOCATION_SLOTS || gSelection.heldUnit != 0 ||
                      gGameHooks.EditModeActive() || PlayerOptionWord(Player(), OPTION_COMPUTER_CONTROLLED) != 0;
  int32_t x = kOutOfSight, y = kOutOfSight;
  if (!hidden) {
    const int32_t view = gCurrentMapView >= 0 && gCurrentMapView < MAP_VIEW_COUNT ? gCurrentMapView : 0;
    const RegionLocation& at = gRegionLocations[area];
    if (!MapToScreen(MAP_SCREEN_FIRST + view, at.labelX - 4, at.labelY - 4, &x, &y)) {
      x = kOutOfSight;
      y = kOutOfSight;
    } else {
      x += 50;
    }
  }
  SetScreenPosition(SCREEN_COMBAT_CONTROL, x, y);
  const int32_t background = FindTexture(kBackgroundId);
  if (background > 0) gScreenGeometry.combatControlTexture = background;
  LayoutScreens();
  // The map's hover text goes round the window, never over its buttons.
  gHoverKeepClear = x == kOutOfSight ? Rect{0, 0, 0, 0} : ScreenRectOf(FindScreen(SCREEN_COMBAT_CONTROL));
}

// The attack row (1-6) whose button is at the window point; 0 for none.
int32_t AttackRowAt(int32_t screen, int32_t x, int32_t y) {
  WindowToScreenPoint(screen, &x, &y);
  // The rows are placed from the list's rectangle, the screen's own.
  Rect rect{};
  GetScreenRect(screen, &rect);
  x -= rect.left;
  y -= rect.top;
  for (int32_t i = 0; i < ATTACK_ROWS; ++i) {
    const int32_t picture = -static_cast<int32_t>(kAttackPictures + 5 * static_cast<uint32_t>(i));
    const int32_t w = PictureWidth(picture, 40), h = PictureHeight(picture, 36);
    if (x >= kRowX[i] && x < kRowX[i] + w && y >= kRowY[i] && y < kRowY[i] + h) return i + 1;
  }
  return 0;
}

// A disabled attack button says why when the mouse is on it.
void ShowDisabledAttackHelp(int32_t screen, int32_t x, int32_t y) {
  const int32_t value = AttackRowAt(screen, x, y);
  ListWidget* w = &gCombatControlList;
  const ListRow* row = value != 0 ? GetListRow(w, FindRowByValue(w, value)) : nullptr;
  if (row == nullptr || row->state < 4) return;
  gHoverX = x + 20;
  gHoverY = y + 20;
  FindHelpText(screen, value, gHoverMainText, gHoverSecondText);
  gHoverShowTime = 0;
  gMapDirty = 1;
}

void AddRow(int32_t value, int32_t x, int32_t y, uint32_t pictures) {
  ListWidget* w = &gCombatControlList;
  SetRowColours(w, GetCurrentRow(w), x, y);
  AddPictureCells(w, -static_cast<int32_t>(pictures), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
}

// The attack row whose forecast the help shows; 0 for none. The forecast
// of a row is made again when the mouse comes onto it, so that it follows
// the units that moved since the window was built.
int32_t gForecastRow = 0;

int32_t HoverCombatControl(int32_t screen, int32_t x, int32_t y, int32_t arg) {
  const ListHit hit = ListWidgetHitTest(x, y, false, false, screen, false);
  const int32_t value = hit.widget == &gCombatControlList ? hit.value : 0;
  if (value >= 1 && value <= ATTACK_ROWS && value != gForecastRow) AddAttackTypeButtons(&gCombatControlList, value - 1);
  gForecastRow = value;
  const int32_t result = ShowHoverHelp(screen, x, y, arg);
  if (value == 0) ShowDisabledAttackHelp(screen, x, y);
  return result;
}

}  // namespace

int32_t StrikeKindOfAttack(int32_t value) {
  return value >= 1 && value <= ATTACK_ROWS ? kStrikeKind[value - 1] : 0;
}

uint32_t AreaBattleMarker(uint32_t area) {
  const uint32_t player = Player();
  if (player == 0 || !IsMapArea(area) || gPhase != PHASE_MOVEMENT) return 0;
  if (gGameHooks.IsCombatPending(player, area)) return 2;
  if (CountOwnCombatUnits(player, area) < 1) return 0;
  return DefenderOf(area, player) != 0 ? 2 : 0;
}

void ShowCombatControl(uint32_t area) {
  gCombatControlArea = area;
  if (IsScreenShown(SCREEN_COMBAT_CONTROL)) {
    RefreshScreen(SCREEN_COMBAT_CONTROL, false);
  } else {
    ShowScreen(SCREEN_COMBAT_CONTROL);
  }
}

void FollowCombatControlHover(uint32_t area) {
  if (gSelection.heldUnit != 0 || area == 0) return;
  const bool marked = AreaBattleMarker(area) > 0;
  if (area == gCombatControlArea) {
    if (!marked) {
      ShowCombatControl(0);
      gMapDirty = 1;
    } else if (!IsScreenShown(SCREEN_COMBAT_CONTROL)) {
      ShowCombatControl(area);
      gMapDirty = 1;
    }
  } else if (marked) {
    ShowCombatControl(area);
    gMapDirty = 1;
  }
}

void HideAttackPanel() {
  if (gCombatControlArea == 0) return;
  gCombatControlArea = 0;
  if (IsScreenShown(SCREEN_COMBAT_CONTROL)) RefreshScreen(SCREEN_COMBAT_CONTROL, false);
}

void BuildCombatControl(int32_t screen) {
  SetCurrentScreen(screen);
  PlaceWindow();
  SetClipToScreen(screen, nullptr);
  if (screen >= 1) ClearHelpTexts(screen, 0);
  ListWidget* w = &gCombatControlList;
  if (w->rowCapacity == 0) CreateListWidget(w, 8);
  SetListScreen(w, screen);
  ResetListRows(w, 0);
  Rect rect{};
  GetScreenRect(screen, &rect);
  SetListRect(w, rect);
  SetStateBackColour(w, 0, 0);
  const uint32_t area = gCombatControlArea;
  gForecastRow = 0;
  if (area != 0) {
    for (int32_t i = 0; i < ATTACK_ROWS; ++i) {
      AddRow(i + 1, kRowX[i], kRowY[i], kAttackPictures + 5 * static_cast<uint32_t>(i));
      SetCurrentRowCallback(w, OrderAttack);
      AddAttackTypeButtons(w, i);
    }
  }
  AddRow(COMBAT_CONTROL_CLOSE, 39, 139, kClosePictures);
  SetCurrentRowCallback(w, CloseCombatControlWindow);
  SetHelpText(screen, COMBAT_CONTROL_CLOSE, u"@896@Close combat control window");
  if (area == 0) return;
  if (AreaBattleMarker(area) == 2) {
    ApplyPerTypeRules(area);
    return;
  }
  ApplyPlainRules(area);
  // No battle there any more (won, the enemy gone) and nothing to order:
  // the window closes rather than stand open with every button disabled
  // while the battle's report is read.
  if (!AnyAttackUsable()) {
    gCombatControlArea = 0;
    BuildCombatControl(screen);
  }
}

void AddAttackTypeButtons(ListWidget* list, int32_t i) {
  if (i < 0 || i >= ATTACK_ROWS || gCombatControlArea == 0) return;
  const int32_t screen = GetListScreen(list);
  const Forecast f = Estimate(gCombatControlArea, kStrikeKind[i]);
  const int32_t value = i + 1;
  if (f.result < 0) {
    SetHelpText(screen, value, u"%s", kAttackNames[i]);
    return;
  }
  const double attacker = f.attackerLosses / 100.0;
  const double defender = f.defenderLosses / 100.0;
  if (i == 0) {
    SetHelpText(screen, value,
                u"@4184@%s, ~ Projected attacker losses %.2g, ~ Projected defender losses %.2g. ~ Probability of "
                u"success %d.",
                kAttackNames[i], attacker, defender, f.result);
  } else {
    SetHelpText(screen, value, u"@4185@%s, ~ Projected attacker losses %.2g, ~ Projected defender losses %.2g",
                kAttackNames[i], attacker, defender);
  }
}

void OrderAttack(int32_t value) {
  const uint32_t area = gCombatControlArea;
  if (area == 0 || AreaBattleMarker(area) == 0 || gNetState != 0) return;
  const uint32_t attacker = Player();
  const uint32_t defender = DefenderOf(area, attacker);
  if (defender == 0) return;
  const uint32_t kind = static_cast<uint32_t>(StrikeKindOfAttack(value));
  if (gNetGameActive != 0 && gNetHost == 0) {
    gNetHooks.NetFlushPendingUnits(1);
    AttackOrderMessage order{attacker, defender, area, kind, 0};
    uint32_t host = 0;
    bool hostKnown = false;
    const int32_t players = gNetHooks.GetNetPlayerCount();
    for (int32_t k = 0; k < players; ++k) {
      NetPlayerInfo info{};
      if (!gNetHooks.GetNetPlayer(k, &info)) continue;
      if (info.isLocal != 0) order.sender = info.id;
      if (info.isHost != 0) {
        host = info.id;
        hostKnown = true;
      }
    }
    if (hostKnown) {
      gNetHooks.SendToPlayerId(host, NET_MSG_ATTACK, 0, &order, sizeof order);
    } else {
      gNetHooks.SendToAll(NET_MSG_ATTACK, 0, &order, sizeof order);
    }
    gNetState = kNetWaitingForHost;
  } else {
    gGameHooks.AttackArea(area, attacker, defender, kind);
  }
  PumpMessages();
  // The window follows what is left to fight there.
  if (gCombatControlArea == area && gNetState == 0 && AreaBattleMarker(area) == 0) gCombatControlArea = 0;
  if (IsScreenShown(SCREEN_COMBAT_CONTROL)) RefreshScreen(SCREEN_COMBAT_CONTROL, false);
  MarkAllAreasDirty();
  RedrawScreens(0, 1);
}

void CloseCombatControlWindow(int32_t) {
  gCombatControlArea = 0;
  RefreshScreen(SCREEN_COMBAT_CONTROL, false);
  RedrawScreens(0, 1);
}

void PaintCombatControl(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  Rect rect{};
  GetScreenRect(screen, &rect);
  const int32_t background = FindTexture(kBackgroundId);
  if (background > 0) {
    const TextureRecord* r = TextureRecordOf(background);
    const float x = static_cast<float>(rect.left + (r != nullptr ? r->drawOffsetX : 0));
    const float y = static_cast<float>(rect.top + (r != nullptr ? r->drawOffsetY : 0));
    DrawSpriteById(background, x, y, &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  DrawListWidget(&gCombatControlList, false);
}

void InstallCombatControl() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_COMBAT_CONTROL];
  set.OnDraw = PaintCombatControl;
  set.OnMouseOver = HoverCombatControl;
  set.OnOpen = BuildCombatControl;
  set.OnClose = [](int32_t screen) {
    gHoverKeepClear = Rect{0, 0, 0, 0};
    CloseScreenDefault(screen);
  };
  gGameHooks.HideAttackPanel = HideAttackPanel;
}

void ResetCombatControl() {
  DestroyListWidget(&gCombatControlList);
  gCombatControlArea = 0;
  gScreenGeometry.combatControlTexture = 0;
  gHoverKeepClear = Rect{0, 0, 0, 0};
}
