#include "resources/resource_table.h"
#include "windowing/window.h"
