#pragma once

#include "platform/utilities/utilities_export.h"

#include <QLineEdit>

#include <memory>

class CMenuStyle;
class QMenu;

namespace NS_Utilities {

// The line editor the name editor builds on: it selects its text when the
// focus comes in, ends the edit (editingFinished) when the focus goes, and
// shows its context menu in the editor's menu style and hue. GUI thread.
class UTILITIES_API CCustomLineEdit : public QLineEdit {
    Q_OBJECT
public:
    CCustomLineEdit(QWidget* parent, const char* name);
    ~CCustomLineEdit() override;

    void setContextMenuColorConversionHue(int hue);
    int contextMenuColorConversionHue() const;

    // The context menu as it is shown: the standard edit actions in the
    // menu style. The caller owns it.
    QMenu* createStyledContextMenu();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<CMenuStyle> m_menuStyle;
};

} // namespace NS_Utilities
