#include <SDL.h>

#include "platform/log.h"
