// The phaser and flanger modules: their add-on objects made by n4v_factory,
// and their windows made and attached by the generic editor component on a
// factory-made memory, bound to an effect block and turned.

#include "addons/effects/addon/KilnEditorAddOn.h"
#include "addons/effects/editors/KilnFlangerEditor.h"
#include "addons/effects/editors/KilnPhaserEditor.h"
#include "addons/effects/editors/KilnReverbEditor.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IClientServices.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QLibrary>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Factory = IGenericEditorPluginInterface* (*)();

struct ModuleRow {
    const char* module;
    const KilnLibrary* library;
    int count;
};
// The counts are written out again rather than read from the library rows, so a changed
// extensionCount shows up as a failed comparison. The first row is also used by index in the
// attach test.
const ModuleRow kModules[] = {{"vst_tirn6_tirn8_kilnPhaserStereo_addon", &KilnLibraries::kPhaserStereo, 3},
                              {"vst_tirn6_tirn8_kilnPhaserMono_addon", &KilnLibraries::kPhaserMono, 3},
                              {"vst_tirn6_tirn8_kilnFlanger_addon", &KilnLibraries::kFlanger, 3},
                              {"vst_tirn6_tirn8_kilnEq738_addon", &KilnLibraries::kEq738, 2},
                              {"vst_tirn6_tirn8_kilnReverbHall_addon", &KilnLibraries::kReverbHall, 1},
                              {"vst_tirn6_tirn8_kilnReverbRoom_addon", &KilnLibraries::kReverbRoom, 1}};

GUID toGuid(const QUuid& id)
{
    // Data4 starts zeroed and is then filled byte by byte, because the two types share no
    // conversion used here.
    GUID guid{id.data1, id.data2, id.data3, {}};
    for (int k = 0; k < 8; ++k)
        guid.Data4[k] = id.data4[k];
    return guid;
}

class EffectAddOns : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One application serves the whole process, so it is made only if none exists yet.
        // QApplication keeps references to argc and argv, which is why they are static, and the
        // environment deletes it after the last test rather than at the end of this suite.
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "effect_addon_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
            struct ApplicationEnd final : ::testing::Environment {
                void TearDown() override { delete QApplication::instance(); }
            };
            ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
        }
        QStringList names;
        for (const ModuleRow& row : kModules)
            names << QString::fromLatin1(row.module);
        // The module list is static state of the component class, so it is set before SetUp builds
        // a component, and TearDownTestSuite puts the default list back for other suites.
        CompIMPInitialise::setAddOnModules(names);
    }
    static void TearDownTestSuite() { CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules()); }

    void SetUp() override
    {
        component = std::make_unique<CompIMPInitialise>();
        ASSERT_EQ(component->createMemAPI(), 0);
        // The tests need calls of the concrete memory class, such as those for undo. The pointer
        // is borrowed from the component and is not to be used after TearDown resets it.
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override
    {
        for (QLibrary* library : libraries)
            delete library; // the modules stay loaded while the component holds them
        component.reset();
    }

    IGenericEditorPluginInterface* factoryOf(const char* module)
    {
        // The library is stored before it is resolved, so TearDown deletes it even when loading
        // fails. Deleting a QLibrary does not unload the module, so code of live add-on objects
        // stays mapped.
        auto* library = new QLibrary(CompIMPInitialise::addOnFolder() + QLatin1Char('/') + QLatin1String(module));
        libraries.push_back(library);
        const auto factory = reinterpret_cast<Factory>(library->resolve("n4v_factory"));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use gtest's
        // fatal assertions; callers check for null themselves.
        EXPECT_NE(factory, nullptr) << library->errorString().toStdString();
        return factory != nullptr ? factory() : nullptr;
    }
    QWidget* windowOf(const KilnLibrary& library, int extension)
    {
        const GUID id = toGuid(KilnLibraries::idOf(library));
        QWidget* widget = nullptr;
        // A negative result counts as failure and gives null. On success the window has no parent,
        // so the caller must delete it.
        if (component->clientServices()->createExtensionWidget(&id, extension, &widget, nullptr, false) < 0)
            return nullptr;
        return widget;
    }
    int valueAt(const QString& name) const
    {
        IMemAPI::TCompleteAddress address;
        EXPECT_EQ(memory->MAPI_parse(address, &name), 0);
        // An address that resolves to nothing reads as -1. Otherwise the first variant is used,
        // and its channel is relative to firstChannel, so the two are added before the read.
        if (address.variants.isEmpty())
            return -1;
        const IMemAPI::TSingleAddress& a = address.variants.first();
        return memory->MAPI_getIndParam(a.block, a.param, a.channel + a.firstChannel);
    }
    static void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        // The same point serves as local and global position, and sendEvent delivers at once, so
        // the effect can be read on the next line without running the event loop.
        QMouseEvent event(type, QPointF(at), QPointF(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    int undoSteps()
    {
        int steps = 0;
        // Undoes everything while counting, so the memory is left at its state before the first
        // recorded step; callers rely on that to compare old values afterwards. The limit of 64
        // stops a history that never runs out from hanging the test.
        while (memory->MAPI_canUndoRedo(true) == 0 && steps < 64) {
            memory->MAPI_undoRedo(true);
            ++steps;
        }
        return steps;
    }

    SettingsSandbox settings;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    std::vector<QLibrary*> libraries;
};

TEST_F(EffectAddOns, EachModuleDescribesItsExtensionsAlike)
{
    // Runs each module's add-on through its whole life without a window: count, descriptors,
    // refused ids, release.
    for (const ModuleRow& row : kModules) {
        SCOPED_TRACE(row.module);
        // Each call of the factory makes a new object with one reference, which this loop body
        // gives back at its end.
        IGenericEditorPluginInterface* addOn = factoryOf(row.module);
        ASSERT_NE(addOn, nullptr);
        // The null argument checks that the result code is optional; the second call checks that
        // it is written when asked for.
        EXPECT_EQ(addOn->getExtensionCount(nullptr), row.count);
        std::int32_t result = -1;
        EXPECT_EQ(addOn->getExtensionCount(&result), row.count);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(addOn->initialize(memory, nullptr), 0);
        for (std::uint32_t id = 1; id <= static_cast<std::uint32_t>(row.count); ++id) {
            ExtensionDescriptor* d = addOn->getExtensionDescriptor(id, &result);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(d->addOnId, KilnLibraries::idOf(*row.library));
            ASSERT_NE(d->caption, nullptr);
            EXPECT_EQ(*d->caption, QString::fromLatin1(row.library->caption));
            EXPECT_EQ(d->menuPath, nullptr);
            EXPECT_EQ(d->shortcut, nullptr);
            EXPECT_EQ(d->hostValueA, 100);
            EXPECT_EQ(d->hostValueB, 100);
            EXPECT_EQ(d->hostFlag, 0);
            EXPECT_EQ(d->menuGroup, 2200);
            // Freed through the add-on that made it, which also deletes the caption; the test must
            // not touch d after this.
            EXPECT_EQ(addOn->freeExtensionDescriptor(d), 0);
        }
        // The two ids just outside the range: 0, and for the EQ with its 2 extensions, 3. The
        // result is set to 0 before each call, so reading kFail proves that the call wrote it.
        for (std::uint32_t id : {0u, static_cast<std::uint32_t>(row.count) + 1}) {
            result = 0;
            EXPECT_EQ(addOn->getExtensionDescriptor(id, &result), nullptr);
            EXPECT_EQ(result, AddOns::kFail);
            result = 0;
            EXPECT_EQ(addOn->executeExtension(id, &result), nullptr);
            EXPECT_EQ(result, AddOns::kFail);
        }
        // Zero shows that no descriptor call left a reference behind; the object has deleted
        // itself by now.
        EXPECT_EQ(addOn->Release(), 0u);
    }
    // Pins the field order of the table against the written form: l is FE6DE772, w1 986C, w2 4181,
    // and the eight bytes follow as AEC5 and 9773AA39EA08.
    EXPECT_EQ(QUuid(KilnLibraries::idOf(KilnLibraries::kReverbRoom)),
              QUuid(QStringLiteral("{FE6DE772-986C-4181-AEC5-9773AA39EA08}")));
    EXPECT_EQ(KilnLibraries::kEq738.extensionCount, 2);
    EXPECT_EQ(KilnLibraries::kReverbHall.extensionCount, 1);
}

TEST_F(EffectAddOns, AWindowAttachesOnceGivesItsAddOnAndDeletesItselfWhenClosed)
{
    IGenericEditorPluginInterface* addOn = factoryOf(kModules[0].module);
    ASSERT_NE(addOn, nullptr);
    std::int32_t result = -1;
    // A QPointer, because the window will delete itself and the test must notice that without
    // holding a dangling pointer.
    QPointer<QWidget> window = addOn->executeExtension(1, &result);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    IEditorExtensions* face = addOn->queryEditorExtensions(window, &result);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(result, 0);
    // An ordinary widget has no extension face, and the effect add-ons use FailWhenNone, so null
    // comes with kFail here rather than with 0.
    QWidget plain;
    EXPECT_EQ(addOn->queryEditorExtensions(&plain, &result), nullptr);
    EXPECT_EQ(result, AddOns::kFail);

    EXPECT_EQ(face->attach(memory), 0);
    // Counts the watchers as children of the window. Attaching makes one for each of the sixteen
    // parameters, and a repeated attach to the same memory returns early, so the count stays 16
    // and does not become 32.
    const auto watchers = [&] { return window->findChildren<CSimpleNotifier*>().size(); };
    EXPECT_EQ(watchers(), 16);
    EXPECT_EQ(face->attach(memory), 0);
    EXPECT_EQ(watchers(), 16);
    // Another document is refused and changes nothing.
    CompIMPInitialise other;
    ASSERT_EQ(other.createMemAPI(), 0);
    EXPECT_EQ(face->attach(other.memAPI()), AddOns::kFail);
    EXPECT_EQ(watchers(), 16);
    // The dynamic_cast must name the exact window class: id 1 is the first kind of the phaser's
    // row, Insertion. The static casts then climb to KilnEditor to ask the base for its memory,
    // which must still be the first one.
    EXPECT_EQ(
        static_cast<KilnEditor*>(static_cast<KilnPhaserStereoEditor*>(
                                     dynamic_cast<KilnInsertionEditorIEditorExtensions<KilnPhaserStereoEditor>*>(face)))
            ->memAPI(),
        memory);

    IGenericEditorPluginInterface* owner = nullptr;
    // getAddOn hands out the pointer without adding a reference, so owner needs no Release, and
    // the final Release below can reach 0.
    EXPECT_EQ(face->getAddOn(&owner), 0);
    EXPECT_EQ(owner, addOn);
    EXPECT_EQ(face->getAddOn(nullptr), AddOns::kFail);
    QVariant state;
    EXPECT_EQ(face->saveState(&state), 0);
    EXPECT_EQ(face->restoreState(&state), 0);
    EXPECT_EQ(face->reserved(), AddOns::kNotImplemented);

    // Closing only schedules the deletion, and no event loop is running here, so the deferred
    // delete is delivered by hand before the pointer is checked. The window goes before the add-on
    // it points to.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(addOn->Release(), 0u);
}

TEST_F(EffectAddOns, TheComponentMakesWindowsBoundToTheirBlocks)
{
    ASSERT_EQ(component->VST_MPConnect(), 0);
    struct Row {
        const KilnLibrary* library;
        int extension;
        const char* prefix;
    };
    // The extension numbers cover the four block kinds. The EQ's 2 opens the AdInsertion window,
    // whereas the mono phaser's 2 opens the Chorus window, because each number indexes its own
    // row.
    const Row rows[] = {{&KilnLibraries::kPhaserStereo, 1, "FCkVoiceInsertionBlockParam16/"},
                        {&KilnLibraries::kPhaserMono, 2, "00kMultiChorusParam16/"},
                        {&KilnLibraries::kFlanger, 3, "FDkMultiInsertionBlockParam16/"},
                        {&KilnLibraries::kEq738, 1, "FCkVoiceInsertionBlockParam16/"},
                        {&KilnLibraries::kEq738, 2, "FDkMultiInsertionBlockParam16/"},
                        {&KilnLibraries::kReverbHall, 1, "00kMultiReverbParam16/"},
                        {&KilnLibraries::kReverbRoom, 1, "00kMultiReverbParam16/"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.library->caption);
        std::unique_ptr<QWidget> window(windowOf(*row.library, row.extension));
        ASSERT_NE(window, nullptr);
        auto* editor = dynamic_cast<KilnEditor*>(window.get());
        ASSERT_NE(editor, nullptr);
        // The test never calls attach itself, so a matching memory shows that the component
        // attached the window while making it.
        EXPECT_EQ(editor->memAPI(), memory);
        for (int slot = 0; slot < 16; ++slot)
            ASSERT_NE(editor->notifier(slot), nullptr) << slot;
        EXPECT_EQ(window->size(), QSize(312, 166));
    }
}

TEST_F(EffectAddOns, TheFlangerForTheChorusBlockHidesMix)
{
    ASSERT_EQ(component->VST_MPConnect(), 0);
    // Extension 2 of the flanger is the Chorus kind and 1 is Insertion; the same editor class is
    // built for both and differs only by the kind it is given. The static_cast below relies on the
    // window coming from the flanger's module.
    std::unique_ptr<QWidget> chorus(windowOf(KilnLibraries::kFlanger, 2));
    ASSERT_NE(chorus, nullptr);
    auto* editor = static_cast<JKILN_FlangerEditor*>(dynamic_cast<KilnEditor*>(chorus.get())->guiEditor());
    EXPECT_FALSE(editor->mixKnob()->isVisible());
    std::unique_ptr<QWidget> insertion(windowOf(KilnLibraries::kFlanger, 1));
    ASSERT_NE(insertion, nullptr);
    editor = static_cast<JKILN_FlangerEditor*>(dynamic_cast<KilnEditor*>(insertion.get())->guiEditor());
    EXPECT_TRUE(editor->mixKnob()->isVisible());
}

TEST_F(EffectAddOns, TurningSpeedWritesTheFirstParameterOfTheBlockInOneUndoStep)
{
    ASSERT_EQ(component->VST_MPConnect(), 0);
    std::unique_ptr<QWidget> window(windowOf(KilnLibraries::kPhaserStereo, 2));
    ASSERT_NE(window, nullptr);
    // The pending reports must be handled before the undo history is cleared, so that the count at
    // the end covers the drag alone.
    QCoreApplication::processEvents(); // the watchers' first reports
    memory->MAPI_clearUndoRedo();
    const QString speed = QStringLiteral("00kMultiChorusParam16/kParameter1");
    const int before = valueAt(speed);
    // The points lie 9 pixels left of, above and right of (81, 45), so the drag runs half a circle
    // over the top. Whether a knob follows the angle or the distance, the value has to differ
    // between the stops that are compared.
    mouse(window.get(), QEvent::MouseButtonPress, {72, 45}, Qt::LeftButton);
    const int pressed = valueAt(speed);
    mouse(window.get(), QEvent::MouseMove, {81, 36}, Qt::LeftButton);
    const int moved = valueAt(speed);
    mouse(window.get(), QEvent::MouseMove, {90, 45}, Qt::LeftButton);
    mouse(window.get(), QEvent::MouseButtonRelease, {90, 45}, Qt::NoButton);
    const int after = valueAt(speed);
    EXPECT_NE(pressed, moved);
    EXPECT_NE(moved, after);
    // Press, two moves and release must make a single step. Counting it also undoes it, which is
    // why the value is expected back at before on the next line.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(valueAt(speed), before);
}

TEST_F(EffectAddOns, AReverbSliderWritesItsParameterAndGraphSelectNothing)
{
    ASSERT_EQ(component->VST_MPConnect(), 0);
    std::unique_ptr<QWidget> window(windowOf(KilnLibraries::kReverbHall, 1));
    ASSERT_NE(window, nullptr);
    auto* editor = dynamic_cast<KilnEditor*>(window.get());
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    memory->MAPI_clearUndoRedo();
    // Holds kParameter1 to kParameter16 at indices 0 to 15, so kParameter9 is before[8].
    std::vector<int> before;
    for (int n = 1; n <= 16; ++n)
        before.push_back(valueAt(QStringLiteral("00kMultiReverbParam16/kParameter%1").arg(n)));

    // Graph Select changes only the editor.
    editor->guiEditor()->valueChanged(9, 1.0f);
    // All sixteen are compared, since a wrongly mapped control could write to a parameter other
    // than its own.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(valueAt(QStringLiteral("00kMultiReverbParam16/kParameter%1").arg(n)), before[n - 1]) << n;
    EXPECT_EQ(undoSteps(), 0);

    // Decay, J parameter 8, is kParameter9.
    const QString decay = QStringLiteral("00kMultiReverbParam16/kParameter9");
    // A horizontal drag from x = 240 to x = 280 at constant height, sent as one press, two moves
    // and a release so that it must again count as one undo step.
    mouse(window.get(), QEvent::MouseButtonPress, {240, 146}, Qt::LeftButton);
    mouse(window.get(), QEvent::MouseMove, {260, 146}, Qt::LeftButton);
    mouse(window.get(), QEvent::MouseMove, {280, 146}, Qt::LeftButton);
    mouse(window.get(), QEvent::MouseButtonRelease, {280, 146}, Qt::NoButton);
    EXPECT_NE(valueAt(decay), before[8]);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(valueAt(decay), before[8]);
}

} // namespace
