#pragma once

namespace pocketeye {

class CWnd;
struct DialogTemplate;

// Moves the dialog's children to the places the template of that number gives them, scaled so
// the template's size fills the dialog's client area, and gives back what the template set:
// button and static texts (a text set by the program is lost) and combo box selections. A
// template item without a child is skipped while the others move. False when the template is
// missing or has no size, an item had no child, a move failed, or two or more items have the
// id 0xFFFF (which cannot tell its controls apart).
bool relayoutFromTemplate(CWnd& dialog, int templateId);
bool relayoutFromTemplate(CWnd& dialog, const DialogTemplate& layout);

}  // namespace pocketeye
