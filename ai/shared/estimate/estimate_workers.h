#pragma once
// A small pool of worker threads for the estimate's simulated battles. Each
// job is numbered; Run hands the numbers out to the workers and the calling
// thread, and returns once every job has finished. What a job computes may
// depend only on its number and on state nobody writes while Run lasts, and
// its result goes into a slot of its own: then the results are the same for
// any number of threads, and the caller combines them in job order.

#include <cstdint>

// Runs job(context, i) for i = 0 .. count - 1.
void RunEstimateJobs(int32_t count, void (*job)(void* context, int32_t index), void* context);

// The threads that run jobs, the caller included: 1 runs every job on the
// calling thread; 0 or less takes the machine's cores (at most 8). Stops the
// workers of a previous setting.
void SetEstimateThreads(int32_t threads);
int32_t EstimateThreads();
