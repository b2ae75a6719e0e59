#pragma once

// One row of the all-elements page: the main settings of one element of
// the current part (list popups, wave name, velocity and note ranges,
// tune, cutoff, pan and level), bound to its own element whatever the
// tree's current element is. GUI thread.

#include "ui_ElementAllParam.h"

#include <QFrame>

class CSimpleNotifier;
class IMemAPI;
class MainEditorIEditorExtensions;

class ElementAllParam : public QFrame, public Ui::ElementAllParam {
    Q_OBJECT
public:
    ElementAllParam(QWidget* parent, MainEditorIEditorExtensions* mainWindow, int element);
    ~ElementAllParam() override;

    virtual void attachMemAPI(IMemAPI* memory);
    void setPart(int part);
    void setWaveLibraryOpen(bool open);

    int part() const { return m_part; }
    int element() const { return m_element; }
    CSimpleNotifier* waveSelectWatcher() const { return m_waveSelect; }
    CSimpleNotifier* waveNumberWatcher() const { return m_waveNumber; }
    // "Part%d - Element%d\n" in every editor mode.
    QString heading() const;

public slots:
    void showWaveLibrary();
    void updateWave();

private:
    // Every binding under object naming "FC..." is made to name this
    // row's element of the part ("FE" and two digits).
    void retargetAddresses(QObject* object);

    MainEditorIEditorExtensions* m_mainWindow = nullptr;
    IMemAPI* m_memory = nullptr;
    int m_part = 0;
    const int m_element;
    CSimpleNotifier* m_waveSelect = nullptr;
    CSimpleNotifier* m_waveNumber = nullptr;
};
