/*
 * Brings neutral nations into an alliance and applies what an attack does to the state of war. The
 * two turn scans look in gNeutralStatus.leaning for nations at an end that PLAYER_NEU still
 * controls, and pass them through Asked to Admit. Admit writes the nation record first, then
 * areas, then units, because units are judged by the new area owners. NeutralJoinsSide changes the
 * war flags and readiness, and can come back to admission through Siam.
 */
#include "rules/politics/alliances.h"

#include <algorithm>

#include "engine/math_util.h"
#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/neutral_nations.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/politics/politics_util.h"
#include "rules/turn/replay_recorder.h"
#include "rules/war_end/surrender.h"

namespace {

using politics::IsArea;
using politics::IsNation;

constexpr uint32_t kGermany = PLAYER_GER;
constexpr uint32_t kJapan = PLAYER_JAP;
constexpr uint32_t kSoviet = PLAYER_SOV;
constexpr uint32_t kWesternAllies = PLAYER_UN;
constexpr uint32_t kItaly = 3;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kFrance = 11;
constexpr uint32_t kNetherlands = 12;
constexpr uint32_t kSpain = 17;
constexpr uint32_t kVichy = 21;
constexpr uint32_t kSiam = 24;
constexpr uint32_t kBritain = 37;
constexpr uint32_t kSiamArea = 173;
constexpr uint32_t kUsWarArea = 317;
constexpr uint32_t kEasternPoland = 94;
constexpr uint32_t kBaltics = 95;
constexpr int32_t kEventVideoKind = 7;
constexpr int32_t kStaticClass = 5;
constexpr uint32_t kAxisEnd = 0;
constexpr uint32_t kAlliedEnd = 6;

// Nations next to the Soviet Union that join it, never the Western Allies.
constexpr uint32_t kSovietList[] = {4, 5, 6, 7, 25, 41};
// Dutch areas in Asia that go to Japan when the Netherlands join Germany.
constexpr uint32_t kDutchAsia[] = {176, 185, 186, 187, 189, 221};

bool OnSovietList(uint32_t n) { return std::find(std::begin(kSovietList), std::end(kSovietList), n) != std::end(kSovietList); }

bool Out(uint32_t player) { return gTurnHooks.IsPlayerOut(player) != 0; }

uint32_t ReceiverHome(uint32_t p) { return p == kWesternAllies ? kBritain : politics::HomeNation(p); }

// The receiver's question; true when the nation may be admitted. A refusal
// sets the nation back one step from the end.
bool Asked(uint32_t n, uint32_t p) {
  // A computer player accepts without a question, and so does any receiver of Vichy.
  if (PlayerOptionWord(p, OPTION_COMPUTER_CONTROLLED) != 0 || n == kVichy) return true;
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, u"@4047@Do you want to admit %s to your alliance?", gNationNames[n]);
  if (gPoliticalEventHooks.AskYesNoNetworked(text) != 0) return true;
  // The scans act on the ends 0 and 6, so 1 or 5 stops a new question until the leaning reaches an
  // end again.
  gNeutralStatus.leaning[n] = p == kGermany || p == kJapan ? 1 : 5;
  politics::SendPoliticalBlock();
  return false;
}

void TakeAreas(uint32_t n, uint32_t p) {
  const uint32_t end = politics::AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    AreaRecord& area = gAreas[a];
    // Runs on every admission, whichever nation n is: Vichy areas held by the Western Allies
    // become French and are not taken over.
    if (area.nation == kVichy && area.owner == kWesternAllies) {
      area.nation = kFrance;
      continue;
    }
    if (area.nation != n || area.owner != PLAYER_NEU) continue;
    ReplayAppendEvent(a, p, PLAYER_NEU);
    area.owner = p;
    if (area.nation == kVichy) area.nation = kFrance;
    // When the Netherlands join Germany, area 176 goes first to Germany and at once on to Japan.
    // TakeUnits then sees an owner other than p there, which on land means that static units pass
    // to Japan and other units are removed.
    if (p == kGermany && n == kNetherlands &&
        std::find(std::begin(kDutchAsia), std::end(kDutchAsia), a) != std::end(kDutchAsia)) {
      area.owner = kJapan;
    }
    if (gNetGameActive && gNetHost) gNetHooks.NetSendAreaRecord(-1, a, 0);
  }
}

void TakeUnits(uint32_t n, uint32_t p) {
  const uint32_t end = politics::UnitEnd();
  for (uint32_t u = 1; u < end; ++u) {
    if (!IsLiveUnit(u) || gUnits[u].nation != n) continue;
    const uint32_t carrier = CarrierOf(u);
    if (carrier != 0 && gUnits[carrier].owner != p) continue;
    // A unit not yet on the map is judged by the area it is being built in.
    const uint32_t a = gUnits[u].area != 0 ? gUnits[u].area : gUnits[u].buildArea;
    const bool place = IsArea(a);
    // Static units go with their area, whoever owns it. Other units join p on its areas or at sea
    // and are deleted anywhere else, also when they have no valid area.
    if (GetUnitAttribute(u, ATTR_CLASS, true) == kStaticClass && place) {
      gUnits[u].owner = gAreas[a].owner;
      gNetHooks.NetBroadcastUnit(u);
    } else if (place && (gAreas[a].owner == p || politics::IsSea(a))) {
      gUnits[u].owner = p;
      gNetHooks.NetBroadcastUnit(u);
    } else {
      gGameHooks.NetSendUnitDestroyed(u, 1);
      DeleteUnit(u, true, true);
    }
  }
}

void Admit(uint32_t n, uint32_t p) {
  if (!IsNation(n) || p == 0 || p >= PLAYER_COUNT) return;
  if (p == kGermany && n == kItaly) gInterfaceHooks.TriggerEventVideo(kEventVideoKind, 1, 0);
  if (p == kGermany && n == kSpain) gInterfaceHooks.TriggerEventVideo(kEventVideoKind, 9, 0);
  const uint32_t h = ReceiverHome(p);
  // A copy, so that writing the nation's record cannot change the source if both are the same; an
  // index out of range gives a default record.
  const NationRecord home = h < NATION_SLOTS ? gNations[h] : NationRecord{};
  NationRecord& nation = gNations[n];
  gNationPlayer[n] = static_cast<uint16_t>(p);
  nation.controller = p;
  nation.hostile = home.hostile;
  for (uint32_t q = 1; q < PLAYER_COUNT; ++q) {
    // Toward its own side and the neutrals the nation takes the home nation's flags as they are.
    // Toward the others a war it already has is kept: its 1 with the home nation's 0 stays 1.
    if (SameSide(p, q) || q == PLAYER_NEU) {
      nation.atWar[q] = home.atWar[q];
    } else {
      nation.atWar[q] |= home.atWar[q];
    }
  }
  gNetHooks.NetSendNationRecord(n);
  TakeAreas(n, p);
  TakeUnits(n, p);
  // The nation's areas and units changed hands all over the map: every
  // area counts them for their new owner.
  gGameHooks.RecomputeAreaStatus(0);
  gTurnHooks.UpdateSpotting(0, 0, 1, 0);
}

void AskAndAdmit(uint32_t n, uint32_t p) {
  if (Asked(n, p)) Admit(n, p);
}

// Siam turns Axis while it is neutral and holds its area; Japan is asked at once on its turn.
void SiamTurnsAxis(const char16_t* format) {
  if (gNations[kSiam].controller != PLAYER_NEU || !IsArea(kSiamArea) || gAreas[kSiamArea].owner != PLAYER_NEU) return;
  gNeutralStatus.leaning[kSiam] = kAxisEnd;
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, format, u"@4123@Siam", u"@4149@Axis");
  politics::Report(text, true);
  // On any other player's turn the leaning set above stays, and OfferAllianceAdmission picks the
  // nation up on Japan's turn.
  if (gCurrentPlayer == kJapan) AskAndAdmit(kSiam, kJapan);
}

void Unfreeze(uint32_t area, uint32_t attacker) {
  if (IsArea(area)) UnfreezeOnAttack(area, attacker);
}

}  // namespace

void AdmitNationToAlliance(uint32_t n, uint32_t p, bool forced) {
  if (!IsNation(n) || p == 0 || p >= PLAYER_COUNT) return;
  if (p != gCurrentPlayer && !forced) return;
  if (!forced && !Asked(n, p)) return;
  Admit(n, p);
}

void OfferAllianceAdmission() {
  const uint32_t current = gCurrentPlayer;
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (gNeutralStatus.leaning[n] <= kAxisEnd && gNations[n].controller == PLAYER_NEU) {
      const uint32_t receiver = n == kSiam ? kJapan : kGermany;
      if (!Out(receiver) && current == receiver) AskAndAdmit(n, receiver);
    }
    if (gNeutralStatus.leaning[n] >= kAlliedEnd && gNations[n].controller == PLAYER_NEU) {
      const uint32_t receiver = OnSovietList(n) ? kSoviet : kWesternAllies;
      if (current == receiver) AskAndAdmit(n, receiver);
    }
  }
}

void JoinWesternAlliance() {
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    // The Soviet Union's neighbours join only on the Soviet turn.
    if (gNeutralStatus.leaning[n] == kAlliedEnd && gNations[n].controller == PLAYER_NEU &&
        gCurrentPlayer == kWesternAllies && !OnSovietList(n)) {
      AskAndAdmit(n, kWesternAllies);
    }
  }
  if (gNations[kUsNation].atWar[kJapan] == 0) return;
  // Higher status goes first, and the chance in percent is the square of it: status 9 passes on
  // draws below 81, 5 below 25, 1 below 1. The first success ends the call, and as the joining
  // scan above is already done, that nation is admitted in a later one.
  for (int32_t v = 9; v >= 1; --v) {
    for (uint32_t k = 1; k < NATION_SLOTS; ++k) {
      if (politics::Status(k) != v || gNeutralStatus.leaning[k] != 5) continue;
      if (RandomBelow(gRandom, 100) >= v * v) continue;
      gNeutralStatus.leaning[k] = kAlliedEnd;
      char16_t text[FORMAT_BUFFER_SIZE];
      FormatN(FORMAT_BUFFER_SIZE, text, u"@4046@%s forces join Western Alliance", BuiltInNationName(k));
      politics::Report(text, true);
      return;
    }
  }
}

void NeutralJoinsSide(uint32_t area, uint32_t a, uint32_t d, uint32_t n) {
  if (a >= PLAYER_COUNT) return;
  const bool sea = IsArea(area) && politics::IsSea(area);
  // For a German attack the flag set here also closes the later test for Eastern Poland and the
  // Baltics, so an attack on Soviet-held area 94 makes the readiness call with 6 and not the one
  // with 10 as well.
  if (d == kSoviet && gNations[kSovietNation].atWar[a] == 0) {
    if (a == kJapan) {
      gTurnHooks.ChangeUsWarReadiness(5, 0, 0, 0, nullptr);
      gTurnHooks.ChangeSovietWarReadiness(5, 0, 0, 0, nullptr);
    } else if (a == kGermany) {
      gTurnHooks.ChangeSovietWarReadiness(6, 0, 0, 0, nullptr);
      gPartitionViolated = 1;
    }
  }
  if (a == kJapan) {
    // Read before the flags change below, since the decision for war depends on the state before
    // this attack.
    const bool japanAtPeace = gNations[2].atWar[kWesternAllies] == 0;
    const bool war = (d == kWesternAllies && japanAtPeace) ||
                     (n == kNetherlands && gNations[kNetherlands].atWar[kJapan] == 0 && japanAtPeace);
    if (d == kWesternAllies && n == kUsNation && gNations[kUsNation].atWar[kJapan] == 0 && !sea) {
      gTurnHooks.ChangeUsWarReadiness(7, 0, 0, 0, nullptr);
    }
    if (war) {
      gTurnHooks.ChangeUsWarReadiness(8, 0, 0, 0, nullptr);
      // Both wars are written from each side: the United States with Japan and Germany, and these
      // two with the Western Allies. The flags come before the unfreezing and EvaluateFrozenAreas,
      // so those calls run with the wars already in place.
      gNations[kUsNation].atWar[kJapan] = 1;
      gNations[2].atWar[kWesternAllies] = 1;
      gNations[kUsNation].atWar[kGermany] = 1;
      gNations[1].atWar[kWesternAllies] = 1;
      Unfreeze(kUsWarArea, kJapan);
      Unfreeze(kUsWarArea, kGermany);
      gNetHooks.NetSendNationRecord(kUsNation);
      gTurnHooks.EvaluateFrozenAreas();
      SiamTurnsAxis(u"@4003@%s is now %s");
    }
  } else if (a == kGermany) {
    if (n == kUsNation && gNations[kUsNation].atWar[kGermany] == 0) {
      gTurnHooks.ChangeUsWarReadiness(9, 0, 0, 0, nullptr);
      SiamTurnsAxis(u"@4004@%s is now %s");
    }
    if (gNations[1].atWar[kSoviet] == 0 && gPartitionViolated == 0 && (area == kEasternPoland || area == kBaltics)) {
      gPartitionViolated = 1;
      gTurnHooks.ChangeSovietWarReadiness(10, 0, 0, 0, nullptr);
    }
  }
  politics::SendPoliticalBlock();
}
