// The reference widget in a memory made by the editor core's factory, bound
// by the core's own tree binding: the core's event filter turns a drag into
// one undo step and resets on a Ctrl-press before the widget sees it.

#include "ReferenceSlider.h"
#include "core/memory/N4VFactory.h"
#include "core/memory/N4VIMemAPI.h"
#include "modelservice/ModelServiceFactory.h"
#include "tests/support/SettingsSandbox.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// kMultiPartParam8/kVolume: a part parameter, 0..127.
constexpr std::int16_t kPartBlock = 37;

// A slider that a vertical drag moves by the distance moved up.
class DragSlider : public CReferenceSlider {
public:
    using CReferenceSlider::CReferenceSlider;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // Both are kept from the press, and each move is measured against them rather than against
        // the last move. Pressing at y 40 and moving to 35 and then 30 gives +5 and then +10 in
        // all, not +15.
        m_pressY = event->position().toPoint().y();
        m_pressValue = value();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        setValue(m_pressValue + (m_pressY - event->position().toPoint().y()));
    }

private:
    int m_pressY = 0;
    int m_pressValue = 0;
};

// The memory and its settings sandbox are made once for the suite, while page and slider are new
// for each test. Stored values therefore carry over, and a test reads what it starts from instead
// of assuming it.
class CoreBinding : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox = new SettingsSandbox;
        IUnknown* unknown = MemAPI_Factory();
        ModelServiceFactory* factory = nullptr;
        ASSERT_EQ(unknown->QueryInterface(IID_ModelServiceFactory, reinterpret_cast<void**>(&factory)), S_OK);
        // The cast gives null when the factory made some other class, and SetUp then stops each
        // test on its null check. The two Release calls below give back the factory references;
        // `memory` keeps its own until TearDownTestSuite.
        memory = dynamic_cast<N4VIMemAPI*>(factory->createModelServiceIMemAPI());
        factory->Release();
        unknown->Release();
    }
    static void TearDownTestSuite()
    {
        // The memory goes before the sandbox, in the reverse of the order in which they were made.
        if (memory != nullptr)
            memory->Release();
        memory = nullptr;
        delete sandbox;
    }

    void SetUp() override
    {
        ASSERT_NE(memory, nullptr);
        page.resize(200, 200);
        slider = new DragSlider(&page);
        slider->setNamedAddress(QStringLiteral("FEkMultiPartParam8/kVolume"));
        slider->setUndoEnable(true);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        ASSERT_EQ(memory->bindWidgetTreePart(&page, 2), 0);
        ASSERT_TRUE(slider->isAddressBound());
        // Empties the history the shared memory may still hold, so that a drag's step is the one
        // thing there to undo.
        memory->MAPI_clearUndoRedo();
    }

    int stored() const { return memory->MAPI_getIndParam(kPartBlock, slider->param, 2); }

    static inline SettingsSandbox* sandbox = nullptr;
    static inline N4VIMemAPI* memory = nullptr;
    QWidget page;
    DragSlider* slider = nullptr;
};

TEST_F(CoreBinding, ADragWritesThePartsParameterAsOneUndoStep)
{
    EXPECT_EQ(slider->block, kPartBlock);
    EXPECT_EQ(slider->channel, 2);
    const int before = stored();
    EXPECT_EQ(slider->value(), before) << "shown at binding";
    const int writes = slider->writes;

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseMove(slider, QPoint(30, 35));
    QTest::mouseMove(slider, QPoint(30, 30));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(stored(), before + 10);
    EXPECT_EQ(slider->writes, writes + 2) << "each move is one user change";

    // One undo takes back both moves, the +5 and the next +5; the second attempt further down must
    // report that nothing is left.
    ASSERT_EQ(memory->MAPI_undoRedo(true), 0);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(slider->value(), before) << "the undo shows the old value";
    EXPECT_EQ(slider->writes, writes + 2) << "and is not written back";
    EXPECT_NE(memory->MAPI_undoRedo(true), 0) << "exactly one step";
}

TEST_F(CoreBinding, ACtrlPressResetsWithoutReachingTheWidget)
{
    slider->setValue(slider->value() + 7);
    const int def = memory->MAPI_getIndParamDefault(kPartBlock, slider->param, 2, false, nullptr);
    // The reset would prove nothing if the value already stood at its default.
    ASSERT_NE(stored(), def);
    QTest::mousePress(slider, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 40));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 40));
    EXPECT_EQ(slider->presses, 0);
    EXPECT_EQ(stored(), def);
    EXPECT_EQ(slider->value(), def);
}

} // namespace
