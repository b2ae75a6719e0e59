// The real sync module loaded by the generic editor beside the main editor
// add-on: its menu entries, and a dialog opened through the client services
// standing over the main editor window.

#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/IClientServices.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// {E3D8C25A-D22E-4F31-BC92-EB36645B1D80}
const QUuid kSyncAddOn(0xE3D8C25A, 0xD22E, 0x4F31, 0xBC, 0x92, 0xEB, 0x36, 0x64, 0x5B, 0x1D, 0x80);

class KeyCounter final : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

class Module : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "sync_module_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        CompIMPInitialise::setAddOnModules(
            {QStringLiteral("vst_tirn6_tirn8_mainEditor_addon"), QStringLiteral("vst_tirn6_tirn8_sync_addon")});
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
    }
    void TearDown() override
    {
        if (page != nullptr)
            page->Release();
        if (memory != nullptr)
            memory->setHostConnection(nullptr);
        component.reset();
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }
    QWidget* mainEditorWindow() const
    {
        for (QObject* child : component->ui()->mainWidget()->children()) {
            if (child->inherits("MainEditorIEditorExtensions"))
                return qobject_cast<QWidget*>(child);
        }
        return nullptr;
    }

    SettingsSandbox settings;
    FakeHostConnection connection;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    CompIPropertyPage* page = nullptr;
    QWidget* wrapper = nullptr;
};

} // namespace

TEST_F(Module, TheDialogsStandOverTheEditorWhileShown)
{
    ASSERT_EQ(component->addOnCount(), 2);
    QWidget* editor = mainEditorWindow();
    ASSERT_NE(editor, nullptr);
    KeyCounter counter;
    editor->installEventFilter(&counter);

    QWidget* opened = nullptr;
    ASSERT_EQ(memory->MAPI_cs()->openExtensionWindow(kSyncAddOn, 3, &opened), 0);
    QPointer<QWidget> dialog = opened;
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->inherits("Setup"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), component->ui()->mainWidget()->parentWidget());
    EXPECT_TRUE(memory->isMenuBarLocked());
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(counter.presses, 0);

    // The next dialog of the add-on takes the place of the first.
    QWidget* next = nullptr;
    ASSERT_EQ(memory->MAPI_cs()->openExtensionWindow(kSyncAddOn, 6, &next), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->inherits("BulkDialog"));
    EXPECT_TRUE(memory->isMenuBarLocked());

    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(memory->isMenuBarLocked());
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(counter.presses, 1);
}
