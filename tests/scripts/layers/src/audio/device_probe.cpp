#include "gfx/font.h"
