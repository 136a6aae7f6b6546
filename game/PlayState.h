#pragma once
// The game keeps some of a run's state process-wide (the shipped game plays its runs one process
// at a time). Whatever plays several runs in one process (the balance report, the soak, the
// fuzz targets) calls this before each, so every run starts as a fresh process would.
namespace game {

void ResetProcessWideState();

}  // namespace game
