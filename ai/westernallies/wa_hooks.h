#pragma once
// Steps of the Western Allied plan that other steps call before they are
// built: each entry holds the least behaviour its owner promises until the
// step lands and replaces it. ResetWaPlanHooks() puts the stand-ins back.

struct WaPlanHooks {
  // The Pacific sea balance of the convoy plan's Pacific half. Stand-in:
  // nothing.
  void (*WaPacificSeaBalance)();
};

extern WaPlanHooks gWaPlanHooks;

void ResetWaPlanHooks();
