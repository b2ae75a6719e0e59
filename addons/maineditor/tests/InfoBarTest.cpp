// The information panel: fixed texts, parameter info with its watchers, the
// targets of an assignable knob, messages and the popup value labels.
#include "tests/support/PageHarness.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "tests/support/TestIMemAPI.h"
#include "widgets/CFader.h"
#include "widgets/CVPopup.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

using PageTesting::PageHarness;

// A fader that answers for two parameters of one table.
class TwoAddressFader : public CFader {
public:
    explicit TwoAddressFader(QWidget* parent)
        : CFader(parent)
    {
    }
    // The test fills this in after the fader is bound. Until then it is a value-initialised
    // address that getAddressList() already hands out as its second entry.
    IMemAPI::TSingleAddress second{};
    // The bound address comes first. The list is built anew at each call, so a later change of
    // second shows the next time the list is asked for.
    QList<IMemAPI::TSingleAddress> getAddressList() const override { return {currentAddress(), second}; }
};

class InfoBar : public PageHarness {
protected:
    // A fader of part 0 bound to name, on the window.
    CFader* boundFader(const char* name, CFader* made = nullptr)
    {
        // A test may pass a fader of its own class, as the TwoAddressFader test does; without one
        // a plain CFader is made as a child of the window.
        CFader* fader = made != nullptr ? made : new CFader(window.get());
        fader->setNamedAddress(QString::fromLatin1(name));
        // The name has to be set before this call, which binds the fader to that parameter for
        // part 0.
        memory->bindWidgetTree(fader, 0, -1, -1);
        return fader;
    }
    // Sets are counted from 1, because the number goes straight into the parameter name: setSet(3,
    // 8, 3) writes 8 to kControllerSet3Source and 3 to kControllerSet3Destination.
    void setSet(int set, int source, int destination)
    {
        write(QStringLiteral("FEkVoiceCommonParam8/kControllerSet%1Source").arg(set), source, 0);
        write(QStringLiteral("FEkVoiceCommonParam8/kControllerSet%1Destination").arg(set), destination, 0);
    }
};

TEST_F(InfoBar, AFixedTextReplacesTheParameterInfoAndItsRemovalShowsTheHideMessage)
{
    ASSERT_TRUE(bringUpOffline());
    window->setInfoHideMessage(QStringLiteral("nothing here"));
    EXPECT_EQ(window->infoShown(), QStringLiteral("nothing here"));
    CFader* fader = boundFader("FEkMultiPartParam8/kVolume");
    window->showInfoParam(fader);
    // The panel's text ends in a newline, so without SkipEmptyParts the last piece would be empty
    // instead of the value line.
    const QStringList lines = window->infoShown().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last(),
              QStringLiteral("  ") + QString::number(value(QStringLiteral("FEkMultiPartParam8/kVolume"))));
    // The cast picks the fader's TMemProxy base, so that pointers of the same type are compared.
    EXPECT_EQ(window->currentInfoSource(), static_cast<TMemProxy*>(fader));

    // The value follows the memory.
    write(QStringLiteral("FEkMultiPartParam8/kVolume"), 55);
    // showInfoParam() is not called again, so the new value can only reach the text through the
    // panel's watchers.
    settle();
    EXPECT_TRUE(window->infoShown().endsWith(QStringLiteral("  55\n")));

    window->setInfoText(fader, QStringLiteral("Fixed words"));
    EXPECT_EQ(window->infoShown(), QStringLiteral("Fixed words"));
    // Removing the fixed text does not bring back the parameter info shown before it: the panel
    // goes idle and forgets its source.
    window->removeInfoText(fader);
    EXPECT_EQ(window->infoShown(), QStringLiteral("nothing here"));
    EXPECT_EQ(window->currentInfoSource(), nullptr);

    // A message stands until the info is hidden.
    window->showInfoMessage(QStringLiteral("a message"));
    EXPECT_EQ(window->infoShown(), QStringLiteral("a message"));
    window->hideInfo();
    EXPECT_EQ(window->infoShown(), QStringLiteral("nothing here"));

    // A widget going away takes its fixed text with it.
    window->setInfoText(fader, QStringLiteral("gone soon"));
    delete fader;
    EXPECT_TRUE(window->infoText(fader).isEmpty());
}

// Each refusal id of the bulk dump assistant has words of its own in the
// panel; any other id (progress, an id not known) leaves the panel alone.
TEST_F(InfoBar, EachBulkRefusalIdShowsItsOwnWordsAndNoOtherIdShowsAny)
{
    ASSERT_TRUE(bringUpOffline());
    const QString idle = QStringLiteral("nothing here");
    window->setInfoHideMessage(idle);
    // Collects the texts seen so far, so that each new one is checked against all earlier ones and
    // no two ids can share their words.
    QStringList texts;
    for (int id = 40; id <= 46; ++id) {
        window->showBulkRefusal(id);
        EXPECT_NE(window->infoShown(), idle) << id;
        EXPECT_FALSE(texts.contains(window->infoShown())) << id;
        texts << window->infoShown();
        // Back to the idle text, so that the next id is not judged by words left over from this
        // one.
        window->hideInfo();
    }
    // 39 and 47 lie just outside the range 40 to 46 and would catch a bound that is off by one.
    for (int id : {0, 1, 2, 11, 12, 13, 14, 39, 47}) {
        window->showBulkRefusal(id);
        EXPECT_EQ(window->infoShown(), idle) << id;
    }
}

TEST_F(InfoBar, ALeaveEventDeletesNoWatcherBeforeItReturns)
{
    ASSERT_TRUE(bringUpOffline());
    window->setInfoHideMessage(QStringLiteral("nothing here"));
    CFader* fader = boundFader("FEkMultiPartParam8/kVolume");
    // The window may have notifiers of its own. This list, taken before the info is shown, lets
    // the loop below keep only those that appear afterwards.
    const QList<CSimpleNotifier*> before = window->findChildren<CSimpleNotifier*>();
    window->showInfoParam(fader);
    // The panel's watchers: those showing the fader's info made.
    QList<QPointer<CSimpleNotifier>> watchers;
    for (CSimpleNotifier* watcher : window->findChildren<CSimpleNotifier*>())
        if (!before.contains(watcher))
            watchers.append(watcher);
    // With an empty list both loops over the watchers would pass without checking anything.
    ASSERT_FALSE(watchers.isEmpty());

    // Qt may be walking the window's children when the pointer leaves a
    // widget: the watchers stay until the loop deletes them.
    QEvent leave(QEvent::Leave);
    // sendEvent() calls the handler directly and no event loop runs before the checks, so a
    // watcher that is gone by then was deleted on the spot and not deferred.
    QCoreApplication::sendEvent(fader, &leave);
    window->hideInfo();
    EXPECT_EQ(window->infoShown(), QStringLiteral("nothing here"));
    // A QPointer turns null when its object is destroyed, so it can be asked about a deleted
    // watcher where a plain pointer could not.
    for (const QPointer<CSimpleNotifier>& watcher : watchers)
        EXPECT_FALSE(watcher.isNull());

    // They report nothing more, and then go.
    write(QStringLiteral("FEkMultiPartParam8/kVolume"), 57);
    // Carries out the pending deleteLater() requests by hand, as they could otherwise wait for
    // control to return to an outer event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    // 57 was written while the watchers still existed, so the unchanged text shows that a hidden
    // panel ignores their reports.
    EXPECT_EQ(window->infoShown(), QStringLiteral("nothing here"));
    for (const QPointer<CSimpleNotifier>& watcher : watchers)
        EXPECT_TRUE(watcher.isNull());
}

TEST_F(InfoBar, TwoAddressesOfOnePathNameThePathOnce)
{
    ASSERT_TRUE(bringUpOffline());
    auto* fader = new TwoAddressFader(window.get());
    boundFader("FEkMultiPartParam8/kVolume", fader);
    IMemAPI::TCompleteAddress pan;
    const QString panName = QStringLiteral("FEkMultiPartParam8/kPan");
    ASSERT_EQ(memory->MAPI_parse(pan, &panName), 0);
    fader->second = pan.variants.first();
    // kPan is parsed without a part. Channel 0 puts it in the part the fader is bound to, so the
    // two addresses differ in the parameter and not in the part.
    fader->second.channel = 0;
    window->showInfoParam(fader);
    QString path;
    memory->MAPI_getParamPath(fader->block, fader->param, fader->channel, path);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(window->infoShown().count(path), 1) << window->infoShown().toStdString();
    // Each value stands on a line that starts with two spaces, so one path is followed by two
    // values, volume and pan.
    EXPECT_EQ(window->infoShown().count(QStringLiteral("\n  ")), 2) << window->infoShown().toStdString();
}

TEST_F(InfoBar, AnAssignableKnobNamesTheControllerSetsThatTargetIt)
{
    ASSERT_TRUE(bringUpOffline());
    for (int set = 1; set <= 6; ++set)
        setSet(set, 0, 0);
    CFader* knob = boundFader("FEkMultiPartParam8/kAssignableKnob1Value");
    window->showInfoParam(knob);
    // All six sets were zeroed first, so no set from the starting memory can add a target here or
    // to the counts below.
    EXPECT_FALSE(window->infoShown().contains(QStringLiteral("Target")));

    // Three sets from knob 1 (source 7), one from knob 2 (8) and one
    // without a destination.
    setSet(1, 7, 1);
    setSet(2, 7, 2);
    setSet(3, 8, 3);
    setSet(4, 7, 4);
    // The source matches knob 1 but destination 0 means no target, so only sets 1, 2 and 4 are
    // left to be named.
    setSet(5, 7, 0);
    settle();
    const QString text = window->infoShown();
    const qsizetype at = text.indexOf(QStringLiteral("Target\n"));
    ASSERT_GE(at, 0) << text.toStdString();
    const QStringList target = text.mid(at).split(QLatin1Char('\n'));
    // The four pieces are the heading, a line with two targets, a line with the third, and the
    // empty piece after the last newline.
    ASSERT_EQ(target.size(), 4) << text.toStdString();
    // Two spaces mark each target, so counting them counts the names on the line.
    EXPECT_EQ(target[1].count(QStringLiteral("  ")), 2) << text.toStdString();
    EXPECT_EQ(target[2].count(QStringLiteral("  ")), 1) << text.toStdString();
    EXPECT_EQ(target[3], QString());

    // Another widget shows no targets.
    window->showInfoParam(boundFader("FEkMultiPartParam8/kVolume"));
    EXPECT_FALSE(window->infoShown().contains(QStringLiteral("Target")));
}

TEST_F(InfoBar, AnUndoReportStandsAndThenThePanelShowsWhatItShowed)
{
    ASSERT_TRUE(bringUpOffline());
    window->setInfoHideMessage(QStringLiteral("idle"));
    // With an empty list of changes the report is the heading alone.
    window->performUndoRedo(true, {});
    EXPECT_TRUE(window->isInfoTimerRunning());
    EXPECT_EQ(window->infoShown(), QStringLiteral("Undo\n"));
    // Nothing replaces it while it stands.
    window->showInfoParam(boundFader("FEkMultiPartParam8/kVolume"));
    EXPECT_EQ(window->infoShown(), QStringLiteral("Undo\n"));
    // Withdraws the fader's info asked for while the report stood, so the idle text is what has to
    // appear once the timer ends.
    window->hideInfo();
    // Polls for up to ten seconds and goes on as soon as the timer stops.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isInfoTimerRunning(), 10000);
    EXPECT_EQ(window->infoShown(), QStringLiteral("idle"));
}

TEST_F(InfoBar, PopupValueLabelsAreCategoryColonTypeWithThreeShortNames)
{
    // This local memory hides the harness's member of the same name; the test needs no window.
    TestIMemAPI memory;
    struct Case {
        const char* category;
        const char* label;
    };
    // "Compressor X" checks that a short name replaces a whole category and not just its
    // beginning; "Reverb" has no short name and stays as it is.
    const Case cases[] = {{"Compressor", "Comp:Type"},
                          {"Compressor X", "Compressor X:Type"},
                          {"Distortion", "Dist:Type"},
                          {"Trem&Rotary", "T&R:Type"},
                          {"Reverb", "Reverb:Type"}};
    std::int16_t block = 30;
    for (const Case& c : cases) {
        // The type's range runs from 5 to 5, a single type, so one label is expected.
        memory.addParameter({QStringLiteral("kEffect%1/kTypeIndex").arg(block), block, 3, 1, 5, 5, 5, {}, {"Type"}});
        memory.addParameter({QStringLiteral("kEffect%1/kCategoryIndex").arg(block),
                             block,
                             4,
                             1,
                             0,
                             3,
                             0,
                             {},
                             {QString::fromLatin1(c.category)}});
        CVPopup popup;
        popup.block = block;
        setPopupValueLabels(&popup, &memory, 0);
        EXPECT_EQ(popup.labels(), QString::fromLatin1(c.label)) << c.category;
        // Each case gets a block of its own, 30 to 34, so no case reads the parameters of an
        // earlier one.
        ++block;
    }
    // A range of three types gives three labels.
    memory.addParameter({QStringLiteral("kEffectWide/kTypeIndex"), 40, 3, 1, 0, 2, 0, {}, {"A", "B", "C"}});
    memory.addParameter({QStringLiteral("kEffectWide/kCategoryIndex"), 40, 4, 1, 0, 0, 0, {}, {"Delay"}});
    CVPopup wide;
    wide.block = 40;
    setPopupValueLabels(&wide, &memory, 0);
    EXPECT_EQ(wide.labels(), QStringLiteral("Delay:A;Delay:B;Delay:C"));
    // Nothing for a missing popup or memory.
    setPopupValueLabels(nullptr, &memory, 0);
    // Without a memory the popup keeps its old labels; they are not cleared.
    setPopupValueLabels(&wide, nullptr, 0);
    EXPECT_EQ(wide.labels(), QStringLiteral("Delay:A;Delay:B;Delay:C"));
}

} // namespace
