// The keyboard in a memory made by the editor core's factory: choosing a part
// re-binds each drum-key switch to that drum key of the part.

#include "core/memory/N4VFactory.h"
#include "core/memory/N4VIMemAPI.h"
#include "modelservice/ModelServiceFactory.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "tests/support/SettingsSandbox.h"
#include "widgets/CKeyboard.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// kVoiceElementParam8: drum key i lives in block 54 + i, one channel a part.
constexpr std::int16_t kFirstElementBlock = 54;

// Goes from the factory to a bound keyboard, then checks two things after setPart: where the
// notifiers point, and that a switch written through the keyboard lands in the chosen part alone.
TEST(KeyboardPart, SetPartRebindsEachDrumKeySwitchToThatPart)
{
    SettingsSandbox sandbox;
    IUnknown* unknown = MemAPI_Factory();
    ModelServiceFactory* factory = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_ModelServiceFactory, reinterpret_cast<void**>(&factory)), S_OK);
    auto* memory = dynamic_cast<N4VIMemAPI*>(factory->createModelServiceIMemAPI());
    // Both references are given back before the check on memory, because a failing ASSERT returns
    // from the test at once and would skip releases placed after it.
    factory->Release();
    unknown->Release();
    ASSERT_NE(memory, nullptr);
    {
        // The page lives in its own block, so it and the keyboard it owns are gone before the
        // memory they are bound to is released.
        QWidget page;
        auto* keyboard = new CKeyboard(&page);
        keyboard->setObjectName(QStringLiteral("keyboardInstrument"));
        keyboard->setGeometry(0, 0, 677, 59);
        keyboard->setNoteNumMin(21);
        keyboard->setNoteNumMax(108);
        keyboard->setNamedAddress(QStringLiteral("FCkVoiceElementParam8/kElementAssign"));
        ASSERT_EQ(memory->bindWidgetTreePart(&page, 0), 0);
        ASSERT_TRUE(keyboard->isAddressBound());

        keyboard->setPart(2);
        const QList<CSimpleNotifier*> notifiers = keyboard->elementNotifiers();
        ASSERT_EQ(notifiers.size(), 73);
        // Samples the first, second, a middle and the last of the 73 notifiers: blocks 54, 55, 94
        // and 126.
        for (int i : {0, 1, 40, 72}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(notifiers.at(i)->block, kFirstElementBlock + i);
            EXPECT_EQ(notifiers.at(i)->channel, 2);
        }
        const std::int16_t param = notifiers.at(5)->param;
        // Part 0 is read as a control next to part 2. The write below flips whatever value was
        // found, so the check doesn't depend on the initial state.
        const int before = memory->MAPI_getIndParam(kFirstElementBlock + 5, param, 2, false, nullptr);
        const int other = memory->MAPI_getIndParam(kFirstElementBlock + 5, param, 0, false, nullptr);
        keyboard->setElementOnOffStateValue(keyboard->drumKeyMin() + 5, before == 0 ? 1 : 0);
        EXPECT_EQ(memory->MAPI_getIndParam(kFirstElementBlock + 5, param, 2, false, nullptr), before == 0 ? 1 : 0);
        EXPECT_EQ(memory->MAPI_getIndParam(kFirstElementBlock + 5, param, 0, false, nullptr), other);
        EXPECT_EQ(keyboard->getElementOnOffStateValue(keyboard->drumKeyMin() + 5), before == 0 ? 1 : 0);
    }
    memory->Release();
}

} // namespace
