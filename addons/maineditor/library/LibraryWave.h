#pragma once

#include "addons/maineditor/library/LibrarySuperClass.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

class N4VIMemAPI;

// The wave library window: the waveform of one element (or drum key) of a
// part, chosen from the preset and user waveforms by category or by bank.
// A committed waveform is written at once; OK keeps it as one undo step
// back to the waveform the element had, Cancel restores the part's voice.
// GUI thread.
class LibraryWave : public LibraryProgram {
    Q_OBJECT
public:
    using WaveRef = QPair<int, int>; // bank, number

    LibraryWave(QWidget* parent, MainEditorIEditorExtensions* mainWindow);
    ~LibraryWave() override;

    int part() const { return m_part; }
    int element() const { return m_element; }
    bool changed() const { return m_changed; }
    const QList<WaveRef>& categoryRows() const { return m_categoryRows; }
    const QList<WaveRef>& bankRows() const { return m_bankRows; }

public slots:
    void setPartElement(int part, int element);
    void decideClose() override;
    void cancelClose() override;
    void programChange(int index) override;
    void refreshList() override;
    void acquiredList();

protected:
    void buildCategoryList() override;
    void buildBankList() override;

private:
    N4VIMemAPI* core() const;
    WaveRef currentWave() const;
    void build(CLibraryList* list, QList<WaveRef>& rows, bool byCategory);

    int m_part = 0;
    int m_element = 0;
    bool m_changed = false;
    QMap<int, QMap<int, QString>> m_names;
    int m_savedEditFlag = 0;
    int m_savedBank = 0;
    int m_savedNumber = 0;
    QByteArray m_savedVoice;
    QList<WaveRef> m_categoryRows;
    QList<WaveRef> m_bankRows;
};
