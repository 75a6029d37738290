#include "controls/dialog.h"
