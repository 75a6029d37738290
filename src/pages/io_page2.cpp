#include "pages/io_page2.h"

#include <algorithm>

#include "gfx/device_context.h"
#include "protocol/io_device.h"
#include "protocol/session_controller.h"

namespace pocketeye {
namespace {

using Skin = std::array<uint16_t, 4>;  // normal, focus, pressed, disabled

constexpr Skin kPointImages{619, 618, 617, 617};  // camera_io_point_gray / charcoal_gray
constexpr uint16_t kRedPoint = 622;               // camera_io_point_red_down
constexpr uint16_t kRedPointFocus = 623;          // camera_io_point_red_foucs
constexpr uint16_t kGreenPoint = 620;             // camera_io_point_green_down
constexpr uint16_t kGreenPointFocus = 621;        // camera_io_point_green_foucs
constexpr Skin kUpImages{612, 626, 625, 624};     // camera_io_up
constexpr Skin kDownImages{616, 615, 614, 613};   // camera_io_down
constexpr uint16_t kColumnBackdrop = 672;         // input_background, output_background

// Indexes into Column::pagers; bindColumn binds the buttons in this same order.
constexpr int kUp = 0;
constexpr int kDown = 1;

constexpr int S = NAV_SWALLOW;
constexpr int P = NAV_PARENT;

// left, right, up, down; portrait (194) first, then landscape (193). The input indicators
// show a state and switch nothing: no key leads to them or away from them.
constexpr NavigationEntry kNavigation[] = {
    {1072, S, S, S, 1086},
    {1086, S, 1089, 1072, 1087},
    {1087, S, S, 1086, 1088},
    {1088, S, 1076, 1087, 1067},
    {1067, S, 1090, 1088, 1068},
    {1090, 1067, 1093, S, 1091},
    {1068, S, 1091, 1067, 1069},
    {1091, 1068, S, 1090, 1092},
    {1069, S, 1092, 1068, P},
    {1092, 1069, 1077, 1091, P},
    {1063, S, S, S, S},
    {1064, S, S, S, S},
    {1065, S, S, S, S},
    {1089, 1086, S, S, 1076},
    {1076, 1088, S, 1089, S},
    {1093, 1090, S, S, 1077},
    {1077, 1092, S, 1093, S},

    {1072, S, S, S, 1086},
    {1086, S, 1089, 1072, 1087},
    {1087, S, 1068, 1086, 1088},
    {1088, S, 1076, 1087, P},
    {1067, 1089, 1090, 1072, 1068},
    {1090, 1067, 1093, 1072, 1091},
    {1068, 1087, 1091, 1067, 1069},
    {1091, 1068, S, 1090, 1092},
    {1069, 1076, 1092, 1068, P},
    {1092, 1069, 1077, 1091, P},
    {1063, S, S, S, S},
    {1064, S, S, S, S},
    {1065, S, S, S, S},
    {1089, 1086, 1067, 1072, 1076},
    {1076, 1088, 1069, 1089, P},
    {1093, 1090, S, 1072, 1077},
    {1077, 1092, S, 1093, P},
};

// The place counts the device's listed pins from 0, not the recorder's pin numbers. With an access
// mask of binary 101, places 0 and 2 may be switched and place 1 may not. The range check comes
// first because shifting by a negative or too large count is undefined.
bool mayBeSwitched(const IoDevice& device, int32_t placeInDevice) {
  return placeInDevice >= 0 && placeInDevice < kMaxPinsPerDirection &&
         (device.outputAccessMask & (1u << placeInDevice)) != 0;
}

// Never gives the switching state, so any polled state written over a waiting row ends its wait.
int32_t stateOf(const IoPin& pin) {
  return pin.state != 0 ? PinRow::kOn : PinRow::kOff;
}

}  // namespace

CIOPage2::CIOPage2(CSessionController& session, uint32_t pollRestMs)
    : CTabPage(kPortraitTemplate), session_(session), pollRestMs_(pollRestMs) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setFirstFocusId(kPortrait, kDeviceListId);
  setFirstFocusId(kLandscape, kDeviceListId);
  // Starting values, 1093 in portrait and 1088 in landscape; updateLastFocus replaces the one for
  // the current orientation once a device with pins is loaded.
  setLastFocusId(kPortrait, kOutputsUpId);
  setLastFocusId(kLandscape, kFirstInputNameId + kLines - 1);
}

CIOPage2::~CIOPage2() {
  // Done while this class's members still exist: in a base destructor the subclassed controls
  // would be gone already, and virtual calls would no longer reach the handlers here.
  destroyWindow();
}

bool CIOPage2::onInitDialog() {
  const bool focusFirst = CTabPage::onInitDialog();
  // The controls must be bound before the list is filled and the first device loaded, since both
  // steps work on them.
  bindControls();
  fillDeviceList();
  selectedItem_ = devices_.curSel();
  // Without devices the data read is CB_ERR, which names no device: both columns stay empty.
  loadDevice(devices_.itemData(selectedItem_));
  // The callback runs on the poller's thread and holds a bare pointer to the page, so the poller
  // has to end before the page does. It starts after the first rows are in place.
  poller_ = std::make_unique<CPinStatePoller>(
      session_, [this](int32_t code) { pinStatesChanged(code); }, pollRestMs_);
  poller_->start();
  poller_->sendCommand(CPinStatePoller::kPollingOn);
  setTimer(kRefreshTimer, kRefreshMs);
  loadNavigationTable(kNavigation);
  return focusFirst;
}

void CIOPage2::bindControls() {
  devices_.subclassDlgItem(kDeviceListId, *this);
  bindColumn(inputs_, kInputBackdropId);
  bindColumn(outputs_, kOutputBackdropId);
}

void CIOPage2::bindColumn(Column& column, int backdropId) {
  for (int line = 0; line < kLines; ++line) {
    CTransparentEdit& name = column.names[static_cast<std::size_t>(line)];
    // Line n has the control ID first + n, so the three output switches are 1067, 1068 and 1069. A
    // control that can't be bound is passed over and the rest are still set up.
    if (name.subclassDlgItem(column.firstNameId + line, *this))
      registerTransparentControl(name, "EDIT");
    CModeImageButton& point = column.points[static_cast<std::size_t>(line)];
    if (!point.subclassDlgItem(column.firstPointId + line, *this)) continue;
    point.setImages(kPointImages[0], kPointImages[1], kPointImages[2], kPointImages[3]);
    point.setModeImages(kRedPoint, kGreenPoint, kRedPointFocus, kGreenPointFocus);
    registerTransparentControl(point, "BUTTON");
  }
  const std::array<std::pair<int, const Skin*>, 2> pagers{{
      {column.upId, &kUpImages},
      {column.downId, &kDownImages},
  }};
  for (std::size_t index = 0; index < pagers.size(); ++index) {
    CImageButton& pager = column.pagers[index];
    if (!pager.subclassDlgItem(pagers[index].first, *this)) continue;
    const Skin& skin = *pagers[index].second;
    pager.setImages(skin[0], skin[1], skin[2], skin[3]);
    registerTransparentControl(pager, "BUTTON");
  }
  if (column.backdrop.subclassDlgItem(backdropId, *this)) column.backdrop.setImage(kColumnBackdrop);
}

// At explicit positions, so that the sorted list keeps the session's order of devices and an
// item's index stays its device's index.
void CIOPage2::fillDeviceList() {
  const std::vector<IoDevice> devices = session_.ioDevices();
  for (std::size_t index = 0; index < devices.size(); ++index) {
    const int item = devices_.insertString(static_cast<int>(index), devices[index].name);
    // The module ID is what loadDevice selects by; the item's index serves to notice a changed
    // choice.
    devices_.setItemData(item, static_cast<LParam>(devices[index].moduleId));
  }
  if (devices_.count() == 0) {
    devices_.enableWindow(false);
  } else {
    devices_.setCurSel(0);
  }
}

void CIOPage2::onDestroy() {
  stopPolling();
  CTabPage::onDestroy();
}

void CIOPage2::stopPolling() {
  // Can be called twice, for example before a logout and again from onDestroy: resetting an empty
  // pointer does nothing.
  poller_.reset();
  killTimer(kRefreshTimer);
}

void CIOPage2::pinStatesChanged(int32_t) {
  // Touches nothing but the atomic flag, because windows and rows belong to the user-interface
  // thread. The new states therefore appear at the next tick, up to 3 seconds later.
  dirty_ = true;
}

void CIOPage2::selectDeviceById(uint32_t moduleId) {
  for (int item = 0; item < devices_.count(); ++item) {
    if (devices_.itemData(item) != static_cast<LParam>(moduleId)) continue;
    // Setting a combo box's selection from code sends no CBN_SELCHANGE, so the change has to be
    // handled by a direct call.
    devices_.setCurSel(item);
    onDeviceChosen();
  }
}

void CIOPage2::onDeviceChosen() {
  const int item = devices_.curSel();
  // Choosing the same item again keeps the scroll positions and any waiting switch, which a reload
  // would reset.
  if (item == selectedItem_) return;
  selectedItem_ = item;
  loadDevice(devices_.itemData(item));
}

bool CIOPage2::matchesSelection(const IoPin& pin, const std::vector<IoDevice>& devices) const {
  // A negative index becomes a huge unsigned value and fails the bounds check below.
  const auto device = static_cast<std::size_t>(pin.deviceIndex);
  return device < devices.size() &&
         static_cast<LParam>(devices[device].moduleId) == selectedModuleId_;
}

// The pins as the session lists them from the devices' masks: the j-th pin of a device sits at
// the j-th set bit of its enable mask.
std::vector<PinRow> CIOPage2::rowsOf(const std::vector<IoPin>& pins,
                                     const std::vector<IoDevice>& devices) const {
  std::vector<PinRow> rows;
  int32_t previousDevice = -1;
  int32_t placeInDevice = 0;
  for (const IoPin& pin : pins) {
    // Restarts at 0 whenever the device changes, so the pins of one device must stand together.
    // Device indexes 0, 0, 1, 1, 1 give the places 0, 1, 0, 1, 2.
    placeInDevice = pin.deviceIndex == previousDevice ? placeInDevice + 1 : 0;
    previousDevice = pin.deviceIndex;
    if (!matchesSelection(pin, devices)) continue;
    PinRow row;
    row.name = pin.name;
    row.state = stateOf(pin);
    row.moduleId = devices[static_cast<std::size_t>(pin.deviceIndex)].moduleId;
    row.position = static_cast<int32_t>(rows.size());
    row.pinNumber = pin.pinNumber;
    row.deviceIndex = static_cast<std::size_t>(pin.deviceIndex);
    row.placeInDevice = placeInDevice;
    rows.push_back(std::move(row));
  }
  return rows;
}

void CIOPage2::loadDevice(LParam moduleId) {
  // Set before the rows are built, as rowsOf filters by it through matchesSelection.
  selectedModuleId_ = moduleId;
  const std::vector<IoDevice> devices = session_.ioDevices();
  // Built from the same copy of the devices that rowsOf receives, so each pin's device index fits
  // that list.
  const PinLists pins = buildPinLists(devices);
  inputs_.rows = rowsOf(pins.inputs, devices);
  outputs_.rows = rowsOf(pins.outputs, devices);
  inputs_.first = 0;
  outputs_.first = 0;
  updatePaging(outputs_);
  updatePaging(inputs_);
  showRows();
}

void CIOPage2::showRows() {
  showColumn(inputs_);
  showColumn(outputs_);
  updateLastFocus();
  invalidate(true);
}

void CIOPage2::showColumn(Column& column) {
  for (std::size_t line = 0; line < kLines; ++line) {
    const auto index = static_cast<std::size_t>(column.first) + line;
    CTransparentEdit& name = column.names[line];
    CModeImageButton& point = column.points[line];
    const bool shown = index < column.rows.size();
    name.showWindow(shown ? SW_SHOW : SW_HIDE);
    point.showWindow(shown ? SW_SHOW : SW_HIDE);
    if (!shown) continue;
    const PinRow& row = column.rows[index];
    point.setMode(row.state);
    // Comparing first spares an unchanged name a needless repaint.
    if (name.windowText() != row.name) name.setWindowText(row.name);
  }
}

// Up from the tab bar lands on the lowest line shown: the last output switch, or the last input
// name when the device has no outputs.
void CIOPage2::updateLastFocus() {
  const auto visibleLines = [](const Column& column) {
    // With 5 outputs scrolled to row 2, min(3, 5 - 2) = 3 lines show and the last focus is 1067 +
    // 3 - 1 = 1069; with 2 outputs it is 1068.
    return std::min<int>(kLines, static_cast<int>(column.rows.size()) - column.first);
  };
  if (!outputs_.rows.empty()) {
    setLastFocusId(orientation(), outputs_.firstPointId + visibleLines(outputs_) - 1);
  } else if (!inputs_.rows.empty()) {
    setLastFocusId(orientation(), inputs_.firstNameId + visibleLines(inputs_) - 1);
  }
}

void CIOPage2::scroll(Column& column, int step) {
  // The last page stays full: 5 rows allow a top row of 0 to 2, while 3 or fewer rows give 0 and
  // no scrolling.
  const int last = std::max<int>(0, static_cast<int>(column.rows.size()) - kLines);
  column.first = std::clamp(column.first + step, 0, last);
  updatePaging(column);
  showRows();
}

// A key that turns disabled under the focus hands it to its partner.
void CIOPage2::updatePaging(Column& column) {
  CImageButton& up = column.pagers[kUp];
  CImageButton& down = column.pagers[kDown];
  if (!up.handle() || !down.handle()) return;
  // Taken first: disabling the focused window leaves the focus nowhere.
  const CWnd* focused = CWnd::focus();
  const bool downWas = down.isWindowEnabled();
  const bool upWas = up.isWindowEnabled();
  // With 5 rows, ">>" is enabled at top rows 0 and 1 and disabled at 2, where 2 + 3 reaches the
  // end. Both keys get their new state before the focus moves, so that it can land on a partner
  // that has just been enabled.
  down.enableWindow(column.first + kLines < static_cast<int>(column.rows.size()));
  up.enableWindow(column.first > 0);
  if (downWas && !down.isWindowEnabled() && focused == &down) {
    up.setFocus();
  } else if (upWas && !up.isWindowEnabled() && focused == &up) {
    down.setFocus();
  }
}

// The switch shows green until a poll after it reports what the recorder did. An output the user
// may not switch, or one still waiting, does nothing.
void CIOPage2::toggleOutput(int line) {
  const auto index = static_cast<std::size_t>(outputs_.first + line);
  if (index >= outputs_.rows.size()) return;
  PinRow& row = outputs_.rows[index];
  const std::vector<IoDevice> devices = session_.ioDevices();
  if (row.deviceIndex >= devices.size()) return;
  if (!mayBeSwitched(devices[row.deviceIndex], row.placeInDevice)) return;
  if (row.state == PinRow::kSwitching) return;
  CModeImageButton& point = outputs_.points[static_cast<std::size_t>(line)];
  point.setMode(PinRow::kSwitching);
  // The switch goes out on the session's thread; a poll after it shows what the recorder did.
  CSessionController& session = session_;
  session_.post(
      [&session, device = row.deviceIndex, pin = row.pinNumber, on = row.state == PinRow::kOff] {
        static_cast<void>(session.forceOutput(device, pin, on));
      });
  row.state = PinRow::kSwitching;
  dirty_ = false;
}

void CIOPage2::onTimer(uintptr_t id) {
  refreshPinStates();
  CTabPage::onTimer(id);
}

// Rows take the states of the selected device's pins in order; their pin numbers too, which
// follow the enable masks the recorder reported since the rows were made.
void CIOPage2::takeStates(const std::vector<IoPin>& pins, const std::vector<IoDevice>& devices,
                          std::vector<PinRow>& rows) const {
  // Matches pins to rows by order alone. Surplus pins are ignored, and rows without a pin keep
  // their old state.
  auto row = rows.begin();
  for (const IoPin& pin : pins) {
    if (row == rows.end()) return;
    if (!matchesSelection(pin, devices)) continue;
    row->state = stateOf(pin);
    row->pinNumber = pin.pinNumber;
    ++row;
  }
}

void CIOPage2::refreshPinStates() {
  // Tests and clears in one step, before the session is read: a pass that ends during the copying
  // sets the flag again and is shown at the next tick.
  if (!dirty_.exchange(false)) return;
  const std::vector<IoDevice> devices = session_.ioDevices();
  const PinLists pins = session_.pinLists();
  takeStates(pins.inputs, devices, inputs_.rows);
  takeStates(pins.outputs, devices, outputs_.rows);
  showStates();
}

void CIOPage2::showStates() {
  // Changes button modes alone; names, visibility and paging stay as showRows left them, since the
  // number of rows hasn't changed.
  for (Column* column : {&inputs_, &outputs_}) {
    for (int line = 0; line < kLines; ++line) {
      const auto index = static_cast<std::size_t>(column->first + line);
      if (index < column->rows.size())
        column->points[static_cast<std::size_t>(line)].setMode(column->rows[index].state);
    }
  }
}

bool CIOPage2::onCommand(WParam wParam, LParam lParam) {
  const int id = loWord(wParam);
  const uint16_t code = hiWord(wParam);
  if (id == kDeviceListId && code == CBN_SELCHANGE) {
    onDeviceChosen();
  } else if (code == BN_CLICKED) {
    if (id >= outputs_.firstPointId && id < outputs_.firstPointId + kLines) {
      toggleOutput(id - outputs_.firstPointId);
    } else if (id == kInputsUpId || id == kInputsDownId) {
      scroll(inputs_, id == kInputsUpId ? -1 : 1);
    } else if (id == kOutputsUpId || id == kOutputsDownId) {
      scroll(outputs_, id == kOutputsUpId ? -1 : 1);
    }
  }
  return CTabPage::onCommand(wParam, lParam);
}

void CIOPage2::drawBackgroundExtras(CDeviceContext& surface) {
  inputs_.backdrop.drawOnParent(surface);
  outputs_.backdrop.drawOnParent(surface);
}

// The action key opens the closed device list: without it only the stylus could choose.
bool CIOPage2::preTranslateMessage(Msg& message) {
  // Once the list is open, the key goes on to the base class instead.
  if (message.message == WM_KEYDOWN && static_cast<int>(message.wParam) == VK_RETURN &&
      CWnd::focus() == &devices_ && !devices_.droppedState()) {
    devices_.showDropDown(true);
    return true;
  }
  return CTabPage::preTranslateMessage(message);
}

}  // namespace pocketeye
