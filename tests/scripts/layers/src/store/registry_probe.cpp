#include "base/utf8.h"
#include "resources/resource_table.h"
