#pragma once

// The button at the head of a mixer strip (and of the Multi Common strip)
// that selects the strip's part. Besides the radio button's binding it
// draws the strip's label in white, an edit mark while the part's data is
// edited, and a note lamp that lights while notes of the part sound and
// goes out 100 ms after the last note-off.
//
// Lives on the GUI thread. setNoteOn and clearNoteState may be called from
// any thread (the note reports come from the instrument's receive path):
// they touch the count and the lamp flag under m_lock only, and leave every
// timer start and stop and every repaint to the GUI thread.

#include "widgets/CRadioButton.h"

#include <QMutex>
#include <QPixmap>
#include <QString>
#include <QTimer>

class CMixerPartSelect : public CRadioButton {
    Q_OBJECT
public:
    // The lamp waits this long after the last note-off, in ms.
    static constexpr int kLampOffMs = 100;
    // The height of the strip's click band, in pixel rows.
    static constexpr int kClickBand = 22;

    // strip (may be null) gets a click area over its bottom band that
    // clicks this button; image holds the two button states stacked.
    CMixerPartSelect(QWidget* parent, QWidget* strip, const QString& label, const QString& image, int x, int y);
    ~CMixerPartSelect() override;

    // 0 the Multi Common mark, 1 the part and voice mark, else none. No
    // repaint.
    void setEditMarkKind(int kind);
    // Any thread: no note held, lamp off; no repaint, no timer change.
    void clearNoteState();
    // GUI thread directly, else carried there.
    void restartLedOffTimer();
    void stopLedOffTimer();

    // For the tests and the screens tool.
    QString label() const { return m_label; }
    bool editFlag() const { return m_editFlag; }
    bool isCompareMode() const { return m_compareMode; }
    bool isLampOn() const;
    int heldNotes() const;
    bool isLedOffTimerActive() const { return m_ledOffTimer.isActive(); }
    bool hasEditMark() const { return !m_editMark.isNull(); }

signals:
    void updateNoteState();

public slots:
    void setEditFlag(bool flag);
    void setEditFlag() { setEditFlag(true); }
    void setNoteOn(bool on);
    void compareMode(bool on);
    void slotSetNoteOn();
    void slotNoteStateUpdate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QPixmap m_buttonImage;
    QPixmap m_editMark;
    QPixmap m_lampImage;
    bool m_editFlag = false;
    bool m_compareMode = false;
    // Guarded by m_lock.
    int m_heldNotes = 0;
    // GUI thread only: started and stopped there.
    QTimer m_ledOffTimer;
    // Guards m_heldNotes and m_lampOn.
    mutable QRecursiveMutex m_lock;
    // Guarded by m_lock.
    bool m_lampOn = false;
};
