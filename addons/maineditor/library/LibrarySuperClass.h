#pragma once

#include "addons/maineditor/library/CLibraryList.h"
#include "widgets/CBgFrame.h"

#include <QPointer>

#include "ui_LibrarySuperClass.h"

class CExpress;
class CSimpleNotifier;
class IMemAPI;
class MainEditorIEditorExtensions;

// The frame every library window shares: its form, the Return and Enter
// keys, the wiring between the list that is shown and the scroll bar, the
// folder buttons, the search field and the favourites switch, and the
// decide and cancel protocol with the main editor window (which slides the
// window out). GUI thread.
class LibrarySuperClass : public CBgFrame, public Ui::LibrarySuperClass {
    Q_OBJECT
public:
    LibrarySuperClass(QWidget* parent, MainEditorIEditorExtensions* mainWindow);
    ~LibrarySuperClass() override;

    virtual void attachMemAPI(IMemAPI* memory);

    MainEditorIEditorExtensions* mainWindow() const { return m_mainWindow; }
    IMemAPI* memory() const { return m_memory; }
    CLibraryList* currentList() const { return m_currentList; }
    QWidget* overlay() const { return m_overlay; }
    // The title picture's item (the form's "label").
    CExpress* titleLabel() const { return label; }

public slots:
    virtual void decideClose();
    virtual void cancelClose();
    virtual void externalClose();
    virtual void cancel();
    void allOpen();
    void allClose();
    virtual void programChange(int index) = 0;
    void decision();
    void scrollUpdate();

protected:
    void connectList();
    void disconnectList();
    void setCurrentList(CLibraryList* list) { m_currentList = list; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Slides the window out, or closes it without a main window.
    void leave();

    CExpress* label = nullptr;

private:
    MainEditorIEditorExtensions* m_mainWindow;
    IMemAPI* m_memory = nullptr;
    CLibraryList* m_currentList = nullptr;
    QWidget* m_overlay = nullptr;
};

// A library window with its category list and bank list, the view mode
// choosing between them and the online state that shows the refresh
// button. GUI thread.
class LibraryProgram : public LibrarySuperClass {
    Q_OBJECT
public:
    LibraryProgram(QWidget* parent, MainEditorIEditorExtensions* mainWindow);
    ~LibraryProgram() override;

    void attachMemAPI(IMemAPI* memory) override;
    int viewMode() const { return m_viewMode; }
    // 1 the category view, 2 the bank view; anything else changes nothing.
    void setViewMode(int mode);
    bool isOnline() const { return m_online; }
    CLibraryList* categoryList() const { return m_categoryList; }
    CLibraryList* bankList() const { return m_bankList; }

public slots:
    void updateListView();
    void doCategory();
    void doBank();
    virtual void refreshList() = 0;
    virtual void updateOnlineState(int state);

protected:
    virtual void buildCategoryList() = 0;
    virtual void buildBankList() = 0;
    // A list of the windows' shape at the lists' place, hidden.
    CLibraryList* makeList(const QString& title, bool multipleSelection, int sortColumn);
    CLibraryList* listOf(int mode) const;

    CLibraryList* m_categoryList = nullptr;
    CLibraryList* m_bankList = nullptr;

private:
    int m_viewMode = 0;
    bool m_online = false;
    QPointer<CSimpleNotifier> m_onlineWatcher;
};
