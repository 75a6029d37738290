#include "protocol/framing.h"
#include "ui/skin_image.h"
