#pragma once
// WebTiming: names the steps of the page's start on the browser's own timeline
// (performance.mark), so the load can be read step by step: in the browser's performance
// panel, or by a benchmark through performance.getEntriesByType('mark').
//
// The marks of a start, in order: "wf-page" (the page's script runs), "wf-wasm" (the module is
// compiled and instantiated), "wf-save" (the save is loaded from IndexedDB), "wf-main",
// "wf-assets" (the game's assets are built), "wf-context" (the WebGL2 context is made),
// "wf-renderer" (shaders and the font are ready), "wf-frame" (the first frame is drawn) and
// "wf-title" (the first frame of the game scene). Each is set once.

namespace platform {

/// Sets the mark `name` on the page's timeline unless it is already there.
void markLoadStep(const char* name);

} // namespace platform
