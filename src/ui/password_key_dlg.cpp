#include "ui/password_key_dlg.h"

#include "protocol/password_key.h"

namespace pocketeye {
namespace {

constexpr std::array<ImageButtonSkin, 2> kButtonSkins{{
    {CPasswordKeyDlg::kOkId, {1, 489, 488, 487}},        // login_login_btn_allow
    {CPasswordKeyDlg::kCancelId, {494, 493, 492, 491}},  // login_login_btn_deny
}};
constexpr std::array<int, 3> kLabelIds{CPasswordKeyDlg::kTitleId, CPasswordKeyDlg::kExplanationId,
                                       CPasswordKeyDlg::kReasonId};

// left, right, up, down; portrait first, then landscape.
constexpr NavigationEntry kNavigation[] = {
    {CPasswordKeyDlg::kKeyId, NAV_SWALLOW, NAV_SWALLOW, CPasswordKeyDlg::kKeyId,
     CPasswordKeyDlg::kOkId},
    {CPasswordKeyDlg::kOkId, NAV_SWALLOW, CPasswordKeyDlg::kCancelId, CPasswordKeyDlg::kKeyId,
     NAV_SWALLOW},
    {CPasswordKeyDlg::kCancelId, CPasswordKeyDlg::kOkId, NAV_SWALLOW, CPasswordKeyDlg::kKeyId,
     NAV_SWALLOW},

    {CPasswordKeyDlg::kKeyId, NAV_SWALLOW, CPasswordKeyDlg::kOkId, CPasswordKeyDlg::kKeyId,
     NAV_SWALLOW},
    {CPasswordKeyDlg::kOkId, CPasswordKeyDlg::kKeyId, NAV_SWALLOW, CPasswordKeyDlg::kOkId,
     CPasswordKeyDlg::kCancelId},
    {CPasswordKeyDlg::kCancelId, CPasswordKeyDlg::kKeyId, NAV_SWALLOW, CPasswordKeyDlg::kOkId,
     CPasswordKeyDlg::kCancelId},
};

}  // namespace

CPasswordKeyDlg::CPasswordKeyDlg(CWnd& caller) : CSizeAwareDlg(kPortraitTemplate), caller_(caller) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setBackground(kBackgroundBitmap, kStretchBackground);
  setFullScreenFlags(kFullScreenFlags);
  setScrollable(true);
  setKeyNavigation(true);
}

CPasswordKeyDlg::~CPasswordKeyDlg() {
  destroyWindow();
}

std::string CPasswordKeyDlg::reason() const {
  const CWnd* label = dlgItem(kReasonId);
  return label != nullptr ? label->windowText() : std::string();
}

// The focus starts in the field.
bool CPasswordKeyDlg::onInitDialog() {
  CSizeAwareDlg::onInitDialog();
  if (createEmptyMenuBar()) {
    loadSkin();
    loadNavigationTable(kNavigation);
  }
  if (CWnd* field = dlgItem(kKeyId)) field->setFocus();
  return false;
}

void CPasswordKeyDlg::loadSkin() {
  for (std::size_t index = 0; index < kButtonSkins.size(); ++index)
    bindImageButton(buttons_[index], kButtonSkins[index]);
  for (std::size_t index = 0; index < kLabelIds.size(); ++index) {
    if (!labels_[index].subclassDlgItem(kLabelIds[index], *this)) continue;
    labels_[index].setWordBreak(true);
    registerTransparentControl(labels_[index], "STATIC");
  }
}

bool CPasswordKeyDlg::onCommand(WParam wParam, LParam lParam) {
  if (hiWord(wParam) == BN_CLICKED) {
    switch (loWord(wParam)) {
      case kOkId:
        accept();
        return true;
      case kCancelId:
        endDialog(IDCANCEL);
        return true;
      default:
        break;
    }
  }
  return CSizeAwareDlg::onCommand(wParam, lParam);
}

intptr_t CPasswordKeyDlg::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != WM_CLOSE) return CSizeAwareDlg::windowProc(message, wParam, lParam);
  endDialog(IDCANCEL);
  return 0;
}

// The relayout gives the reason label the template's empty text; what it said stays.
void CPasswordKeyDlg::onSize(WParam type, int cx, int cy) {
  CSizeAwareDlg::onSize(type, cx, cy);
  if (CWnd* label = dlgItem(kReasonId); label != nullptr && !reason_.empty())
    label->setWindowText(reason_);
}

// Enter in the field.
void CPasswordKeyDlg::onOK() {
  accept();
}

// A question the user turns away from ends, rather than hiding the program behind it.
void CPasswordKeyDlg::onCancel() {
  endDialog(IDCANCEL);
}

void CPasswordKeyDlg::accept() {
  const CWnd* field = dlgItem(kKeyId);
  const std::string typed = field != nullptr ? field->windowText() : std::string();
  if (const std::optional<std::string> refused = PasswordKey::refusal(typed)) {
    reason_ = *refused;
    if (CWnd* label = dlgItem(kReasonId)) label->setWindowText(reason_);
    return;
  }
  key_ = typed;
  endDialog(IDOK);
}

}  // namespace pocketeye
