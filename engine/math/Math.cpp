// Math is header-only; this file gives the module library a translation unit.
#include "engine/math/Math.h"
