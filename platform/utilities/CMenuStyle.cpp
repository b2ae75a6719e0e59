/*
 * Recolours menu painting by handing Fusion a changed copy of the style option instead of drawing
 * anything itself. Both draw overrides follow one path: test whether the element belongs to a
 * menu, copy the option with a turned palette, then call the QProxyStyle version with that copy.
 * Other elements, a null option and a hue of whole turns go straight through with the option they
 * came with.
 */
#include "platform/utilities/CMenuStyle.h"

#include "platform/utilities/Pictures.h"

#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionMenuItem>

namespace {

// Control elements left out of this list keep their own colours even when this style paints them.
bool isMenuControl(QStyle::ControlElement element)
{
    switch (element) {
    case QStyle::CE_MenuItem:
    case QStyle::CE_MenuBarItem:
    case QStyle::CE_MenuBarEmptyArea:
    case QStyle::CE_MenuEmptyArea:
    case QStyle::CE_MenuScroller:
    case QStyle::CE_MenuTearoff:
    case QStyle::CE_MenuHMargin:
    case QStyle::CE_MenuVMargin:
        return true;
    default:
        return false;
    }
}

bool isMenuPrimitive(QStyle::PrimitiveElement element)
{
    return element == QStyle::PE_PanelMenu || element == QStyle::PE_FrameMenu || element == QStyle::PE_PanelMenuBar;
}

// Reads and writes one entry at a time, so a colour is converted once and disabled or inactive
// items turn along with active ones.
void turnPalette(QPalette& palette, int hue)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setColor(g, r, NS_Utilities::createConversionColor(palette.color(g, r), hue));
        }
}

// Runs draw with a copy of the option whose palette is turned. The copy
// keeps the option's concrete type, because the style reads the menu
// item's own fields (QStyleOption has no virtual destructor, so the copy
// lives on the stack).
template <typename Draw> void withTurnedOption(const QStyleOption* option, int hue, Draw draw)
{
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem copy(*item);
        turnPalette(copy.palette, hue);
        draw(&copy);
    } else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
        QStyleOptionFrame copy(*frame);
        turnPalette(copy.palette, hue);
        draw(&copy);
    } else {
        // This fallback carries the base fields only. An option type with fields the style needs
        // takes a branch of its own above, or those fields are lost in the copy.
        QStyleOption copy(*option);
        turnPalette(copy.palette, hue);
        draw(&copy);
    }
}

} // namespace

// QProxyStyle takes ownership of the Fusion style created here.
CMenuStyle::CMenuStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

CMenuStyle::~CMenuStyle() = default;

void CMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    // Hues such as 0, 360 and -360 leave a remainder of 0 and skip the copy.
    if (option != nullptr && isMenuControl(element) && hue % 360 != 0) {
        withTurnedOption(option, hue, [&](const QStyleOption* turned) {
            // The qualified call reaches the base implementation; an unqualified one would enter
            // this override again and turn the palette without end.
            QProxyStyle::drawControl(element, turned, painter, widget);
        });
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (option != nullptr && isMenuPrimitive(element) && hue % 360 != 0) {
        withTurnedOption(option, hue, [&](const QStyleOption* turned) {
            QProxyStyle::drawPrimitive(element, turned, painter, widget);
        });
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
