// The dispatcher's slice: the most messages one frame carries out, each a
// unit image from the machine moving the side (the flood a checksum round
// or a client's flush of moved units brings), on the host, which also passes
// every image on to the other client. Goal: the slice within the frame's
// 2 ms. Beside its anchor:
//
//   BM_DispatchUnitImageSlice  NET_DISPATCH_SLICE_MESSAGES unit messages
//                              through HandleNetMessage (gates, checks,
//                              write, pass-on); anchor BM_WriteUnitImages,
//                              the same images written with WriteUnitImage
//                              alone
//
// The images alternate between two sets (every unit one area on, then back)
// so that every pass moves every unit.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fuzz/net_world.h"
#include "net/dispatch/net_dispatch.h"
#include "net/images/record_images.h"
#include "net/session/net_session.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "tests/net/senders/fake_net_session.h"

namespace {

// The world, this machine hosting (or a client), the first client moving.
void Prepare(bool host) {
  net_world::Build();
  fake_net::Install(host ? 0 : 1);
  gNetGameActive = 1;
  gNetState = 0;
  gCurrentPlayer = 1;
  gNetGameState = NetGameState{};
  gNetGameState.side = 1;
  gNetGameState.controllerId = fake_net::kClientId;
}

// The images of the first slice's units, each moved on by `shift` areas.
std::vector<NetReceivedMessage> UnitMessages(uint32_t shift) {
  std::vector<NetReceivedMessage> out(NET_DISPATCH_SLICE_MESSAGES);
  uint32_t unit = 2;
  for (NetReceivedMessage& m : out) {
    while (!IsLiveUnit(unit) || CarrierOf(unit) != 0) unit = unit + 1 < UnitLimit() ? unit + 1 : 2;
    UnitSyncRecord image{};
    PackUnitSync(unit, &image);
    image.area = static_cast<int16_t>(1 + (image.area - 1 + shift) % (net_world::kAreas - 1));
    m.type = NET_MSG_UNIT;
    m.sender = fake_net::kClientId;
    m.payload.reset(new uint8_t[sizeof image]);
    std::memcpy(m.payload.get(), &image, sizeof image);
    m.payloadSize = m.capacity = static_cast<int32_t>(sizeof image);
    unit = unit + 1 < UnitLimit() ? unit + 1 : 2;
  }
  return out;
}

void BM_DispatchUnitImageSlice(benchmark::State& state) {
  Prepare(true);
  const std::vector<NetReceivedMessage> sets[2] = {UnitMessages(1), UnitMessages(0)};
  int k = 0;
  for (auto _ : state) {
    for (const NetReceivedMessage& m : sets[k]) benchmark::DoNotOptimize(HandleNetMessage(m));
    k ^= 1;
    fake_net::gSent.clear();
  }
  state.counters["messages"] = static_cast<double>(sets[0].size());
  if (gNetLastDrop.count != 0) state.SkipWithError("a message was dropped");
}
BENCHMARK(BM_DispatchUnitImageSlice)->Unit(benchmark::kMicrosecond);

void BM_WriteUnitImages(benchmark::State& state) {
  Prepare(true);
  std::vector<UnitSyncRecord> sets[2];
  for (uint32_t shift : {1u, 0u}) {
    for (const NetReceivedMessage& m : UnitMessages(shift)) {
      UnitSyncRecord image;
      std::memcpy(&image, m.payload.get(), sizeof image);
      sets[1 - shift].push_back(image);
    }
  }
  int k = 0;
  for (auto _ : state) {
    for (const UnitSyncRecord& image : sets[k]) benchmark::DoNotOptimize(WriteUnitImage(image));
    k ^= 1;
  }
}
BENCHMARK(BM_WriteUnitImages)->Unit(benchmark::kMicrosecond);

}  // namespace
