// The host's keys, wheel and focus as Qt events: the key table, the text
// and modifier rules, and when a key or a wheel turn counts as handled.

#include "bridge/KeyForwarding.h"
#include "bridge/KeyTable.h"
#include "bridge/tests/BridgeFixture.h"
#include "genericeditor/CompIMPInitialise.h"

#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <vector>

namespace {

using namespace BridgeTesting;

// A widget that records the key and wheel events it gets, accepting them
// unless told to ignore.
class Target final : public QWidget {
public:
    struct Key {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    using QWidget::QWidget;
    bool ignore = false;
    std::vector<Key> keys;
    std::vector<QPoint> wheels;

protected:
    void keyPressEvent(QKeyEvent* event) override { record(event); }
    void keyReleaseEvent(QKeyEvent* event) override { record(event); }
    void wheelEvent(QWheelEvent* event) override
    {
        wheels.push_back(event->angleDelta());
        event->setAccepted(!ignore);
    }

private:
    void record(QKeyEvent* event)
    {
        keys.push_back({event->type(), event->key(), event->modifiers(), event->text()});
        event->setAccepted(!ignore);
    }
};

TEST(KeyTable, EveryRowMapsAsListed)
{
    struct Row {
        int code;
        int qtKey;
        char16_t character;
    };
    std::vector<Row> expected = {
        {1, Qt::Key_Backspace, 0}, {2, Qt::Key_Tab, 0},      {3, Qt::Key_Clear, 0},   {4, Qt::Key_Return, 0},
        {5, Qt::Key_Pause, 0},     {6, Qt::Key_Escape, 0},   {7, Qt::Key_Space, 0},   {8, Qt::Key_unknown, 0},
        {9, Qt::Key_End, 0},       {10, Qt::Key_Home, 0},    {11, Qt::Key_Left, 0},   {12, Qt::Key_Up, 0},
        {13, Qt::Key_Right, 0},    {14, Qt::Key_Down, 0},    {15, Qt::Key_PageUp, 0}, {16, Qt::Key_PageDown, 0},
        {17, Qt::Key_Select, 0},   {18, Qt::Key_Printer, 0}, {19, Qt::Key_Enter, 0},  {20, Qt::Key_Print, 0},
        {21, Qt::Key_Insert, 0},   {22, Qt::Key_Delete, 0},  {23, Qt::Key_Help, 0}};
    for (int digit = 0; digit <= 9; ++digit)
        expected.push_back({24 + digit, Qt::Key_0 + digit, static_cast<char16_t>(u'0' + digit)});
    const char16_t signs[] = {u'*', u'+', u',', u'-', u'.', u'/'};
    const int signKeys[] = {Qt::Key_Asterisk, Qt::Key_Plus,   Qt::Key_Comma,
                            Qt::Key_Minus,    Qt::Key_Period, Qt::Key_Slash};
    for (int k = 0; k < 6; ++k)
        expected.push_back({34 + k, signKeys[k], signs[k]});
    for (int k = 0; k < 12; ++k)
        expected.push_back({40 + k, Qt::Key_F1 + k, 0});
    const int more[] = {Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Shift,
                        Qt::Key_Control, Qt::Key_Alt,        Qt::Key_Equal};
    for (int k = 0; k < 6; ++k)
        expected.push_back({52 + k, more[k], 0});
    for (int code = 58; code <= 64; ++code)
        expected.push_back({code, Qt::Key_unknown, 0});
    for (int k = 0; k < 7; ++k)
        expected.push_back({65 + k, Qt::Key_F13 + k, 0});
    ASSERT_EQ(expected.size(), VstKeys::kKeyTable.size());
    for (const Row& row : expected) {
        const VstKeys::KeyRow* listed = VstKeys::rowOf(row.code);
        ASSERT_NE(listed, nullptr) << row.code;
        EXPECT_EQ(listed->qtKey, row.qtKey) << row.code;
        EXPECT_EQ(listed->character, row.character) << row.code;
    }
}

TEST(KeyRules, KeysTextsAndModifiers)
{
    using namespace VstKeys;
    struct Case {
        int code;
        char16_t key;
        int modifiers;
        int qtKey;
        char16_t text;
    };
    const Case cases[] = {
        {145, 0, 0, Qt::Key_A, u'A'},   // a letter sent as its code
        {0, u'a', 0, Qt::Key_A, u'a'},  // a character alone
        {0, u'a', 1, Qt::Key_A, u'a'},  // Shift keeps the text
        {0, u'a', 4, Qt::Key_A, 0},     // Command drops it
        {0, u'a', 2, Qt::Key_A, 0},     // Alt drops it
        {8, 0, 0, 0, 0},                // KEY_NEXT: no Qt key, no text
        {24, 0, 0, Qt::Key_0, u'0'},    // a digit types itself
        {7, 0, 0, Qt::Key_Space, u' '}, // the space's blank
        {11, 0, 0, Qt::Key_Left, 0},
        {0, 0x141, 0, Qt::Key_A, u'A'}, // only the low byte counts
        {-3, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
        {72, 0, 0, 0, 0},
        {127, 0, 0, 0, 0},
        {200, 0, 0, 120, u'x'},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(qtKeyOf(each.code, each.key), each.qtKey) << each.code;
        EXPECT_EQ(textOf(each.modifiers, each.code, each.key), each.text) << each.code;
    }
    EXPECT_EQ(modifiersOf(1 | 8, Qt::Key_A, true), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(modifiersOf(4, Qt::Key_A, true), Qt::ControlModifier);
    EXPECT_EQ(modifiersOf(2, Qt::Key_A, true), Qt::AltModifier);
    // A modifier key's own press leaves it out; its release carries it.
    EXPECT_EQ(modifiersOf(1, Qt::Key_Shift, true), Qt::NoModifier);
    EXPECT_EQ(modifiersOf(0, Qt::Key_Shift, false), Qt::ShiftModifier);
    EXPECT_EQ(modifiersOf(0, Qt::Key_Meta, false), Qt::MetaModifier);
}

class Keys : public BridgeFixture {
protected:
    // A connection with its page open alone and a focused target in it.
    Target* openWithTarget()
    {
        CVSTEditorConnect& connect = make();
        EXPECT_EQ(connect.openPage(0, nullptr), 0);
        QWidget* container = connect.component()->ui()->mainWidget();
        auto* target = new Target(container);
        target->setGeometry(0, 0, 200, 100);
        target->setFocusPolicy(Qt::StrongFocus);
        target->show();
        QWidget* window = container->window();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        target->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), target);
        return target;
    }
};

TEST_F(Keys, AKeyGoesToTheFocusWidget)
{
    Target* target = openWithTarget();
    CVSTEditorConnect& connect = *connection;
    EXPECT_TRUE(connect.keyDown(0, 145, 0));
    ASSERT_EQ(target->keys.size(), 1u);
    EXPECT_EQ(target->keys[0].type, QEvent::KeyPress);
    EXPECT_EQ(target->keys[0].key, Qt::Key_A);
    EXPECT_EQ(target->keys[0].text, QStringLiteral("A"));

    // Shift alone: pressed without its modifier, released with it.
    target->keys.clear();
    EXPECT_TRUE(connect.keyDown(0, 54, 1));
    EXPECT_TRUE(connect.keyUp(0, 54, 0));
    ASSERT_EQ(target->keys.size(), 2u);
    EXPECT_EQ(target->keys[0].modifiers, Qt::NoModifier);
    EXPECT_EQ(target->keys[1].type, QEvent::KeyRelease);
    EXPECT_EQ(target->keys[1].modifiers, Qt::ShiftModifier);

    // The space is the host's, with or without modifiers.
    target->keys.clear();
    EXPECT_FALSE(connect.keyDown(u' ', 7, 0));
    EXPECT_FALSE(connect.keyDown(u' ', 7, 8));
    EXPECT_TRUE(target->keys.empty());

    // An ignored arrow still counts as handled; another ignored key not.
    target->ignore = true;
    EXPECT_TRUE(connect.keyDown(0, 11, 0));
    EXPECT_FALSE(connect.keyDown(u'q', 0, 0));
    // Codes out of the table do no harm.
    for (std::int16_t code :
         {std::int16_t(-3), std::int16_t(0), std::int16_t(72), std::int16_t(127), std::int16_t(200)})
        connect.keyDown(0, code, 0);
}

TEST_F(Keys, NoFocusAPopupOrAModalDialogTakeTheKeysAway)
{
    Target* target = openWithTarget();
    CVSTEditorConnect& connect = *connection;

    QMenu popup;
    popup.addAction(QStringLiteral("x"));
    popup.popup(QPoint(0, 0));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(connect.keyDown(u'a', 0, 0));
    EXPECT_FALSE(connect.wheel(1.0f));
    // Losing the focus closes the popup.
    connect.setFocus(false);
    EXPECT_FALSE(popup.isVisible());

    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        EXPECT_FALSE(connect.keyDown(u'a', 0, 0));
    }
    target->clearFocus();
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(connect.keyDown(u'a', 0, 0));
    EXPECT_TRUE(target->keys.empty());

    // Focus comes back to the page's main widget.
    connect.setFocus(true);
    EXPECT_EQ(QApplication::focusWidget(), connect.component()->ui()->mainWidget());
}

TEST_F(Keys, TheWheelTurnsWhatLiesUnderTheCursor)
{
    Target* target = openWithTarget();
    CVSTEditorConnect& connect = *connection;
    QCursor::setPos(target->mapToGlobal(QPoint(10, 10)));
    ASSERT_EQ(QCursor::pos(), target->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(connect.wheel(0.5f));
    EXPECT_TRUE(connect.wheel(-1.0f));
    EXPECT_EQ(target->wheels, (std::vector<QPoint>{QPoint(0, 60), QPoint(0, -120)}));
    target->ignore = true;
    EXPECT_FALSE(connect.wheel(1.0f));

    // Outside every child nothing turns.
    QCursor::setPos(target->mapToGlobal(QPoint(-5000, -5000)));
    EXPECT_FALSE(connect.wheel(1.0f));
}

TEST_F(Keys, WithoutAPageTheWheelAndFocusDoNothing)
{
    CVSTEditorConnect& connect = make();
    EXPECT_FALSE(connect.wheel(1.0f));
    connect.setFocus(true);
    connect.setFocus(false);
}

} // namespace
