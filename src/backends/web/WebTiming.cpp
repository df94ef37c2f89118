/*
 * Puts named marks on the browser's performance timeline, keeping the first of each name, and does
 * nothing where the page has no performance.mark.
 */
#include "backends/web/WebTiming.h"

#include <emscripten/emscripten.h>

namespace platform {

namespace {

// clang-format off
EM_JS(void, wf_mark, (const char* name), {
    if (typeof performance === 'undefined' || typeof performance.mark !== 'function') return;
    var step = UTF8ToString(name);
    if (performance.getEntriesByName(step, 'mark').length === 0) performance.mark(step);
});
// clang-format on

} // namespace

void markLoadStep(const char* name) { wf_mark(name); }

} // namespace platform
