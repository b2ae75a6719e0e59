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
class QImage;

#include "addons/maineditor/library/VoicePayload.h"

#include <functional>

// The voice library window: every voice of the 17 banks by main category
// or by bank; a committed voice is selected for the window's part at once,
// OK keeps it and Cancel puts the part's former voice and data back.
// Favourites, rename in place of user voices and saving user voices as
// presets live here too. GUI thread.
class CSimpleNotifier;
class QTimer;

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
    // A choice was sent and waits for the instrument's report.
    bool isChangeBusy() const { return m_changeBusy || m_requestPending; }
    bool voiceChanged() const { return m_voiceChanged; }
    bool favoritesChanged() const { return m_favoritesChanged; }
    const QList<VoiceRef>& categoryRows() const { return m_categoryRows; }
    const QList<VoiceRef>& bankRows() const { return m_bankRows; }
    BankRow bankRowTexts(const QString& text, int number) const;
    QLabel* okFlash() const { return m_okFlash; }
    CNameEditor* nameEditor() const { return m_nameEditor.data(); }

    bool canCopy() const;
    bool canPaste() const;
    // The transfer payload of the selection (or, in the bank view, of the
    // current bank); the voices written. names, when given, gets the names
    // for a drag image.
    int buildVoicePayload(QMimeData** out, QStringList* names = nullptr) const;
    bool canDropOnFolder(int index, const QMimeData* data, int* action) const;
    bool canDropOnItem(int index, const QMimeData* data, int* action) const;
    void pasteVoices(const QMimeData* data, int index, bool copyOnly);
    void startDrag();
    // What runs a started drag: QDrag::exec unless a test puts its own
    // runner here (the offscreen platform runs no drag); null: exec again.
    using DragRunner = std::function<Qt::DropAction(QDrag*)>;
    static void setDragRunner(DragRunner runner);
    static QImage dragImage(const QStringList& names);
    // A move of the voices moved (numbers, in payload order) inside a bank
    // whose voices are numbers (folder order), dropped on voice at: which
    // voice each position receives, and in k the position of the first
    // moved voice.
    static QList<int> moveOrder(const QList<int>& numbers, const QList<int>& moved, int at, int* k);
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
    // The instrument reported a part's voice change, or the core's wait
    // for it passed: the window takes the next choice.
    void voiceChangeSettled();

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
    // Hides the name editor; it gives up the focus first without taking
    // what it holds, so a later focus change cannot store the name again.
    void hideNameEditor();
    // Selects bank/number for the part and answers whether it landed (the
    // part's bank select and program read back the target; online the
    // instrument also confirmed).
    bool selectLanded(int bank, int number);
    std::uint64_t ownId() const;
    // The paste target of the clipboard's payload and the payload itself.
    int pasteTarget(const QMimeData* data) const;
    // The search rule and the drum rule for a target bank.
    bool fits(const VoicePayload::Payload& payload, int targetBank) const;
    // Stores the records into the target rows, in order; a record without
    // data, or (foreign set) one whose data are no whole voice for the
    // target's bank, is left out. Answers how many were stored.
    int importInto(const QList<int>& targets, const QList<VoicePayload::VoicePayloadRecord>& records, bool foreign);
    bool moveInsideBank(const VoicePayload::Payload& payload, int& index);

    int m_part = -1;
    bool m_voiceChanged = false;
    QMap<int, QMap<int, QString>> m_names;
    QList<CategoryItem> m_categoryItems;
    int m_renameItem = -1;
    bool m_changeBusy = false;
    // While a choice waits for its confirmation: the part it was sent for,
    // the watcher of that part's voice change and the core's wait.
    int m_changePart = -1;
    CSimpleNotifier* m_changeWatcher = nullptr;
    QTimer* m_changeWait = nullptr;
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
