#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "protocol/camera.h"
#include "protocol/io_device.h"
#include "protocol/session_controller.h"
#include "textsession/osd_style_settings.h"
#include "textsession/transaction_text.h"

namespace pocketeye {

// The JSON forms pocketeye-cli prints.
nlohmann::json serverJson(const ServerVersion& version);
nlohmann::json cameraJson(std::size_t index, const CCamera& camera);
nlohmann::json camerasJson(const CSessionController& session);
// Each device with its pins; with the four masks when asked.
nlohmann::json ioDevicesJson(const std::vector<IoDevice>& devices, const PinLists& pins,
                             bool withMasks);
nlohmann::json presetsJson(const CPresetInfo& presets, const PatrolFlags& patrol);
nlohmann::json transactionJson(const TransactionText& transaction);
nlohmann::json osdStyleJson(const OsdStyleSettings& style);

}  // namespace pocketeye
