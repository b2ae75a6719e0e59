#pragma once

// The filter cutoff key scaling page of one element (or drum key): four break
// points and four offsets on a scale graph whose point follows the
// control under the mouse or the open value popup. Rebuilt at every
// selection. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/element/ElementScale.h"
#include "ui_ElementFilterScale.h"

class ElementFilterScale : public CElementEditor, public Ui::ElementFilterScale {
    Q_OBJECT
public:
    explicit ElementFilterScale(MainEditorIEditorExtensions* mainWindow);
    ~ElementFilterScale() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    SpotlightGroup& spotlight() { return m_spotlight; }

public slots:
    void targetPopupOpened(CPopupDial* pDial);
    void targetPopupClosed(CPopupDial* pDial);

private:
    SpotlightGroup m_spotlight;
};
