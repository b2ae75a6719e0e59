#pragma once

// The bases of every page of the main editor window's page area:
// CEditor (a page of no particular part), CPartEditor (one part) and
// CElementEditor (one element, or drum key, of one part). They bind the
// page's widget tree to the document, follow the editor mode, suspend
// painting in nested bursts, lay the compare veil and hand out the four
// edit-flag lamps. GUI thread only; a page holds no locks.

#include "widgets/CBgFrame.h"

#include <QList>
#include <QString>

#include <array>

class CExpress;
class CSimpleNotifier;
class IMemAPI;
class MainEditorIEditorExtensions;
class N4VIMemAPI;
class QLabel;
class QShowEvent;

class CEditor : public CBgFrame {
    Q_OBJECT
public:
    // The page has no Qt parent until the main window shows it.
    explicit CEditor(MainEditorIEditorExtensions* mainWindow);

    // The edit-flag lamps, in the order kAll, kGlobal, kMulti, kVoice.
    enum EditFlagLed { LedAll = 0, LedGlobal = 1, LedMulti = 2, LedVoice = 3 };

    // The veil's colours before the page's hue turns them: the Mixing
    // compare's (kind 0) and the Voice compare's (kind 1).
    static QColor mixingCompareColor() { return QColor(255, 255, 255, 128); }
    static QColor voiceCompareColor() { return QColor(125, 170, 255, 128); }

    // Stores the memory, binds the whole widget tree (fixed channels kept,
    // placeholders as for part 0), watches the editor mode and applies it.
    // A memory that is not the editor core's is stored but binds nothing.
    virtual void attachMemAPI(IMemAPI* memory);
    virtual void refresh();
    // Lays (on) or lifts the veil over the whole page; either way the main
    // window's key filter goes on or off every widget of the page.
    virtual void setTranslucent(bool on);
    virtual bool canCopy();
    virtual bool canPaste();
    virtual void copy();
    virtual void paste();

protected slots:
    virtual void suspendUpdate();
    virtual void restartUpdate();
    // Pages show or hide widgets by the state of other parameters here.
    virtual void widgetShowHide();
    // Reads the mode watcher: voice mode while "00kEditorState/kMode" is 0.
    virtual void updateMode();

public:
    // Nested suspension of painting: the first lock suspends, the last
    // unlock restarts and repaints at once. An extra unlock restarts and
    // repaints again; the count never goes below 0.
    void lockUpdate();
    void unlockUpdate();
    int updateLockCount() const { return m_updateLockCount; }

    // The lamps, made hidden on first request at their place on the page.
    CExpress* editFlagLedAll();
    CExpress* editFlagLedGlobal();
    CExpress* editFlagLedMulti();
    CExpress* editFlagLedVoice();

    MainEditorIEditorExtensions* mainWindow() const { return m_mainWindow; }
    IMemAPI* memAPI() const { return m_memory; }
    // The editor core's memory, or null when the page holds another one.
    N4VIMemAPI* coreMemory() const;
    QLabel* overlay() const { return m_overlay; }
    CSimpleNotifier* modeNotifier() const { return m_modeNotifier; }
    bool keep() const { return m_keep; }
    bool isVoiceMode() const { return m_voiceMode; }

protected:
    void showEvent(QShowEvent* event) override;
    void setKeep(bool keep) { m_keep = keep; }
    // attachMemAPI without the binding step: stores the memory, makes
    // (or replaces) the mode watcher and applies the mode.
    void attachWithoutBinding(IMemAPI* memory);

private:
    CExpress* editFlagLed(EditFlagLed which);

    MainEditorIEditorExtensions* m_mainWindow;
    IMemAPI* m_memory = nullptr;
    QLabel* m_overlay;
    std::array<CExpress*, 4> m_editFlagLeds{};
    bool m_keep = true;
    bool m_voiceMode = false;
    int m_updateLockCount = 0;
    CSimpleNotifier* m_modeNotifier = nullptr;
};

class CPartEditor : public CEditor {
    Q_OBJECT
public:
    explicit CPartEditor(MainEditorIEditorExtensions* mainWindow);

    // Stores the memory and watches the mode; binding waits for setPart.
    void attachMemAPI(IMemAPI* memory) override;
    // Binds every "FE" address of the page to part and re-covers a veil
    // that is up.
    virtual void setPart(int part);
    // Stores the part without binding (pages that bind their sub-forms
    // themselves) and re-covers a veil that is up.
    virtual void assignPart(int part);
    // Named addresses a whole-page copy leaves out, and those a paste
    // from the other editor mode leaves out.
    virtual QList<QString> copyExcludeList();
    virtual QList<QString> pasteExcludeList();

protected slots:
    virtual void updateVoiceType();

public:
    // Stores the drum-voice flag and runs updateVoiceType.
    void setVoiceMode(bool drumVoice);
    int part() const { return m_part; }
    bool isDrumVoice() const { return m_drumVoice; }

protected:
    // Lays the veil again when it is up, so widgets the binding showed
    // are covered and filtered too.
    void recoverTranslucent();

    int m_part = 0;
    bool m_drumVoice = false;
};

class CElementEditor : public CPartEditor {
    Q_OBJECT
public:
    explicit CElementEditor(MainEditorIEditorExtensions* mainWindow);

    // Keeps the element: setPart(p) is setPartElement(p, element()).
    void setPart(int part) override;
    // Binds "FE" addresses to part and "FC" addresses to element (or drum
    // key), and re-covers a veil that is up.
    virtual void setPartElement(int part, int element);
    int element() const { return m_element; }

protected:
    int m_element = 0;
};

// Holds one page's painting suspended for a scope: a burst of re-binding
// or re-labelling repaints once, at the end.
class CEditorUpdateLocker {
public:
    explicit CEditorUpdateLocker(CEditor* page);
    ~CEditorUpdateLocker();
    CEditorUpdateLocker(const CEditorUpdateLocker&) = delete;
    CEditorUpdateLocker& operator=(const CEditorUpdateLocker&) = delete;

private:
    CEditor* m_page;
};
