#pragma once

#include <cstdint>
#include <vector>

#include "preset_config.h"

namespace pocketeye::recorder_sim {

// The body of a PTZGETPRESET answer: the preset record little-endian without gaps, names as a
// 32-bit length and their code-page bytes, every item the client keeps without meaning as zeros.
std::vector<uint8_t> encodePresetRecord(const PresetConfig& presets);

}  // namespace pocketeye::recorder_sim
