#include "audio/audio_device.h"
