// A Designer form of the library's widgets, compiled by uic: the named
// address arrives in the retranslate step, the tree binding shows the
// value, and the form reads back as a table.

#include "ReferenceSlider.h"
#include "WidgetMemory.h"
#include "tests/support/FormTree.h"
#include "ui_ReferenceForm.h"
#include "widgets/CBgFrame.h"

using namespace WidgetTesting;
using TirnTesting::FormRow;

namespace {

class Form : public WidgetMemoryFixture {};

TEST_F(Form, TheFormReadsAsATableAndBindsItsWidgets)
{
    CBgFrame frame;
    Ui::ReferenceForm ui;
    ui.setupUi(&frame);
    EXPECT_EQ(TirnTesting::formRows(frame),
              (QList<FormRow>{
                  {QStringLiteral("levelSlider"), QStringLiteral("CReferenceSlider"), QStringLiteral("FEkPart/kLevel"),
                   QRect(10, 10, 60, 60)},
                  {QStringLiteral("listScroll"), QStringLiteral("CScrollBar"), QString(), QRect(170, 0, 16, 120)},
              }));
    EXPECT_TRUE(ui.levelSlider->isUndoEnable());

    write(6, 66);
    memory->clearWrites();
    memory->bindWidgetTree(&frame, 6, -1, -1);
    EXPECT_TRUE(ui.levelSlider->isAddressBound());
    EXPECT_EQ(ui.levelSlider->value(), 66);
    EXPECT_TRUE(memory->writes().isEmpty());
}

} // namespace
