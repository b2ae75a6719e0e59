#pragma once

#include "platform/utilities/utilities_export.h"

#include <QProxyStyle>

// The style of the editor's menus and context menus: Fusion, with the menu
// colours turned by hue when they are painted, so a change of hue shows at
// the next paint. The event filters and the menu bar each own one and set
// its hue. GUI thread.
class UTILITIES_API CMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    CMenuStyle();
    ~CMenuStyle() override;

    int hue = 0;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
