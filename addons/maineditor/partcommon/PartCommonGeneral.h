#pragma once

// The part common General page: voice name and category, the part's
// receive channel, mode, key assign and micro tuning, pitch, the part EQ
// with its three-band curve, velocity sensitivity and limits, portamento,
// envelope and filter offsets, output and sends. It shows only what
// applies to the voice type, the editor mode, the online state and the
// audio connection, names the preset micro-tuning scales Pre1, Pre2 ...,
// and spotlights the EQ band of the control under the pointer or with an
// open value popup. Rebuilt at every selection (not kept). GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/effects/Spotlight.h"

#include "ui_PartCommonGeneral.h"

#include <QList>
#include <QString>
#include <QStringList>

class CExpress;
class CPopupDial;
class CSimpleNotifier;

class PartCommonGeneral : public CPartEditor, public Ui::PartCommonGeneral {
    Q_OBJECT
public:
    // The marker of the band under the pointer, one record per band.
    struct StateHandleInfo {
        QPoint position;
        QSize size;
        QColor colour;
        QPixmap image;
        int band;
    };
    static const QList<StateHandleInfo>& stateHandles();

    // The root selector applies to the scales at these positions (value
    // minus the parameter's minimum) of the 21 the instrument offers.
    static bool scaleHasRoot(int position);
    // The scale selector's labels from the display texts of its values in
    // order: a user scale ("User1" ... "User8") keeps its name, every other
    // scale is a numbered preset, Pre1, Pre2 ...; joined by ";".
    static QString microTuningLabels(const QStringList& displayTexts);

    explicit PartCommonGeneral(MainEditorIEditorExtensions* mainWindow);
    ~PartCommonGeneral() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Binds through the base, then watches the micro-tuning scale, the
    // online state and the audio connection.
    void attachMemAPI(IMemAPI* memory) override;
    void setPart(int part) override;
    // Settings of the part, not the voice: a paste from the other editor
    // mode leaves them alone.
    QList<QString> pasteExcludeList() override;

    int spotlightBand() const { return m_spotlight.shownIndex(); }
    CExpress* bandMarker() const { return m_bandMarker; }

protected slots:
    void widgetShowHide() override;
    void updateMode() override;
    void updateVoiceType() override;
    void updateMicroTuningScale();
    void showStateHandle(int band);
    void targetPopupOpened(CPopupDial* dial);
    void targetPopupClosed(CPopupDial* dial);

private:
    CSimpleNotifier* m_microTuningScaleWatcher = nullptr;
    CSimpleNotifier* m_onlineWatcher = nullptr;
    CSimpleNotifier* m_audioConnectionWatcher = nullptr;
    CExpress* m_bandMarker = nullptr;
    SpotlightGroup m_spotlight;
};
