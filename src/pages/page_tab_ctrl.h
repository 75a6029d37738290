#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/tab_ctrl.h"
#include "ui/backdrop.h"
#include "ui/skin_image.h"
#include "ui/transparent_control.h"
#include "windowing/program_messages.h"

namespace pocketeye {

class CTabPage;

// One tab: its page, whether the tab bar deletes the page object when it ends, its pictures
// (normal, focus, pressed, disabled) and its rectangle in the tab bar's client coordinates.
struct PageTabInfo {
  enum Image : std::size_t { kNormal, kFocus, kPressed, kDisabled };

  CTabPage* page = nullptr;
  bool ownsPage = false;
  std::array<std::optional<CSkinImage>, 4> images;
  Rect rect;
};

// What TAB_ADD_PAGE takes: the tab's value and its record, moved into the tab bar.
struct TabPageRecord {
  int tabValue = 0;
  PageTabInfo info;
};

// The main dialog's skinned tab bar: one picture per tab at the rectangle the dialog gives it,
// drawn over the dialog's background, and the page of the selected tab filling the area above
// the tabs. It remembers per tab the window that had the focus when the user tapped away, and
// leads the focus between the tabs and the pages with the direction keys. Commands and
// notifications it receives go on to its parent.
class CPageTabCtrl : public CTabCtrl, public TransparentControl {
 public:
  static constexpr int kNoTab = -1;
  // paintMode: the tabs drawn from their pictures; other modes leave it to the tab control.
  static constexpr int kSkinnedPaint = 2;

  ~CPageTabCtrl() override;

  // TAB_ADD_PAGE and TAB_REMOVE_PAGE for the program's convenience.
  int addPage(const std::string& text, TabPageRecord record);
  bool removePage(int index, bool destroyPage);
  // Selects and shows the tab's page without notifying anyone; nothing for the selected tab or
  // an index past the last.
  void selectTab(int index);
  void setTabRect(int index, const Rect& rect);
  CTabPage* pageAt(int index) const;
  // The tab's record; none past the last tab.
  const PageTabInfo* tabInfo(int index) const;
  int tabCount() const { return static_cast<int>(tabs_.size()); }
  int tabValue(int index) const;
  void focusRememberedWindow();
  void setPaintMode(int mode) { paintMode_ = mode; }

  void captureBackground(const CDeviceContext& surface) override;
  bool preTranslateMessage(Msg& message) override;

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  bool onReflectedNotify(NotifyHeader& header, LParam& result) override;
  void paint(CDeviceContext& dc) override;
  // The paint covers every pixel.
  bool eraseBackground(CDeviceContext&) override { return true; }
  void stylusDown(Point point) override;
  // The keys were taken before (preTranslateMessage).
  void keyDown(int) override {}
  void sized() override;
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override;

 private:
  struct Tab {
    PageTabInfo info;
    int value = 0;
    WindowHandle remembered;
    WindowHandle firstControl;
    WindowHandle lastControl;
  };

  intptr_t onAddPage(WParam text, LParam record);
  intptr_t onRemovePage(WParam index, LParam destroyPage);
  bool onKey(int key);
  void paintSkinned(CDeviceContext& dc);
  void destroyPages();

  // The pages' area: the client less the row of tabs, whose height the tab's rectangle gives.
  Rect pageRect(int index);
  void placePage(int index);
  bool leaveSelected();
  void enterSelected();
  static WindowHandle handleOf(CWnd* window, CWnd& fallback);
  bool isTab(int index) const { return index >= 0 && index < tabCount(); }
  Tab& tab(int index) { return tabs_[static_cast<std::size_t>(index)]; }

  std::vector<Tab> tabs_;
  std::vector<std::unique_ptr<CTabPage>> ownedPages_;
  int paintMode_ = kSkinnedPaint;
  CBackdrop backdrop_;
};

}  // namespace pocketeye
