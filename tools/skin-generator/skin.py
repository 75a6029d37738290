"""The skin table: every PNG resource with its number, catalogue name, state, size and drawing."""

import glyphs as g
import styles as s

LOGIN = "LoginDlg\\"
TABS = "TabIcon\\"
TABS_PORTRAIT = "TabIcon\\portrait\\"
LIST = "CameraListPage\\"
LIST_PORTRAIT = "CameraListPage\\portrait\\"
LIVE = "LiveViewPage\\"
IO = "IOPage\\"
SNAPSHOT = "SnapshotDlg\\"
SERVER = "ServerInfoPage\\"

LOGIN_KEY = (143, 146)
CHECK_BOX = (47, 47)
TAB_LANDSCAPE = (214, 51)
TAB_PORTRAIT = (150, 51)
LOG_OUT = (135, 48)
SNAPSHOT_KEY = (141, 144)
LIST_KEY = (72, 56)
PLAY_LANDSCAPE = (120, 56)
PLAY_PORTRAIT = (200, 56)
NAME_STRIP = (472, 34)
PAD_KEY = (68, 68)
LIVE_KEY = (64, 68)
IO_POINT = (60, 60)
IO_SCROLL = (76, 92)
BACKDROP = (240, 240)

# Button image sets: folder, base name, (normal, focus, pressed, disabled) numbers, size, drawing.
BUTTON_SETS = [
    (LOGIN, "login_login_btn_allow", (1, 489, 488, 487), LOGIN_KEY, s.key(g.check)),
    (LOGIN, "login_login_btn_deny", (494, 493, 492, 491), LOGIN_KEY, s.key(g.cross)),
    (LOGIN, "login_cheak_box", (498, 497, 496, 495), CHECK_BOX, s.check_box(False)),
    (LOGIN, "login_cheak_box_y", (502, 501, 500, 499), CHECK_BOX, s.check_box(True)),
    (TABS, "tab_camera_list_btn", (630, 629, 628, 627), TAB_LANDSCAPE, s.tab(g.grid(2))),
    (TABS, "tab_liveview_btn", (638, 637, 636, 635), TAB_LANDSCAPE, s.tab(g.video_camera)),
    (TABS, "tab_io_btn", (634, 633, 632, 631), TAB_LANDSCAPE, s.tab(g.io_switch)),
    (TABS, "tab_server_btn", (646, 645, 644, 643), TAB_LANDSCAPE, s.tab(g.server)),
    (TABS, "tab_log_out_btn", (642, 641, 640, 639), LOG_OUT, s.key(g.power, 0.62)),
    (TABS_PORTRAIT, "tab_camera_list_btn", (663, 662, 661, 660), TAB_PORTRAIT, s.tab(g.grid(2))),
    (TABS_PORTRAIT, "tab_liveview_btn", (671, 670, 669, 668), TAB_PORTRAIT,
     s.tab(g.video_camera)),
    (TABS_PORTRAIT, "tab_io_btn", (667, 666, 665, 664), TAB_PORTRAIT, s.tab(g.io_switch)),
    (TABS_PORTRAIT, "tab_server_btn", (659, 658, 657, 656), TAB_PORTRAIT, s.tab(g.server)),
    (SNAPSHOT, "saveimage_save", (611, 610, 609, 608), SNAPSHOT_KEY, s.key(g.save)),
    (SNAPSHOT, "saveimage_close", (607, 606, 605, 604), SNAPSHOT_KEY, s.key(g.cross)),
    (LIST, "camera_list_2x2_btn", (506, 505, 504, 503), LIST_KEY, s.key(g.grid(2), 0.6)),
    (LIST, "camera_list_3x3_btn", (510, 509, 508, 507), LIST_KEY, s.key(g.grid(3), 0.6)),
    (LIST, "camera_list_4x4_btn", (514, 513, 512, 511), LIST_KEY, s.key(g.grid(4), 0.6)),
    (LIST, "camera_list_forward_btn", (518, 517, 516, 515), LIST_KEY, s.key(g.previous_page)),
    (LIST, "camera_list_next_btn", (522, 521, 520, 519), LIST_KEY, s.key(g.next_page)),
    (LIST, "camera_list_reflash_btn", (530, 529, 528, 527), LIST_KEY, s.key(g.refresh, 0.6)),
    (LIST, "camera_list_playback_btn", (526, 525, 524, 523), PLAY_LANDSCAPE, s.key(g.play)),
    (LIST_PORTRAIT, "camera_list_playback_btn", (651, 650, 649, 648), PLAY_PORTRAIT,
     s.key(g.play)),
    (LIVE, "camera_play_ptz_lu", (574, 573, 572, 571), PAD_KEY, s.key(g.arrow(-45))),
    (LIVE, "camera_play_ptz_up", (591, 590, 589, 588), PAD_KEY, s.key(g.arrow(0))),
    (LIVE, "camera_play_ptz_ru", (587, 586, 585, 584), PAD_KEY, s.key(g.arrow(45))),
    (LIVE, "camera_play_ptz_left", (570, 569, 568, 567), PAD_KEY, s.key(g.arrow(-90))),
    (LIVE, "camera_play_ptz_home", (562, 561, 560, 559), PAD_KEY, s.key(g.home)),
    (LIVE, "camera_play_ptz_right", (583, 582, 581, 580), PAD_KEY, s.key(g.arrow(90))),
    (LIVE, "camera_play_ptz_ld", (566, 565, 564, 563), PAD_KEY, s.key(g.arrow(-135))),
    (LIVE, "camera_play_ptz_down", (557, 556, 555, 554), PAD_KEY, s.key(g.arrow(180))),
    (LIVE, "camera_play_ptz_rd", (579, 578, 577, 576), PAD_KEY, s.key(g.arrow(135))),
    (LIVE, "camera_play_zoon_in", (599, 598, 597, 596), LIVE_KEY, s.key(g.zoom_in)),
    (LIVE, "camera_play_zoon_out", (603, 602, 601, 600), LIVE_KEY, s.key(g.zoom_out)),
    (LIVE, "camera_play_go", (551, 550, 549, 548), LIVE_KEY, s.key(g.preset_go)),
    (LIVE, "camera_play_audio_mute", (538, 537, 536, 535), LIVE_KEY, s.key(g.audio_mute)),
    (LIVE, "camera_play_audio", (539, 534, 533, 532), LIVE_KEY, s.key(g.audio)),
    (LIVE, "camera_play_ptz", (575, 558, 553, 552), LIVE_KEY, s.key(g.digital_ptz, 0.6)),
    (LIVE, "camera_play_snapshop", (595, 594, 593, 592), LIVE_KEY, s.key(g.snapshot)),
    (LIVE, "camera_play_fullscreen", (547, 546, 545, 544), LIVE_KEY, s.key(g.full_screen)),
    (LIVE, "camera_play_back", (543, 542, 541, 540), LIVE_KEY, s.key(g.back)),
    (IO, "camera_io_up", (612, 626, 625, 624), IO_SCROLL, s.key(g.scroll_up)),
    (IO, "camera_io_down", (616, 615, 614, 613), IO_SCROLL, s.key(g.scroll_down)),
]

# Single pictures: number, catalogue names, size, drawing.
SINGLES = [
    (619, (IO + "camera_io_point_gray_nor.png",), IO_POINT, s.lamp("gray", False)),
    (618, (IO + "camera_io_point_charcoal_gray_foucs.png",), IO_POINT, s.lamp("charcoal", True)),
    (617, (IO + "camera_io_point_charcoal_gray_down.png",), IO_POINT,
     s.lamp("charcoal", False)),
    (622, (IO + "camera_io_point_red_down.png",), IO_POINT, s.lamp("red", False)),
    (623, (IO + "camera_io_point_red_foucs.png",), IO_POINT, s.lamp("red", True)),
    (620, (IO + "camera_io_point_green_down.png",), IO_POINT, s.lamp("green", False)),
    (621, (IO + "camera_io_point_green_foucs.png",), IO_POINT, s.lamp("green", True)),
    (531, (LIST + "camera_list_text_win.png",), NAME_STRIP, s.panel(0.3)),
    (672, (IO + "input_background.png", IO + "output_background.png",
           SERVER + "sever_info_bg.png"), BACKDROP, s.panel(0.06)),
]


def table():
    """(number, catalogue names, state, size, drawing) for every image, in number order."""
    rows = []
    for folder, base, numbers, size, drawing in BUTTON_SETS:
        for number, state in zip(numbers, s.STATES):
            rows.append((number, (f"{folder}{base}_{state}.png",), state, size, drawing))
    for number, names, size, drawing in SINGLES:
        rows.append((number, names, s.NORMAL, size, drawing))
    numbers = [row[0] for row in rows]
    if len(numbers) != len(set(numbers)):
        raise ValueError("a resource number appears twice in the skin table")
    return sorted(rows, key=lambda row: row[0])
