// The stand-alone host with the real plug-in bundle: the editor's page in
// the fixed window, keys typed into it arriving once, an edit reaching the
// virtual instrument through the editor's own ports, the closes the editor
// refuses, and a later copy's document while a modal dialog is up. The page
// embeds only into X11 windows: the suite runs under an X server (ctest runs
// it under xvfb-run) and skips on any other platform.

#include "tests/support/online/OnlineRig.h"

#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "host/CApplication.h"
#include "host/VSTHost.h"
#include "host/VSTMainWindow.h"
#include "host/VSTPlugProvider.h"
#include "host/tests/HostTestSupport.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/TMemProxyBasic.h"
#include "platform/utilities/DialogSeam.h"
#include "tests/support/SettingsSandbox.h"

#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace standalone;
using OnlineTesting::OnlineRig;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The stand-alone program's own preferences for the editor port's names.
constexpr int kStandaloneEditorInputNamePref = 576;
constexpr int kStandaloneEditorOutputNamePref = 577;
constexpr int kDeviceNumberPref = 0;
constexpr vi::Address kMasterTune{0x00, 0x00, 0x02};

QWidget* pageOf(QWidget* window)
{
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->inherits("CForeignWindowWrapper"))
            return child;
    return nullptr;
}

// The editor's memory (the only one in the process), reached through any
// widget bound to it.
N4VIMemAPI* editorMemory()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* proxy = dynamic_cast<TMemProxyBasic*>(widget))
            if (auto* memory = dynamic_cast<N4VIMemAPI*>(proxy->memAPI()))
                return memory;
    return nullptr;
}

// Answers the editor's document questions as the test says.
class Answers final : public NS_Utilities::DialogSeam {
public:
    Answer answer = Cancel;
    int questions = 0;
    Answer askSaveChanges(QWidget*, const QString&) override
    {
        ++questions;
        return answer;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    void warning(const QWidget*, const QString&, const QString&) override {}
};

} // namespace

class RealBundle : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The program's own application, so later copies' hand-overs reach it.
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "host_bundle_tests";
            static char* argv[] = {name, nullptr};
            new CApplication(argc, argv);
        }
        hosttest::ensureApplication();
    }
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the editor's page embeds only under X11";
        NS_Utilities::setDialogSeam(&answers);
    }
    void TearDown() override
    {
        // A window the test left open closes without a question.
        answers.answer = NS_Utilities::DialogSeam::Discard;
        if (host != nullptr && host->mainWindow() != nullptr && host->mainWindow()->isVisible())
            host->mainWindow()->close();
        setCurrentHost(nullptr);
        host.reset();
        N4VIMemAPI::setNewMemoryTiming({});
        NS_Utilities::setDialogSeam(nullptr);
        instrument.detach();
    }

    // Starts the program's host with the bundle; the memory inside it
    // comes up with the online rig's short intervals. With the instrument
    // plugged in first, the editor finds its ports as it starts.
    bool start(bool withInstrument = false)
    {
        if (withInstrument)
            instrument.attach();
        N4VIMemAPI::setNewMemoryTiming(&OnlineRig::shortTiming);
        host = std::make_unique<VSTHost>("TIRN6_TIRN8 Editor", PLUGIN_SO);
        const bool started = host->start();
        N4VIMemAPI::setNewMemoryTiming({});
        if (!started)
            return false;
        setCurrentHost(host.get());
        window = host->mainWindow();
        page = pageOf(window);
        // The editor's windows bind to the memory as they come up.
        OnlineRig::pumpUntil([&] { return (memory = editorMemory()) != nullptr; });
        return window != nullptr && page != nullptr;
    }

    // The editor on the instrument's editor port, which it opened itself
    // (else named in its preferences and opened by a rescan, as the port
    // setup does), and connected.
    bool online()
    {
        if (!memory->portsAssigned()) {
            const vi::VirtualInstrument::PortNames names;
            IPrefsQuery* prefs = memory->MAPI_prefs();
            if (prefs == nullptr)
                return false;
            prefs->setValue(kDeviceNumberPref, 0);
            prefs->setValue(kStandaloneEditorInputNamePref, QString::fromStdString(names.port4));
            prefs->setValue(kStandaloneEditorOutputNamePref, QString::fromStdString(names.port4));
            memory->rescanMidiPorts(false);
        }
        return memory->portsAssigned() && OnlineRig::pumpUntil([&] { return onlineState() != 0; });
    }
    int onlineState() const
    {
        using namespace N4VMemory::Inside;
        return memory->MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0);
    }
    Bytes instrumentBytes(vi::Address at, std::size_t size)
    {
        Bytes bytes;
        instrument.withMemory([&](vi::Memory& m) { bytes = m.read(at, size); });
        return bytes;
    }
    N4VQObject* facade() const { return qobject_cast<N4VQObject*>(memory->MAPI_qself()); }

    // Destroyed in reverse: the host (and the editor) before the instrument.
    Answers answers;
    SettingsSandbox sandbox;
    vi::VirtualInstrument instrument;
    std::unique_ptr<VSTHost> host;
    VSTMainWindow* window = nullptr;
    QWidget* page = nullptr;
    N4VIMemAPI* memory = nullptr;
};

TEST_F(RealBundle, TheEditorsPageFillsTheFixedWindowUntilItCloses)
{
    ASSERT_TRUE(start());
    ASSERT_NE(memory, nullptr) << "a widget of the editor is bound to its memory";
    EXPECT_EQ(window->windowTitle(), "TIRN6/TIRN8 Editor");
    EXPECT_EQ(window->size(), QSize(1014, 679));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(page->geometry(), QRect(0, 0, 1014, 679));
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(memory->hostKind(), 1) << "the plug-in sees the stand-alone host";

    // A key typed into a focused widget of the page reaches it once.
    auto* field = new QLineEdit(page);
    field->setGeometry(10, 10, 100, 20);
    field->show();
    // Without a window manager the X server may not hand out the focus;
    // the keys go to the field either way.
    window->activateWindow();
    field->setFocus();
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 1000);
    QTest::keyClicks(field, "ab");
    EXPECT_EQ(field->text(), "ab");
    delete field;

    EXPECT_TRUE(window->close());
    EXPECT_EQ(host->provider()->component(), nullptr);
    EXPECT_EQ(host->fileOpen(u"/x.Q0E"), vst3::kResultFalse);
}

TEST_F(RealBundle, AnEditReachesTheInstrumentAndTheEditorKeepsTheWindowWhileItRefusesToClose)
{
    ASSERT_TRUE(start(true));
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(online());
    // Synchronised, an edit travels through the editor's own port.
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(OnlineRig::pumpUntil([&] { return onlineState() == 2; })) << onlineState();
    const Bytes tune{0x00, 0x03, 0x0E, 0x08}; // 1000
    ASSERT_EQ(memory->MAPI_setIndParam(2, 1, 0, 1000, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify), 0);
    ASSERT_TRUE(OnlineRig::pumpUntil([&] { return instrumentBytes(kMasterTune, tune.size()) == tune; }));

    // An edited document, which the close asks about.
    ASSERT_EQ(memory->MAPI_setIndParam(201, 5, 0, 1, 0, IMemAPI::ePostNotify), 0);
    facade()->DSL_documentDirty(true);
    window->move(123, 45);
    const QPoint position = window->pos();

    const struct {
        const char* why;
        std::function<void()> on;
        std::function<void()> off;
        int questions; // the save questions the close asks
    } refusals[] = {
        {"a modal dialog is up",
         [&] {
             auto* dialog = new QDialog(window);
             dialog->setObjectName("modal");
             dialog->setModal(true);
             dialog->show();
             ASSERT_TRUE(OnlineRig::pumpUntil([&] { return QApplication::activeModalWidget() == dialog; }));
         },
         [&] { delete window->findChild<QDialog*>("modal"); }, 0},
        {"a transfer is running", [&] { ASSERT_TRUE(memory->beginBulk()); }, [&] { memory->endBulk(); }, 0},
        {"the save question is cancelled", [&] { answers.answer = NS_Utilities::DialogSeam::Cancel; }, [] {}, 1},
    };
    for (const auto& refusal : refusals) {
        refusal.on();
        const int questions = answers.questions;
        EXPECT_FALSE(window->close()) << refusal.why;
        EXPECT_TRUE(window->isVisible()) << refusal.why;
        EXPECT_NE(host->provider()->component(), nullptr) << refusal.why;
        EXPECT_EQ(pageOf(window), page) << refusal.why;
        EXPECT_EQ(answers.questions, questions + refusal.questions) << refusal.why;
        refusal.off();
    }

    // Still the editor's: a later edit goes out too.
    const Bytes later{0x00, 0x03, 0x0F, 0x00}; // 1008
    ASSERT_EQ(memory->MAPI_setIndParam(2, 1, 0, 1008, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify), 0);
    ASSERT_TRUE(OnlineRig::pumpUntil([&] { return instrumentBytes(kMasterTune, later.size()) == later; }));

    // Discarding closes: the teardown runs and the position is stored.
    answers.answer = NS_Utilities::DialogSeam::Discard;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(host->provider()->component(), nullptr);
    memory = nullptr;
    setCurrentHost(nullptr);
    host.reset();
    QSettings stored(QSettings::UserScope, VSTPlugProvider::kOrganisation, VSTPlugProvider::kApplication);
    EXPECT_EQ(stored.value(VSTPlugProvider::kWindowXKey).toInt(), position.x());
    EXPECT_EQ(stored.value(VSTPlugProvider::kWindowYKey).toInt(), position.y());
}

TEST_F(RealBundle, AHandedOverDocumentOpensOnlyWhileNoModalDialogIsUp)
{
    ASSERT_TRUE(start());
    ASSERT_NE(memory, nullptr);
    auto* application = qobject_cast<CApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);

    // A document of the editor's own, saved to a file.
    QTemporaryDir folder;
    const QString path = folder.filePath("handed.Q0E");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream stream(&file);
        ASSERT_EQ(facade()->DSL_saveViaStream(stream, 0), 0);
    }
    const QString before = facade()->documentFile();
    ASSERT_NE(before, path);

    auto* dialog = new QDialog(window);
    dialog->setModal(true);
    dialog->show();
    ASSERT_TRUE(OnlineRig::pumpUntil([&] { return QApplication::activeModalWidget() == dialog; }));
    application->handOver(path);
    // An open is posted: whatever was posted before this marker has run
    // once the marker has.
    bool marked = false;
    QMetaObject::invokeMethod(
        application, [&] { marked = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(OnlineRig::pumpUntil([&] { return marked; }));
    EXPECT_EQ(facade()->documentFile(), before) << "nothing opens while a modal dialog is up";
    delete dialog;

    answers.answer = NS_Utilities::DialogSeam::Discard;
    application->handOver(path);
    EXPECT_TRUE(OnlineRig::pumpUntil([&] { return facade()->documentFile() == path; }))
        << facade()->documentFile().toStdString();
}
