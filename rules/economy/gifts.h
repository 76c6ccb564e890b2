#pragma once
// Resource points handed between players: the GIFT rules, once a game turn,
// and the neutral trade toward a player's best factory area at the start of
// each of its production phases.

#include <cstdint>

// The GIFT rules of every receiving player; first clears the turn's gift
// balance and neutral-trade counters.
void GiftTransfer();
// Neutral trade for the owner of the area; area 0 only clears its counter.
void SendGifts(uint32_t area);
// 0-3: how much a neutral area trades with an area, by the leaning of the
// neutral area's nation and the area owner's camp.
int32_t NeutralTradeLevel(uint32_t area, uint32_t neutralArea);
// Supply units the neutral area's factories send to the target in the
// production start phase; the number actually made.
int32_t NeutralFactorySupplies(uint32_t target, uint32_t neutralArea);
