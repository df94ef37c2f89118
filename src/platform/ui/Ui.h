#pragma once
// The UI module: screen and world canvases, widgets, pointer delivery and keyframe clips.
//
// Contract: UI is data and behaviour only; nothing here talks to a GPU. Widgets are
// components under a Canvas; each frame at phase 4 the Engine's EventSystem lays the screen
// canvases out for the screen size, re-pins anchors, then hands presses to the topmost
// element hit and releases to whoever got the press. After the frame a backend (or a test)
// reads what to draw from a UiDrawList, in the same order hits are tested in reverse.
// Positions under a screen canvas are in reference units; screen points are pixels with the
// origin at the bottom-left. Everything here is main thread only.

#include "platform/ui/Animation.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiRect.h"
