#pragma once

#include "addons/maineditor/library/LibrarySuperClass.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

class CNameEditor;
class N4VIMemAPI;
class QDrag;
class QLabel;
class QMimeData;

// The voice library window: every voice of the 17 banks by main category
// or by bank; a committed voice is selected for the window's part at once,
// OK keeps it and Cancel puts the part's former voice and data back.
// Favourites, rename in place of user voices and saving user voices as
// presets live here too. GUI thread.
class LibraryVoice : public LibraryProgram {
    Q_OBJECT
public:
    struct VoiceRef {
        qint32 bank = -1;
        qint32 number = -1;
        bool operator==(const VoiceRef&) const = default;
    };
    struct CategoryItem {
        qint32 bank = 0;
        qint32 number = 0;
        quint32 category = 0;
        QString name;
        quint8 favorite = 0;
    };
    // A voice's name text split for the bank list: the display name and
    // the columns number, category and sub category.
    struct BankRow {
        QString name;
        QStringList columns;
    };

    // Bank sets.
    static bool isUserBank(int bank) { return bank == 9 || bank == 10 || bank == 11 || bank == 15 || bank == 16; }
    static bool isDrumBank(int bank) { return bank >= 13 && bank <= 15; }
    static bool isPresetSavingBank(int bank) { return bank == 9 || bank == 10 || bank == 11 || bank == 15; }
    static bool isFavoriteBank(int bank) { return bank >= 0 && bank <= 15; }

    // The display name of a name text: after its last colon, "---" when
    // empty.
    static QString displayName(const QString& text);
    // The category code of a name text, or -1 when it has none.
    static int categoryCode(const QString& text);

    LibraryVoice(QWidget* parent, MainEditorIEditorExtensions* mainWindow);
    ~LibraryVoice() override;

    int part() const { return m_part; }
    bool voiceChanged() const { return m_voiceChanged; }
    bool favoritesChanged() const { return m_favoritesChanged; }
    const QList<VoiceRef>& categoryRows() const { return m_categoryRows; }
    const QList<VoiceRef>& bankRows() const { return m_bankRows; }
    BankRow bankRowTexts(const QString& text, int number) const;
    QLabel* okFlash() const { return m_okFlash; }
    CNameEditor* nameEditor() const { return m_nameEditor.data(); }

    bool canCopy() const;
    bool canPaste() const;
    bool canRenameAt(const QPoint& global);
    bool canSaveVSTPreset() const;

public slots:
    void setPart(int part, bool silent);
    void setPart(int part) { setPart(part, false); }
    void voiceChange(int bank, int number);
    void decideClose() override;
    void cancelClose() override;
    void externalClose() override;
    void cancel() override;
    void doCopy();
    void doPaste();
    void doRename(int index);
    void doRename() { doRename(-1); }
    void doClearAllFavorites();
    void doSaveVSTPreset();
    void doFolderDrop(int index, const QMimeData* data);
    void doItemDrop(int index, const QMimeData* data);
    void programChange(int index) override;
    void refreshList() override;
    void favoriteChangeCategory(int index, bool on);
    void favoriteChangeBank(int index, bool on);
    void nameEditorAbort();
    void nameEditorAccept();
    void voiceChangeRequest();

protected:
    void buildCategoryList() override;
    void buildBankList() override;
    void closeEvent(QCloseEvent* event) override;

private:
    N4VIMemAPI* core() const;
    bool online() const;
    // The rows of the shown view, null in no view.
    const QList<VoiceRef>* shownRows() const;
    VoiceRef partVoice() const;
    void refillNames();
    void collectCategoryItems();
    void refreshCategoryRows();
    void refreshBankRows();
    void reportFavorites();
    // Selects bank/number for the part and answers whether it landed (the
    // part's bank select and program read back the target; online the
    // instrument also confirmed).
    bool selectLanded(int bank, int number);

    int m_part = -1;
    bool m_voiceChanged = false;
    QMap<int, QMap<int, QString>> m_names;
    QList<CategoryItem> m_categoryItems;
    int m_renameItem = -1;
    bool m_changeBusy = false;
    bool m_requestPending = false;
    int m_pendingBank = 0;
    int m_pendingNumber = 0;
    bool m_favoritesChanged = false;
    int m_savedEditFlag = 0;
    int m_savedMsb = 0;
    int m_savedLsb = 0;
    int m_savedProgram = 0;
    QByteArray m_multiPart, m_partArpeggio, m_multi, m_arpeggio, m_partVoice, m_compareVoice, m_compareMulti,
        m_compareArpeggio;
    bool m_savedVoiceMode = false;
    QList<VoiceRef> m_categoryRows;
    QList<VoiceRef> m_bankRows;
    QPointer<CNameEditor> m_nameEditor;
    QPointer<QDrag> m_drag;
    QLabel* m_okFlash = nullptr;
};
