#pragma once
// Installs the side plans' shared functions: the call-backs of the shared
// operations in gAiSidePlans, and the fixed tables the plans walk into the
// check against the map. main() calls it beside InstallAiServices().
void InstallSidePlanServices();
