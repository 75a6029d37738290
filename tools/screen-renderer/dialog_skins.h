#pragma once

#include <array>
#include <string>
#include <vector>

namespace pocketeye {

// Skin image numbers of one control in the order normal, focus, pressed, disabled.
using SkinImageSet = std::array<int, 4>;

// An owner-drawn button of a template and the images it is drawn with; a point of the I/O page
// (a mode button) also shows the mode of its row.
struct SkinnedButton {
  int controlId = 0;
  SkinImageSet images{};
  int mode = kNoMode;

  static constexpr int kNoMode = -1;
};

// The I/O points' mode images: mode-1 normal, mode-2 normal, mode-1 focus, mode-2 focus
// (red "camera_io_point_red_*", green "camera_io_point_green_*").
inline constexpr std::array<int, 4> kPointModeImages{622, 620, 623, 621};

// A hidden static whose rectangle the dialog fills with a picture on its background.
struct BackgroundPicture {
  int controlId = 0;
  int image = 0;
};

// A control that shows a text the program sets at run time, with a text as a user would see it.
struct SampleText {
  int controlId = 0;
  std::string text;
};

// What the dialogs and pages put on the controls of one template: the look of the running
// program, which the templates alone do not carry.
struct DialogSkin {
  int templateId = 0;
  const char* name = "";  // for file names
  int portraitTemplate = 0;
  int landscapeTemplate = 0;
  // CFullScreenDlg's flags: 1 hide the task bar, 2 the start icon, 4 the input-panel button,
  // 8 the soft-key bar (and reach the screen's bottom).
  unsigned fullScreenFlags = 0;
  bool hasMenuBar = false;     // made with SHCreateMenuBar at initialisation
  bool isPage = false;         // shown inside the main dialog's tab bar
  int selectedTab = 0;         // for a page: the tab that shows it
  bool liveTabSet = false;     // for a page: shown with the live tab set instead of the list set
  bool wrappedLabels = false;  // its labels break between words
  std::vector<SkinnedButton> buttons;
  std::vector<BackgroundPicture> pictures;
  std::vector<int> videoAreas;    // placeholders of the engine's windows, 4:3 inside them
  std::vector<int> pictureAreas;  // controls that show a picture over their whole rectangle
  std::vector<SampleText> texts;
  std::vector<SampleText> comboItems;
};

// The skin of a template; nullptr for a number that is not one of the dialogs' templates.
const DialogSkin* findDialogSkin(int templateId);
// Every template the program has, portrait ones first in each pair.
const std::vector<int>& allDialogTemplates();

// The main dialog's tab bar: its tab images by tab, for the orientation and tab set.
std::array<SkinImageSet, 3> tabImages(bool landscape, bool liveTabSet);
inline constexpr int kMainPortraitTemplate = 195;
inline constexpr int kMainLandscapeTemplate = 196;
inline constexpr int kTabBarId = 1069;
inline constexpr std::array<int, 3> kTabRectangleIds{1106, 1107, 1108};
inline constexpr int kBackgroundBitmap = 481;

}  // namespace pocketeye
