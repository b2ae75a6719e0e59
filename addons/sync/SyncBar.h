#pragma once

// The strip in which the synchronisation and data sync dialogs show a
// running transfer: a progress fill growing from the left, a bar picture
// of three bands over it (0 idle or working with a caption, 1 working
// without one, 2 done), the caption of the running data group and, when
// the transfer fails, the alert picture of the error in place of the bar.
// GUI thread.

#include "core/midi/BulkError.h"

#include "ui_SyncBar.h"

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QWidget>

class SyncBar : public QWidget, public Ui::syncBar {
    Q_OBJECT
public:
    // 0: the data sync dialog's sending bar; 1: the synchronisation bar.
    enum Mode { kSending = 0, kSynchronizing = 1 };
    // What the bar shows.
    enum Kind { kIdle = 0, kWorking = 1, kDone = 2, kUndetermined = 3 };

    SyncBar(QWidget* parent, int mode);
    ~SyncBar() override;

    // The name of the running data group; empty for none.
    void setFeatureText(const QString& name);
    // The sending (true) or receiving (false) picture and caption prefix.
    void setDirection(bool isTransmit);

    // Tints the progress fill; written by the owner before each transfer.
    int colorHue = 0;

    int kind() const { return m_kind; }
    int percent() const { return m_percent; }
    int error() const { return m_error; }
    // The band of the bar picture shown last (-1: none yet).
    int lastBand() const { return m_lastBand; }
    QString caption() const { return m_prefix + m_suffix; }
    // How often the bar was asked to repaint by its own operations.
    int repaintRequests() const { return m_repaints; }

public slots:
    void setPercent(int percent);
    void setError(Bulk::Error error);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateDisplay();
    void showBand(int band);
    void requestRepaint();

    int m_kind = kUndetermined;
    int m_percent = 0;
    int m_error = 0;
    int m_lastError = 0;
    int m_lastBand = -1;
    QColor m_barColor;
    QPixmap m_barImage;
    QMap<int, QPixmap> m_alerts;
    QString m_prefix;
    QString m_suffix;
    int m_repaints = 0;
};
