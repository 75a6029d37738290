#include "dialog_skins.h"

#include <algorithm>

#include "protocol/password_key.h"

namespace pocketeye {

namespace {

constexpr unsigned kLoginFlags = 12;
constexpr unsigned kMainFlags = 13;
constexpr unsigned kPageFlags = 12;

const std::vector<SkinnedButton> kLoginButtons{
    {1006, {1, 489, 488, 487}},    // login_login_btn_allow
    {1007, {494, 493, 492, 491}},  // login_login_btn_deny
    {1005, {498, 497, 496, 495}},  // login_cheak_box, not checked
};

const std::vector<SampleText> kLoginTexts{
    {1104, "192.168.1.10"}, {1009, "5150"}, {1010, "admin"}, {1011, "password"}};

const std::vector<SkinnedButton> kMainButtons{{1100, {642, 641, 640, 639}}};  // tab_log_out_btn

const std::vector<SkinnedButton> kSnapshotButtons{
    {1063, {611, 610, 609, 608}},  // saveimage_save
    {1068, {607, 606, 605, 604}},  // saveimage_close
};

std::vector<SkinnedButton> cameraListButtons(bool landscape) {
  return {
      {1015, {506, 505, 504, 503}},  // camera_list_2x2_btn
      {1016, {510, 509, 508, 507}},  // camera_list_3x3_btn
      {1017, {514, 513, 512, 511}},  // camera_list_4x4_btn
      {1018, {518, 517, 516, 515}},  // camera_list_forward_btn
      {1019, {522, 521, 520, 519}},  // camera_list_next_btn
      {1020, {530, 529, 528, 527}},  // camera_list_reflash_btn
      // camera_list_playback_btn, with a variant of its own in portrait
      {1014, landscape ? SkinImageSet{526, 525, 524, 523} : SkinImageSet{651, 650, 649, 648}},
  };
}

const std::vector<SkinnedButton> kLiveViewButtons{
    {1032, {574, 573, 572, 571}},  // camera_play_ptz_lu
    {1033, {591, 590, 589, 588}},  // camera_play_ptz_up
    {1034, {587, 586, 585, 584}},  // camera_play_ptz_ru
    {1035, {570, 569, 568, 567}},  // camera_play_ptz_left
    {1044, {562, 561, 560, 559}},  // camera_play_ptz_home
    {1037, {583, 582, 581, 580}},  // camera_play_ptz_right
    {1038, {566, 565, 564, 563}},  // camera_play_ptz_ld
    {1039, {557, 556, 555, 554}},  // camera_play_ptz_down
    {1040, {579, 578, 577, 576}},  // camera_play_ptz_rd
    {1041, {599, 598, 597, 596}},  // camera_play_zoon_in
    {1042, {603, 602, 601, 600}},  // camera_play_zoon_out
    {1036, {551, 550, 549, 548}},  // camera_play_go
    {1030, {538, 537, 536, 535}},  // camera_play_audio_mute: audio off
    {1102, {575, 558, 553, 552}},  // camera_play_ptz: digital PTZ off
    {1045, {595, 594, 593, 592}},  // camera_play_snapshop
    {1031, {547, 546, 545, 544}},  // camera_play_fullscreen
    {1099, {543, 542, 541, 540}},  // camera_play_back
};

// The point buttons show their row's state as their mode: 0 gray (off), 1 red (input active),
// 2 green (output switched on).
constexpr SkinImageSet kPointGray{619, 618, 617, 617};

const std::vector<SkinnedButton> kIoButtons{
    {1063, kPointGray, 1},        {1064, kPointGray, 0}, {1065, kPointGray, 0},
    {1067, kPointGray, 2},        {1068, kPointGray, 0}, {1069, kPointGray, 0},
    {1089, {612, 626, 625, 624}},  // camera_io_up
    {1076, {616, 615, 614, 613}},  // camera_io_down
    {1093, {612, 626, 625, 624}},  // camera_io_up
    {1077, {616, 615, 614, 613}},  // camera_io_down
};

const std::vector<SampleText> kIoTexts{{1086, "Door contact"}, {1087, "Window"},
                                       {1088, "Motion hall"},  {1090, "Siren"},
                                       {1091, "Floodlight"},   {1092, "Gate"}};

const std::string kServerInformation =
    "Server Information\r\nAddress: 192.168.1.10\r\nPort: 5150\r\n\r\nClient Information\r\n"
    "Username: admin\r\nCamera Count: 16\r\nI/O Count: 2\r\nVersion: " POCKETEYE_VERSION "\r\n";

DialogSkin dialog(int id, const char* name, int portrait, int landscape, unsigned flags,
                  bool hasMenuBar) {
  DialogSkin skin;
  skin.templateId = id;
  skin.name = name;
  skin.portraitTemplate = portrait;
  skin.landscapeTemplate = landscape;
  skin.fullScreenFlags = flags;
  skin.hasMenuBar = hasMenuBar;
  return skin;
}

DialogSkin login(int id) {
  DialogSkin skin = dialog(id, "login", 131, 133, kLoginFlags, true);
  skin.buttons = kLoginButtons;
  skin.texts = kLoginTexts;
  return skin;
}

DialogSkin passwordKey(int id) {
  DialogSkin skin = dialog(id, "password-key", 201, 202, kLoginFlags, true);
  skin.buttons = {{1205, {1, 489, 488, 487}}, {1206, {494, 493, 492, 491}}};
  skin.texts = {{1203, "TestKey1234"}, {1204, *PasswordKey::refusal("TestKey1234")}};
  skin.wrappedLabels = true;
  return skin;
}

DialogSkin mainDialog(int id) {
  DialogSkin skin =
      dialog(id, "main", kMainPortraitTemplate, kMainLandscapeTemplate, kMainFlags, false);
  skin.buttons = kMainButtons;
  return skin;
}

DialogSkin snapshot(int id) {
  DialogSkin skin = dialog(id, "snapshot", 160, 171, kMainFlags, true);
  skin.buttons = kSnapshotButtons;
  skin.pictureAreas = {1066};
  skin.texts = {{1062, "Front door2026301522"}};
  return skin;
}

DialogSkin page(int id, const char* name, int portrait, int landscape, int tab) {
  DialogSkin skin = dialog(id, name, portrait, landscape, kPageFlags, false);
  skin.isPage = true;
  skin.selectedTab = tab;
  return skin;
}

DialogSkin cameraList(int id) {
  DialogSkin skin = page(id, "camera-list", 164, 167, 0);
  skin.buttons = cameraListButtons(id == 167);
  skin.pictures = {{1051, 531}};  // camera_list_text_win.png
  skin.videoAreas = {1105};
  skin.texts = {{1049, "Front door"}, {1091, "1/2"}};
  return skin;
}

DialogSkin liveView(int id) {
  DialogSkin skin = page(id, "live-view", 165, 170, 0);
  skin.liveTabSet = true;
  skin.buttons = kLiveViewButtons;
  skin.videoAreas = {1109};
  return skin;
}

DialogSkin ioPage(int id) {
  DialogSkin skin = page(id, "io", 194, 193, 1);
  skin.buttons = kIoButtons;
  skin.pictures = {{1110, 672}, {1111, 672}};  // input_background.png, output_background.png
  skin.texts = kIoTexts;
  skin.comboItems = {{1072, "IO Box 1"}};
  return skin;
}

DialogSkin serverInfo(int id) {
  DialogSkin skin = page(id, "server-info", 161, 172, 2);
  skin.pictures = {{1111, 672}};  // sever_info_bg.png
  skin.texts = {{1054, kServerInformation}};
  return skin;
}

const std::vector<DialogSkin>& skins() {
  static const std::vector<DialogSkin> all{
      login(131),      login(133),      mainDialog(195),  mainDialog(196),
      snapshot(160),   snapshot(171),   cameraList(164),  cameraList(167),
      liveView(165),   liveView(170),   ioPage(194),      ioPage(193),
      serverInfo(161), serverInfo(172), passwordKey(201), passwordKey(202),
  };
  return all;
}

}  // namespace

const DialogSkin* findDialogSkin(int templateId) {
  const auto& all = skins();
  const auto found = std::ranges::find(all, templateId, &DialogSkin::templateId);
  return found == all.end() ? nullptr : &*found;
}

const std::vector<int>& allDialogTemplates() {
  static const std::vector<int> numbers = [] {
    std::vector<int> all;
    for (const DialogSkin& skin : skins())
      all.push_back(skin.templateId);
    return all;
  }();
  return numbers;
}

std::array<SkinImageSet, 3> tabImages(bool landscape, bool liveTabSet) {
  // tab_camera_list_btn or tab_liveview_btn, tab_io_btn, tab_server_btn
  const SkinImageSet first =
      liveTabSet
          ? (landscape ? SkinImageSet{638, 637, 636, 635} : SkinImageSet{671, 670, 669, 668})
          : (landscape ? SkinImageSet{630, 629, 628, 627} : SkinImageSet{663, 662, 661, 660});
  if (landscape) return {first, SkinImageSet{634, 633, 632, 631}, SkinImageSet{646, 645, 644, 643}};
  return {first, SkinImageSet{667, 666, 665, 664}, SkinImageSet{659, 658, 657, 656}};
}

}  // namespace pocketeye
