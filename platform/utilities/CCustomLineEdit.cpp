#include "platform/utilities/CCustomLineEdit.h"

#include "platform/utilities/CMenuStyle.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QTimer>

namespace NS_Utilities {

CCustomLineEdit::CCustomLineEdit(QWidget* parent, const char* name)
    : QLineEdit(parent)
    , m_menuStyle(std::make_unique<CMenuStyle>())
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
}

CCustomLineEdit::~CCustomLineEdit() = default;

void CCustomLineEdit::setContextMenuColorConversionHue(int hue)
{
    m_menuStyle->hue = hue;
}

int CCustomLineEdit::contextMenuColorConversionHue() const
{
    return m_menuStyle->hue;
}

QMenu* CCustomLineEdit::createStyledContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    menu->setStyle(m_menuStyle.get());
    return menu;
}

void CCustomLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click would place the cursor after this handler and undo the
    // selection, so select once the press has been handled.
    if (event->reason() != Qt::PopupFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void CCustomLineEdit::focusOutEvent(QFocusEvent* event)
{
    // The context menu borrows the focus; that does not end the edit.
    if (event->reason() != Qt::PopupFocusReason)
        deselect();
    QLineEdit::focusOutEvent(event);
}

void CCustomLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStyledContextMenu());
    menu->exec(event->globalPos());
}

} // namespace NS_Utilities
