#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/combo_box.h"
#include "pages/pin_row.h"
#include "pages/pin_state_poller.h"
#include "pages/tab_page.h"
#include "ui/image_button.h"
#include "ui/image_static.h"
#include "ui/mode_image_button.h"
#include "ui/transparent_edit.h"

namespace pocketeye {

class CSessionController;
struct IoPin;
struct IoDevice;

// The main dialog's page of the recorder's I/O devices: a list chooses the device, and two
// columns of three lines show its inputs with their state and its outputs with a switch, each
// column paged by its own "<<" and ">>". A poller asks the recorder for every device's pin
// states in the background; a 3-second timer shows what it brought.
class CIOPage2 : public CTabPage {
 public:
  static constexpr int kPortraitTemplate = 194;
  static constexpr int kLandscapeTemplate = 193;

  static constexpr int kDeviceListId = 1072;
  static constexpr int kFirstInputNameId = 1086;
  static constexpr int kFirstOutputNameId = 1090;
  static constexpr int kFirstInputPointId = 1063;
  static constexpr int kFirstOutputPointId = 1067;
  static constexpr int kInputsUpId = 1089;
  static constexpr int kInputsDownId = 1076;
  static constexpr int kOutputsUpId = 1093;
  static constexpr int kOutputsDownId = 1077;
  static constexpr int kInputBackdropId = 1110;
  static constexpr int kOutputBackdropId = 1111;
  static constexpr int kLines = 3;

  static constexpr uintptr_t kRefreshTimer = 1;
  static constexpr uint32_t kRefreshMs = 3000;

  explicit CIOPage2(CSessionController& session, uint32_t pollRestMs = CPinStatePoller::kRestMs);
  ~CIOPage2() override;

  // Chooses the device with this module ID as the user would in the list; none leaves the
  // choice as it is.
  void selectDeviceById(uint32_t moduleId);
  // Ends the polling for good, also a request the recorder holds back: before a logout, which
  // goes through the same control client.
  void stopPolling();
  // Any thread (the poller's): new pin states wait in the session.
  void pinStatesChanged(int32_t code);

  const std::vector<PinRow>& inputRows() const { return inputs_.rows; }
  const std::vector<PinRow>& outputRows() const { return outputs_.rows; }
  int selectedItem() const { return selectedItem_; }
  int firstInput() const { return inputs_.first; }
  int firstOutput() const { return outputs_.first; }
  CPinStatePoller* poller() { return poller_.get(); }

  bool preTranslateMessage(Msg& message) override;

 protected:
  bool onInitDialog() override;
  void onDestroy() override;
  void onTimer(uintptr_t id) override;
  bool onCommand(WParam wParam, LParam lParam) override;
  void drawBackgroundExtras(CDeviceContext& surface) override;

 private:
  // One column of three lines and the rows it pages through.
  struct Column {
    Column(int nameId, int pointId, int up, int down)
        : firstNameId(nameId), firstPointId(pointId), upId(up), downId(down) {}

    const int firstNameId;
    const int firstPointId;
    const int upId;
    const int downId;
    std::vector<PinRow> rows;
    int first = 0;  // the row in the top line
    std::array<CTransparentEdit, kLines> names;
    std::array<CModeImageButton, kLines> points;
    std::array<CImageButton, 2> pagers;  // "<<", ">>"
    CImageStatic backdrop;
  };

  void bindControls();
  void bindColumn(Column& column, int backdropId);
  void fillDeviceList();
  void onDeviceChosen();
  void loadDevice(LParam moduleId);
  void showRows();
  void showColumn(Column& column);
  void updateLastFocus();
  void scroll(Column& column, int step);
  void updatePaging(Column& column);
  void toggleOutput(int line);
  void refreshPinStates();
  bool matchesSelection(const IoPin& pin, const std::vector<IoDevice>& devices) const;
  std::vector<PinRow> rowsOf(const std::vector<IoPin>& pins,
                             const std::vector<IoDevice>& devices) const;
  void takeStates(const std::vector<IoPin>& pins, const std::vector<IoDevice>& devices,
                  std::vector<PinRow>& rows) const;
  void showStates();

  CSessionController& session_;
  const uint32_t pollRestMs_;
  CComboBox devices_;
  Column inputs_{kFirstInputNameId, kFirstInputPointId, kInputsUpId, kInputsDownId};
  Column outputs_{kFirstOutputNameId, kFirstOutputPointId, kOutputsUpId, kOutputsDownId};
  int selectedItem_ = -1;  // also the index of the device in the session's list
  LParam selectedModuleId_ = 0;
  // Set by the poller's thread after each pass, cleared by the timer and by a switch.
  std::atomic<bool> dirty_ = false;
  // Last: it calls into the page until it is stopped.
  std::unique_ptr<CPinStatePoller> poller_;
};

}  // namespace pocketeye
