#pragma once
// Never compiled: the fixture of the test layers.relative_include_refused.
#include "../../backends/headless/HeadlessRuntime.h"
