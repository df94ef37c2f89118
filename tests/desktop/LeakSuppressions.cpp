// The window tests' leak suppressions for the third-party libraries a window loads.
#include "support/WindowLeakSuppressions.h"
