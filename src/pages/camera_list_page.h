#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "media/video_wall.h"
#include "pages/camera_list_wnd.h"
#include "pages/live_grid.h"
#include "pages/tab_page.h"
#include "ui/image_button.h"
#include "ui/image_static.h"
#include "ui/transparent_static.h"

namespace pocketeye {

class CChannelEngine;
class CSessionController;

// The main dialog's page of the recorder's cameras as a grid of snapshots, paged, selected and
// played. With the live grid on, the cells of the page play their cameras live instead. The
// snapshots are fetched off the user-interface thread (CSessionController::fetchSnapshots); this
// page is told as they come and shows each in its cell, where until then the camera's status
// picture or its former snapshot stands.
class CCameraListPage : public CTabPage {
 public:
  static constexpr int kPortraitTemplate = 164;
  static constexpr int kLandscapeTemplate = 167;

  static constexpr int kPlayId = 1014;
  static constexpr int kGrid2x2Id = 1015;
  static constexpr int kGrid3x3Id = 1016;
  static constexpr int kGrid4x4Id = 1017;
  static constexpr int kPreviousPageId = 1018;
  static constexpr int kNextPageId = 1019;
  static constexpr int kRefreshId = 1020;
  static constexpr int kNameId = 1049;
  static constexpr int kPageIndicatorId = 1091;
  static constexpr int kNameBackdropId = 1051;
  static constexpr int kPlaceholderId = 1105;
  static constexpr int kListId = CCameraListWnd::kId;

  static constexpr int kNoCameraText = 481;
  static constexpr int kErrorCaption = 482;

  // Layout choices and the video wall's grid mode of each.
  static constexpr int kLayout2x2 = 3;
  static constexpr int kLayout3x3 = 4;
  static constexpr int kLayout4x4 = 5;
  static int gridModeOf(int layout) { return layout - 2; }

  // The largest 4:3 rectangle centred in the area (odd differences leave it a pixel larger).
  static Rect fitFourByThree(const Rect& area);

  CCameraListPage(CSessionController& session, CChannelEngine& engine, bool liveGrid);
  ~CCameraListPage() override;

  // The main dialog shows the list tab set: the engine paints into this page again, with the
  // grid, page and selection the user left.
  void activateList();
  void onPageShown(int tabIndex) override;

  // The live grid. A lost channel of the list set comes back in its cell, the grid as the user
  // set it; false never (a refused open waits in the grid).
  bool liveGrid() const { return liveGrid_; }
  bool reopenLiveChannel(int32_t channel);
  // The camera of the last Play, or -1.
  int32_t playedChannel() const { return playedChannel_; }
  const CLiveGrid& liveCells() const { return liveCells_; }

  // For the list window.
  CChannelEngine& engine() { return engine_; }
  bool isCamera(int channel) const;
  void showSelectedName();
  void playSelected();
  // After the wall's page or grid changed: the paging keys, the texts and the live cells.
  void pageChanged();

  int layoutChoice() const { return layout_; }
  CCameraListWnd& listWindow() { return list_; }

 protected:
  bool onInitDialog() override;
  void onSize(WParam type, int cx, int cy) override;
  bool onCommand(WParam wParam, LParam lParam) override;
  void onTimer(uintptr_t id) override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  void drawBackgroundExtras(CDeviceContext& surface) override;
  bool customKeyHandler(const Msg& message, int controlId, bool& handled) override;
  // PgUp and PgDn turn the pages, 2, 3 and 4 pick the grid, as the page's keys for them do.
  bool preTranslateMessage(Msg& message) override;
  CWnd* customFocusTarget(int controlId) override;

 private:
  void loadSkin();
  void loadPlayImages();
  void placeListWindow();
  void setGridMode(int layout);
  void checkLayoutButton();
  CImageButton& layoutButton(int layout);
  void turnPage(bool forward);
  void updatePageIndicator();
  void updatePagingButtons();
  void refreshSnapshots();
  void showStoredSnapshots();
  void showFetchedSnapshots();
  void showMissingSnapshots();
  std::vector<int32_t> shownCameras() const;
  void setText(int id, const std::string& text);

  CSessionController& session_;
  CChannelEngine& engine_;
  const bool liveGrid_;
  int layout_ = kLayout4x4;
  int pageNumber_ = 0;  // as the page indicator last showed it
  int playedCell_ = CVideoWall::kNoCell;
  int playedPage_ = 1;
  int32_t playedChannel_ = -1;
  // The engine paints this page's wall: from activateList until Play hands it to the live view.
  bool ownsWall_ = false;
  bool hooked_ = false;
  // Play, the three grids, previous, next, refresh.
  std::array<CImageButton, 7> buttons_;
  std::array<CTransparentStatic, 2> texts_;  // the name, the page indicator
  CImageStatic nameBackdrop_;
  CCameraListWnd list_;
  CLiveGrid liveCells_;
};

}  // namespace pocketeye
