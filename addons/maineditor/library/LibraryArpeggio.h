#pragma once

#include "addons/maineditor/library/LibrarySuperClass.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>

class N4VIMemAPI;

// The arpeggio library window: the arpeggio type of one sub-function (SF1
// to SF6) of a part, chosen from the preset and user types by category or
// by bank, with an "Off" entry. A committed type is selected at once; OK
// keeps it (and drops the undo history when something changed), Cancel
// selects the part's voice again and restores its data. GUI thread.
class LibraryArpeggio : public LibraryProgram {
    Q_OBJECT
public:
    // User types are numbered from here.
    static constexpr int FirstUserType = 8192;

    LibraryArpeggio(QWidget* parent, MainEditorIEditorExtensions* mainWindow);
    ~LibraryArpeggio() override;

    void attachMemAPI(IMemAPI* memory) override;
    int part() const { return m_part; }
    int sf() const { return m_sf; }
    bool changed() const { return m_changed; }
    const QList<int>& categoryRows() const { return m_categoryRows; }
    const QList<int>& bankRows() const { return m_bankRows; }

public slots:
    void setPartSF(int part, int sf);
    void decideClose() override;
    void cancelClose() override;
    void programChange(int index) override;
    void refreshList() override;
    void acquiredList();
    void updateSF();

protected:
    void buildCategoryList() override;
    void buildBankList() override;

private:
    N4VIMemAPI* core() const;
    // The part's type for the sub-function now, -1 without a memory.
    int currentType() const;
    struct Texts {
        QString name, category, sub;
    };
    Texts textsOf(const QString& text) const;

    int m_part = 0;
    int m_sf = 0;
    bool m_changed = false;
    std::int16_t m_typeBlock = 0;
    std::int16_t m_typeParam = 0;
    QMap<int, QString> m_names;
    int m_savedEditFlag = 0;
    int m_savedMsb = 0, m_savedLsb = 0, m_savedProgram = 0;
    bool m_savedVoiceMode = false;
    QByteArray m_multiPart, m_multi, m_arpeggio, m_partVoice, m_compareVoice, m_compareMulti, m_compareArpeggio;
    QList<int> m_categoryRows;
    QList<int> m_bankRows;
    QPointer<QObject> m_indexWatcher;
    // The current sub-function's index as last seen.
    int m_shownIndex = -1;
};
