#pragma once
// The UI draws the render module's sprites; this header keeps the UI's includes short.
#include "platform/render/Sprite.h"
