#include <SDL.h>

#include "shell/shell.h"
#include "windowing/window.h"
