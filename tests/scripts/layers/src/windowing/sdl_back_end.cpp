#include <SDL.h>

#include "base/log.h"
