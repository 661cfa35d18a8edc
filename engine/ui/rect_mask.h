// Clips everything below its object to the object's rectangle, for drawing and for pointers.
// A scroll view's viewport gets one.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectMask : public ComponentOf<RectMask> {};

}  // namespace engine
