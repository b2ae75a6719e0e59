// What the editor's shell calls of the memory interface, model service,
// utilities and application server libraries, each once, through their
// exported headers only, on a memory made the way a host makes it.

#include "addons/maineditor/tests/ShellMemory.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/PrefsQuery.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/utilities/CMenuStyle.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/InPlaceEdit.h"
#include "platform/utilities/JGuid.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/TDocuSaveLoad.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Runs once after the last test. The memory is closed while the application object still exists,
// and deleting a null instance is harmless if no test created one.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override
    {
        ShellTesting::closeMemory();
        delete QApplication::instance();
    }
};
// The registration happens during static initialisation, before the tests run. GoogleTest owns the
// environment from then on; the pointer is there only to have the call made.
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// Answers without a user: discard the changes, no file name chosen. Warnings are kept as title and
// text joined without a separator, so that a test can compare them.
class Seam final : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override { return Discard; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    void warning(const QWidget*, const QString& title, const QString& text) override { warnings << title + text; }
    QStringList warnings;
};

// A receiver of the watchers' and the document's reports.
class Receiver final : public QObject {
    Q_OBJECT
public:
    int last = -1;
    int calls = 0;
    // The underscore is needed because Qt defines signals as a macro.
    int signals_ = 0;
public slots:
    // Connected by its text through SLOT(changed(int)), so a change of name or argument type is
    // not caught by the compiler but fails at run time.
    void changed(int value)
    {
        last = value;
        ++calls;
    }
    void documentSignal() { ++signals_; }
};

// Gives the first variant of a parsed path. An empty result gives a default address, since first()
// must not be called on an empty list.
IMemAPI::TSingleAddress parsed(IMemAPI& memory, const QString& name)
{
    IMemAPI::TCompleteAddress address;
    EXPECT_EQ(memory.MAPI_parse(address, &name), 0) << name.toStdString();
    return address.variants.isEmpty() ? IMemAPI::TSingleAddress{} : address.variants.first();
}

class Shell : public ::testing::Test {
protected:
    // One application serves all tests, and ApplicationEnd deletes it. The argument count and
    // array are static because QApplication keeps referring to them for as long as it lives.
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "maineditor_shell_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    // No test closes the memory; the one closing call is in ApplicationEnd. A test therefore reads
    // the current value first where it matters and does not assume a starting value.
    void SetUp() override
    {
        memory = ShellTesting::openMemory();
        ASSERT_NE(memory, nullptr);
    }

    // A member, so it is in place before SetUp opens the memory.
    SettingsSandbox settings;
    ModelServiceIMemAPI* memory = nullptr;
};

} // namespace

TEST_F(Shell, ParameterValuesRangesNamesAndTexts)
{
    const IMemAPI::TSingleAddress solo = parsed(*memory, QStringLiteral("00kPartSoloParam8/kSoloSwitch"));
    // The address holds the channel and the first channel separately; the calls below are given
    // their sum.
    const std::int16_t channel = solo.channel + solo.firstChannel;
    // Starts at 1, so the zero expected after the call proves that the call wrote it.
    std::int32_t error = 1;
    const int min = memory->MAPI_getIndParamMin(solo.block, solo.param, channel, &error);
    EXPECT_EQ(error, 0);
    const int max = memory->MAPI_getIndParamMax(solo.block, solo.param, channel, &error);
    EXPECT_EQ(error, 0);
    ASSERT_LT(min, max);

    const std::uint32_t flags = memory->MAPI_dirtyAllFlags(&error);
    const int before = memory->MAPI_getIndParam(solo.block, solo.param, channel, false, &error);
    // Picks a value that surely differs from the present one: min if the parameter stands at max,
    // otherwise max. This rests on min < max, asserted above.
    const int other = before == max ? min : max;
    EXPECT_EQ(memory->MAPI_setIndParam(solo.block, solo.param, channel, other, flags, IMemAPI::ePostNotify), 0);
    EXPECT_EQ(memory->MAPI_getIndParam(solo.block, solo.param, channel, false, &error), other);
    EXPECT_EQ(error, 0);

    QString name;
    QString path;
    bool ok = false;
    memory->MAPI_getParamName(solo.block, solo.param, channel, name, &ok);
    memory->MAPI_getParamPath(solo.block, solo.param, channel, path);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(memory->MAPI_isStringParam(solo.block, solo.param, channel));

    const IMemAPI::TSingleAddress text = parsed(*memory, QStringLiteral("00kVoiceCommon/kName"));
    const std::int16_t textChannel = text.channel + text.firstChannel;
    // Asserted and not just expected, because the string calls below make sense only for a string
    // parameter.
    ASSERT_TRUE(memory->MAPI_isStringParam(text.block, text.param, textChannel));
    EXPECT_EQ(memory->MAPI_setStringParam(text.block, text.param, textChannel, QStringLiteral("Shell")), 0);
    QString read;
    EXPECT_EQ(memory->MAPI_getStringParam(text.block, text.param, textChannel, read), 0);
    // Only the beginning is compared, so characters that follow the five written ones do not
    // matter.
    EXPECT_TRUE(read.startsWith(QStringLiteral("Shell"))) << read.toStdString();
}

TEST_F(Shell, WatchersProxiesSignalsAndGroupedWrites)
{
    const IMemAPI::TSingleAddress solo = parsed(*memory, QStringLiteral("00kPartSoloParam8/kSoloSwitch"));
    const std::int16_t channel = solo.channel + solo.firstChannel;
    Receiver receiver;
    CSimpleNotifier* watcher = CSimpleNotifier::Create(
        *memory, &receiver, QStringLiteral("00kPartSoloParam8/kSoloSwitch"), -1, SLOT(changed(int)), nullptr, nullptr);
    ASSERT_NE(watcher, nullptr);
    watcher->setAlwaysUpdate(true);
    EXPECT_EQ(watcher->block, solo.block);
    EXPECT_EQ(watcher->param, solo.param);
    // Both watchers report to the same receiver, so one change may count more than once. That is
    // why the checks below ask for more than zero calls and not for an exact number.
    CSimpleNotifier* byAddress = CSimpleNotifier::Create(*memory, &receiver, &solo, -1, SLOT(changed(int)));
    ASSERT_NE(byAddress, nullptr);
    // Delivers what creating the watchers may have posted, before the counter is cleared.
    QCoreApplication::processEvents();

    // Grouped writes: one report when updates come back on.
    std::int32_t error = 0;
    const std::uint32_t flags = memory->MAPI_dirtyAllFlags(&error);
    const int min = memory->MAPI_getIndParamMin(solo.block, solo.param, channel, &error);
    const int max = memory->MAPI_getIndParamMax(solo.block, solo.param, channel, &error);
    receiver.calls = 0;
    EXPECT_EQ(memory->MAPI_setUpdatesEnabled(false), 0);
    // Two different values are written while updates are off. The last one reported must be max,
    // the value standing when updates come back on.
    memory->MAPI_setIndParam(solo.block, solo.param, channel, min, flags, IMemAPI::ePostNotify);
    memory->MAPI_setIndParam(solo.block, solo.param, channel, max, flags, IMemAPI::ePostNotify);
    EXPECT_EQ(memory->MAPI_setUpdatesEnabled(true), 0);
    QTRY_VERIFY(receiver.calls > 0);
    EXPECT_EQ(receiver.last, max);
    EXPECT_EQ(watcher->getValue(), max);

    // The proxy face of a watcher.
    TMemProxy& proxy = *watcher;
    EXPECT_TRUE(proxy.memAPIReady());
    EXPECT_EQ(proxy.namedAddress(), QStringLiteral("00kPartSoloParam8/kSoloSwitch"));
    ASSERT_EQ(proxy.getAddressList().size(), 1);
    EXPECT_EQ(proxy.getAddressList().first().block, solo.block);
    EXPECT_TRUE(proxy.isAddressBound());
    // The value has not changed since the last report, so a new call can come only from the
    // re-reading.
    receiver.calls = 0;
    proxy.process(nullptr, 0, 0); // re-reads
    QTRY_VERIFY(receiver.calls > 0);
    // Done last, since it points the watcher at another parameter and the checks above need the
    // first one.
    proxy.setNamedAddress(QStringLiteral("00kEditorState/kSelectPart"));
    EXPECT_EQ(proxy.namedAddress(), QStringLiteral("00kEditorState/kSelectPart"));

    // A signal of the document's object connected and disconnected by name.
    QObject* document = memory->MAPI_qself();
    ASSERT_NE(document, nullptr);
    EXPECT_NE(dynamic_cast<NS_Utilities::TDocuSaveLoad*>(document), nullptr);
    // The last argument chooses: true connects, false disconnects. destroyed() serves because
    // every QObject has it; it is not emitted in between, so only the return codes are checked.
    EXPECT_EQ(memory->MAPI_signalSlot(SIGNAL(destroyed()), &receiver, SLOT(documentSignal()), true), 0);
    EXPECT_EQ(memory->MAPI_signalSlot(SIGNAL(destroyed()), &receiver, SLOT(documentSignal()), false), 0);
}

TEST_F(Shell, PreferencesAndRecords)
{
    IPrefsQuery* prefs = memory->MAPI_prefs();
    ASSERT_NE(prefs, nullptr);
    // Kept for comparison: neither setting 566 nor saving may change 519.
    const QVariant panel = prefs->value(519);
    prefs->setValue(566, QVariant(2));
    EXPECT_EQ(prefs->value(566).toInt(), 2);
    {
        // The settings object ends with this block, and its destructor writes out what is still
        // pending before the value is read again.
        QSettings out(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(TPrefsQuery::kOrganisation),
                      QString::fromLatin1(TPrefsQuery::kApplication));
        EXPECT_EQ(prefs->save(out), 0);
    }
    EXPECT_EQ(prefs->value(519), panel);

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    QDataStream out(&buffer);
    // Writer and reader fix the same stream version, so the encoding does not depend on the
    // default of the Qt in use.
    out.setVersion(QDataStream::Qt_6_4);
    TParamInfo info;
    // Four different numbers, so two fields exchanged between writer and reader would show.
    info.block = 3;
    info.index = 4;
    info.parameter = 5;
    info.value = 6;
    EXPECT_TRUE(TParamInfoWriter(info, &out).ok());
    // Both streams share one buffer and its position; without going back to the start, the reader
    // would begin at the end of the record.
    buffer.seek(0);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_6_4);
    TParamInfoReader reader(&in);
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.block(), 3);
    EXPECT_EQ(reader.index(), 4);
    EXPECT_EQ(reader.parameter(), 5);
    EXPECT_EQ(reader.value(), 6);
}

TEST_F(Shell, UtilitiesAndTheApplicationServer)
{
    // An alpha of 77 is neither opaque nor transparent, so finding it again shows that it was
    // carried over.
    const QColor red(255, 0, 0, 77);
    const QColor turned = NS_Utilities::createConversionColor(red, 120);
    EXPECT_EQ(turned.alpha(), 77);
    // rgb() leaves the alpha out, so this compares the colour alone.
    EXPECT_NE(turned.rgb(), red.rgb());
    QPixmap picture(4, 4);
    picture.fill(red);
    const QPixmap copy = NS_Utilities::createConversionPixmap(picture, 120);
    EXPECT_EQ(copy.size(), picture.size());

    QWidget window;
    // A child on the stack has to be declared after its parent, so that it is destroyed first. The
    // other way round, the parent would delete an object that was never allocated with new. The
    // two edits below depend on this as well.
    QLineEdit child(&window);
    NS_Utilities::adjustFont(&window);
    EXPECT_EQ(child.font(), window.font());
    window.show();
    // The title is set through the native window id and then read back from the widget.
    EXPECT_TRUE(NS_Utilities::setWindowTitle(window.winId(), QStringLiteral("Shell")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Shell"));

    Seam seam;
    NS_Utilities::setDialogSeam(&seam);
    NS_Utilities::warningMessage(nullptr, QStringLiteral("T"), QStringLiteral("text"));
    // The seam is a local object, so it has to be unset before the test leaves its scope.
    NS_Utilities::setDialogSeam(nullptr);
    EXPECT_EQ(seam.warnings, QStringList{QStringLiteral("Ttext")});

    EXPECT_FALSE(NS_Utilities::isLanguageJp());
    EXPECT_TRUE(NS_Utilities::mainThreadRunning());
    // Starts as true, so only an answer from the worker can make it false. The join makes the
    // plain bool readable here without a race.
    bool onWorker = true;
    std::thread([&onWorker] { onWorker = NS_Utilities::mainThreadRunning(); }).join();
    EXPECT_FALSE(onWorker);

    NS_Utilities::CNumEdit number(&window);
    QSignalSpy numberAborted(&number, &NS_Utilities::CInPlaceEdit::aborted);
    number.doEdit(QStringLiteral("12"), QStringLiteral("%d"));
    number.abortInput();
    EXPECT_EQ(numberAborted.size(), 1);
    NS_Utilities::CStrEdit text(&window);
    QSignalSpy textAborted(&text, &NS_Utilities::CInPlaceEdit::aborted);
    // An aborted input must report the abort and propose no string.
    QSignalSpy proposed(&text, &NS_Utilities::CStrEdit::stringProposed);
    text.doEdit(QStringLiteral("ab"), QRegularExpression(QStringLiteral("[a-z]*")));
    text.abortInput();
    EXPECT_EQ(textAborted.size(), 1);
    EXPECT_TRUE(proposed.isEmpty());

    auto style = std::make_unique<CMenuStyle>();
    style->hue = 90;
    EXPECT_EQ(style->hue, 90);

    // The eight single bytes make up the last two groups of the text: 8D 8D is the fourth, 8D FF
    // C9 E2 C2 2B the fifth.
    EXPECT_EQ(J_GUID(0x95304B36, 0x33F5, 0x4803, 0x8D, 0x8D, 0x8D, 0xFF, 0xC9, 0xE2, 0xC2, 0x2B),
              QUuid(QStringLiteral("{95304B36-33F5-4803-8D8D-8DFFC9E2C22B}")));

    // A worker's call runs on the GUI thread with its target.
    QObject target;
    std::atomic<QThread*> ranOn{nullptr};
    std::atomic<QObject*> got{nullptr};
    std::thread([&] {
        // postEvent() may be called from any thread and takes over the event, so nothing deletes
        // it here. The worker does not wait for the call: the GUI thread is blocked in join() and
        // runs it only later, in the event loop of the wait below.
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(&target, [&](QObject* t) {
                                        // Stored before the thread, because the wait looks at
                                        // ranOn; once that is set, the target is known too.
                                        got = t;
                                        ranOn = QThread::currentThread();
                                    }));
    }).join();
    QTRY_VERIFY(ranOn.load() != nullptr);
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(got.load(), &target);
}

#include "ShellInterfaceTest.moc"
