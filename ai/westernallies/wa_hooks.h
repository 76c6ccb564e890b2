#pragma once
// Steps of the Western Allied plan that other steps call before they are
// built: each entry holds the least behaviour its owner promises until the
// step lands and replaces it. ResetWaPlanHooks() puts the stand-ins back.

struct WaPlanHooks {
  // The shipment of a Pacific force to the joint target. Stand-in: nothing.
  void (*WaShipToJointTarget)();
};

extern WaPlanHooks gWaPlanHooks;

void ResetWaPlanHooks();
