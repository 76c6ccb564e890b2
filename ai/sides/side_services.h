#pragma once
// Installs the side scripts and the call-backs of the side plans built in
// this layer into gAiSidePlans, and registers their fixed tables for the
// check against the map. main() calls it after InstallAiServices() and
// InstallSidePlanServices().
void InstallSideScriptServices();
