#pragma once

// The part common Arpeggiator page: the part's arpeggio settings and its
// six sub-functions (ARP 1-6), one at a time. A tab re-addresses the
// sub-function's type and rate offsets; the type's bank, category,
// sub-category, number and name are spelled out; the tempo gives way to
// "Ext." while the instrument follows an external clock; a click on the
// type row opens the arpeggio library for that sub-function; one
// sub-function is copied and pasted through the clipboard, also between
// parts, with one undo step. Rebuilt at every selection (not kept). GUI
// thread.

#include "addons/maineditor/effects/CEditor.h"

#include "ui_PartCommonArpeggiator.h"

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

class CEditCopyableEventFilter;
class CSimpleNotifier;
class N4VIMemAPI;

class QTimerEvent;

class PartCommonArpeggiator : public CPartEditor, public Ui::PartCommonArpeggiator {
    Q_OBJECT
public:
    // The texts of the type row for an assign type: 0 is Off, 1 ... 8191
    // a preset, 8192 and above user arpeggio type - 8191. A memory that
    // gives no name leaves "---" for the bank and empty texts for the rest.
    struct TypeTexts {
        QString bank, category, subCategory, number, name;
        bool operator==(const TypeTexts&) const = default;
    };
    static TypeTexts typeTexts(N4VIMemAPI* memory, int type);

    explicit PartCommonArpeggiator(MainEditorIEditorExtensions* mainWindow);
    ~PartCommonArpeggiator() override;

    // Binds through the base, watches the sub-function's type, the
    // selected sub-function and the tempo source, and selects the
    // sub-function the instrument holds, without writing anything.
    void attachMemAPI(IMemAPI* memory) override;
    void refresh() override;
    bool canCopy() override { return true; }
    // A payload of exactly the sub-function's size is on the clipboard.
    bool canPaste() override;
    void copy() override;
    // The three values, each held to its parameter's range, in one undo step.
    void paste() override;
    void setPart(int part) override;
    QList<QString> copyExcludeList() override;
    QList<QString> pasteExcludeList() override;

    int currentSf() const { return m_currentSf; }
    bool externalTempo() const { return m_externalTempo; }
    QLabel* flashLabel() const { return m_flashLabel.data(); }
    bool flashRunning() const { return m_flashTimer != 0; }
    // The tabs' filter: a right click selects the tab, then offers the
    // editor's menu, whose Copy and Paste reach this page.
    CEditCopyableEventFilter* sfButtonFilter() const { return m_sfButtonFilter; }

protected:
    void timerEvent(QTimerEvent* event) override;

protected slots:
    void widgetShowHide() override;
    void updateMode() override;
    void updateVoiceType() override;
    void updateTempo();
    void selectArpSf(int sf);
    void showArpLibrary();
    void arpSfPressed();
    void arpSfTypeChanged(int type);

private:
    void flash();
    QList<CRadioButton*> sfButtons() const;

    int m_currentSf = 0;
    QPixmap m_sfTabImage;
    CSimpleNotifier* m_sfTypeWatcher = nullptr;
    CSimpleNotifier* m_indexWatcher = nullptr;
    CSimpleNotifier* m_onlineWatcher = nullptr;
    CSimpleNotifier* m_tempoSourceWatcher = nullptr;
    CSimpleNotifier* m_midiSyncWatcher = nullptr;
    bool m_externalTempo = false;
    QPointer<QLabel> m_flashLabel;
    int m_flashTimer = 0;
    CEditCopyableEventFilter* m_sfButtonFilter = nullptr;
};
