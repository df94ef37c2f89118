#pragma once
// RasteriserThreads: spreads the worker threads of a software rasteriser (Mesa's llvmpipe
// names them "llvmpipe-0", "llvmpipe-1", ...) one to a core. On a machine with two or three
// cores the scheduler can leave two workers stacked on one core for many frames while the
// other core idles, and the frame's pixels then take twice as long; each worker on a core of
// its own keeps every frame as fast as the best ones.
//
// Contract: `spreadThreads(prefix, maxCpus)` looks at the threads of this process whose name
// is `prefix` followed by a number N and pins each to the (N mod count)-th of the CPUs the
// calling thread may run on, when those are at most `maxCpus` (on a larger machine the
// scheduler has idle cores to move them to, and pinning would stop it from avoiding busy
// ones). It answers how many threads it pinned and to which CPUs; none found, not Linux, or
// too many CPUs pins nothing. Threads not named so (the game's own) keep every CPU. Any thread.

#include <string>
#include <vector>

namespace platform {

struct SpreadThreads {
    int pinned = 0;
    std::vector<int> cpus; // the CPUs they were spread over, in order
};

SpreadThreads spreadThreads(const std::string& prefix, int maxCpus);

} // namespace platform
