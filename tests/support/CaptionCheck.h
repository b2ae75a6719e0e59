#pragma once

// The caption rules of a page as it stands now: every shown control of a
// captioned kind has its caption shown, no caption shows without its
// control, and no shown caption lies under a shown control or outside its
// parent. Header only; a suite that uses it links the main editor's code.

#include "addons/maineditor/effects/ControlCaptions.h"
#include "widgets/CExpress.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

namespace TirnTesting {

// Knobs, list popups, switches, faders and range sliders carry captions;
// value fields, graphs and pictures of a value stand beside them.
inline bool isCaptionedKind(const QWidget* widget)
{
    for (const char* kind : {"CPopupDial", "CVPopup", "COnOffButton", "CFader", "CTwinSlider"}) {
        if (widget->inherits(kind))
            return true;
    }
    return false;
}

// A shown widget that draws on its own: no shown widget lies inside it.
inline bool isShownLeaf(const QWidget* widget)
{
    if (!widget->isVisible() || widget->isWindow())
        return false;
    for (const QObject* child : widget->children()) {
        const auto* inner = qobject_cast<const QWidget*>(child);
        if (inner != nullptr && inner->isVisible() && !inner->isWindow())
            return false;
    }
    return true;
}

inline QString nameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The faults as readable lines; none when the page keeps the rules.
// captionedElsewhere names controls whose caption the form itself has.
inline QStringList captionFaults(const QWidget& page, const QSet<QString>& captionedElsewhere = {})
{
    QStringList faults;
    const QList<CExpress*> captions = ControlCaptions::captionsOf(&page);
    QSet<const QWidget*> withShownCaption;
    for (const CExpress* caption : captions) {
        const QWidget* control = ControlCaptions::controlOf(caption);
        if (control == nullptr) {
            faults << QStringLiteral("\"%1\" has lost its control").arg(caption->text());
            continue;
        }
        if (caption->isVisible() && !control->isVisible())
            faults << QStringLiteral("\"%1\" shows without %2").arg(caption->text(), nameOf(control));
        if (caption->isVisible())
            withShownCaption.insert(control);
    }
    const QList<QWidget*> widgets = page.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (widget->isVisible() && isCaptionedKind(widget) && !withShownCaption.contains(widget) &&
            !captionedElsewhere.contains(widget->objectName()))
            faults << QStringLiteral("%1 shows without a caption").arg(nameOf(widget));
    }
    for (const CExpress* caption : captions) {
        if (!caption->isVisible() || caption->parentWidget() == nullptr)
            continue;
        const QWidget* parent = caption->parentWidget();
        if (!parent->rect().contains(caption->geometry()))
            faults << QStringLiteral("\"%1\" leaves its parent %2").arg(caption->text(), nameOf(parent));
        const QRect onPage(parent->mapTo(&page, caption->geometry().topLeft()), caption->geometry().size());
        for (const QWidget* widget : widgets) {
            if (!isShownLeaf(widget))
                continue;
            const QRect area(widget->mapTo(&page, QPoint(0, 0)), widget->size());
            if (area.intersects(onPage))
                faults << QStringLiteral("\"%1\" lies under %2").arg(caption->text(), nameOf(widget));
        }
    }
    return faults;
}

} // namespace TirnTesting
