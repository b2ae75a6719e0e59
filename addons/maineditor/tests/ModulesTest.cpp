// The real add-on modules loaded by the generic editor: the main editor
// window placed in the container, and the File commands run by their keys
// on the host window against a real document.

#include "addons/saveload/SaveLoadAddOn.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/TDocuSaveLoad.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// Answers the document dialogs from the test.
class Seam final : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override { return Discard; }
    QString openFileName(QWidget*, const QString&, const QString&) override
    {
        ++opens;
        return openAnswer;
    }
    QString saveFileName(QWidget*, const QString&, const QString&) override
    {
        ++saves;
        return saveAnswer;
    }
    void warning(const QWidget*, const QString&, const QString& text) override { warnings << text; }

    QString openAnswer;
    QString saveAnswer;
    int opens = 0;
    int saves = 0;
    QStringList warnings;
};

class Modules : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "maineditor_module_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        CompIMPInitialise::setAddOnModules(
            {QStringLiteral("vst_tirn6_tirn8_mainEditor_addon"), QStringLiteral("vst_tirn6_tirn8_saveload_addon")});
        NS_Utilities::setDialogSeam(&seam);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        if (page != nullptr)
            page->Release();
        if (component != nullptr && component->memAPI() != nullptr)
            dynamic_cast<N4VIMemAPI*>(component->memAPI())->setHostConnection(nullptr);
        component.reset();
        NS_Utilities::setDialogSeam(nullptr);
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }

    // A stand-alone host's component, connected and shown on the page.
    void start()
    {
        component = std::make_unique<CompIMPInitialise>();
        ASSERT_EQ(component->createMemAPI(), 0);
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        ASSERT_NE(memory, nullptr);
        connection.hostMode = 1;
        memory->setHostConnection(&connection);
        ASSERT_EQ(component->VST_MPConnect(), 0);
        page = new CompIPropertyPage();
        page->VST_SetObjects(component.get());
        ASSERT_EQ(page->Activate(0, nullptr), 0);
        wrapper = component->ui()->wrapper();
        QApplication::setActiveWindow(wrapper);
        ASSERT_TRUE(QTest::qWaitForWindowActive(wrapper));
    }
    NS_Utilities::TDocuSaveLoad* document() const
    {
        return dynamic_cast<NS_Utilities::TDocuSaveLoad*>(memory->MAPI_qself());
    }
    // Runs the key and waits until its command object has gone.
    void run(QKeyCombination keys)
    {
        const int before = seam.opens + seam.saves;
        QTest::keyClick(wrapper, keys.key(), keys.keyboardModifiers());
        // The command runs 50 ms after the key; its object then goes.
        QTest::qWait(SaveLoadHelper::kDelayMs * 4);
        (void)before;
    }

    SettingsSandbox settings;
    Seam seam;
    QTemporaryDir folder;
    FakeHostConnection connection;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    CompIPropertyPage* page = nullptr;
    QWidget* wrapper = nullptr;
};

} // namespace

TEST_F(Modules, TheMainEditorWindowStandsInTheContainer)
{
    start();
    ASSERT_EQ(component->addOnCount(), 2);
    QWidget* window = nullptr;
    for (QObject* child : component->ui()->mainWidget()->children()) {
        if (child->inherits("MainEditorIEditorExtensions"))
            window = qobject_cast<QWidget*>(child);
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(1014, 655));
    EXPECT_NE(window->qt_metacast("IEditorExtensions"), nullptr);
}

TEST_F(Modules, NewOpenAndSaveRunFromTheirKeys)
{
    start();
    const QString path = folder.filePath(QStringLiteral("song.Q0E"));
    seam.saveAnswer = path;
    run(Qt::CTRL | Qt::Key_S); // no file yet: Save As
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(document()->documentFile(), path);

    run(Qt::CTRL | Qt::Key_N);
    EXPECT_TRUE(document()->documentFile().isEmpty());

    seam.openAnswer = path;
    run(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(document()->documentFile(), path);
    EXPECT_TRUE(seam.warnings.isEmpty()) << seam.warnings.join(QLatin1Char('|')).toStdString();
    // The folder of the dialogs is kept as preference 537.
    EXPECT_EQ(memory->MAPI_prefs()->value(SaveLoadHelper::kWorkingDirectoryPreference).toString(),
              document()->DSL_getWorkingDirectry());
}

TEST_F(Modules, ACancelledOpenShowsNothing)
{
    start();
    seam.openAnswer.clear();
    run(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(seam.opens, 1);
    EXPECT_TRUE(seam.warnings.isEmpty());
}

TEST_F(Modules, ACorruptFileIsReportedWithItsError)
{
    start();
    const QString good = folder.filePath(QStringLiteral("good.Q0E"));
    seam.saveAnswer = good;
    run(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(QFileInfo::exists(good));

    const QString bad = folder.filePath(QStringLiteral("bad.Q0E"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    file.close();
    seam.openAnswer = bad;
    run(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(seam.warnings.size(), 1);
    EXPECT_TRUE(seam.warnings[0].startsWith(QStringLiteral("Load operation not complete due to an error.\n\n")));
    EXPECT_GT(seam.warnings[0].size(), 48) << "the error is named";
    EXPECT_TRUE(QFileInfo(good).size() > 0) << "the saved file stays";
}
