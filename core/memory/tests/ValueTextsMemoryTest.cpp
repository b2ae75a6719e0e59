/*
 * Asks a memory object for the display text of parameter values and checks the answer against
 * fixed texts, or against what the base class gives for the same arguments. The fixture ties a
 * memory to a parameter engine through a bridge; set() writes the parameters a text depends on,
 * show() calls the memory's own version and base() the inherited one. The last test builds its own
 * memory with the real models installed and compares effect categories with those the model sets
 * itself.
 */
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/Vocabulary.h"
#include "core/names/ParameterRegistration.h"
#include "eventports/EventPortManager.h"
#include "modelservice/ModelServiceAssistant.h"
#include "parammodel/CoreModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "tests/support/BareMemory.h"
#include "tests/support/CapturingSendBridge.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/RealModels.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// The parameter engine with the editor core's model sizes.
struct Engine {
    // The mask takes the bits of ConBehave_DisableSameAddressArea out of ConBehave_UseNothing and
    // leaves its other bits as they are.
    static constexpr std::uint32_t DirectCarrierOnly =
        EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;
    static constexpr CMA::CoreModelSpec Spec{
        {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
    };
    // The assistant is given the addresses of the manager and the bridge, so both are declared
    // before it: they are constructed earlier and destroyed later.
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    CMA::Testing::CapturingSendBridge bridge;
    CMA::Assistant assistant{&manager, Spec, &bridge, nullptr, nullptr, nullptr, false};
};

class TestBridge final : public ModelServiceAssistant {
public:
    using ModelServiceAssistant::ModelServiceAssistant;
    void registerParameterNames() override {}
};

// A bare memory over the real models, its parameters registered.
class ValueTexts : public ::testing::Test {
public:
    // The order counts: the bridge needs the memory, and the parameter maps are registered through
    // the bridge once the memory has it. The engine is a fixture member, so it still exists when
    // TearDown releases the memory.
    void SetUp() override
    {
        memory = TirnTesting::BareMemory::make();
        bridge = new TestBridge(memory);
        memory->setAssistant(bridge);
        registerParameterMaps(bridge, &engine.assistant);
    }
    void TearDown() override { memory->Release(); }

    // A failed ASSERT returns from this function only; the calling test goes on with the parameter
    // unset.
    void set(int block, int param, int channel, int value)
    {
        ASSERT_EQ(memory->MAPI_setIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param),
                                           static_cast<std::int16_t>(channel), value, 0, IMemAPI::ePostNotify),
                  0)
            << block << " " << param << " " << channel << " = " << value;
    }
    // The text starts as "untouched", so a call that writes nothing can be told from one that
    // writes an empty text. The memory's call takes the channel first and the block and parameter
    // last, unlike the order used here.
    std::pair<std::int32_t, QString> show(int block, int param, int channel, int value)
    {
        QString text = "untouched";
        const std::int32_t result =
            memory->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel), 0, &text, nullptr, value, 0,
                                                  static_cast<std::int16_t>(block), static_cast<std::int16_t>(param));
        return {result, text};
    }
    // The qualified call skips the N4VIMemAPI override, which gives the text before any dependent
    // lookup or post-processing.
    QString base(int block, int param, int channel, int value)
    {
        QString text;
        memory->ModelServiceIMemAPI::MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel), 0, &text,
                                                                   nullptr, value, 0, static_cast<std::int16_t>(block),
                                                                   static_cast<std::int16_t>(param));
        return text;
    }

    Engine engine;
    N4VIMemAPI* memory = nullptr;
    TestBridge* bridge = nullptr;
};

} // namespace

TEST_F(ValueTexts, DependentTextsReadTheOtherParameters)
{
    const int part = 2;
    struct Case {
        const char* what;
        std::function<void(ValueTexts&)> prepare;
        int block, param, value;
        std::int32_t result;
        const char* text; // null: the base's text
    };
    // The rows share one memory, so what a prepare step writes stays in force for later rows; a
    // row that depends on a parameter sets it itself. Value 34 shows this: with parameter 2 of
    // block 48 at 0 it names a vocoder parameter, and the next row sets that to 1 and gets "reverb
    // send". Master tune counts tenths from 1024, so 1000 gives (1000 - 1024) / 10 = -2.4.
    const Case cases[] = {
        {"program number", {}, 35, 3, 0, 0, "001"},
        {"master tune centre", {}, 2, 1, 1024, 0, "+0.0"},
        {"master tune below", {}, 2, 1, 1000, 0, "-2.4"},
        {"master tune above", {}, 2, 1, 1124, 0, "+10.0"},
        {"main category", {}, 49, 1, 16, 0, "Vocoder"},
        {"main category past the table", {}, 49, 1, 18, E_FAIL, nullptr},
        {"empty sub-category of the vocoder", [](ValueTexts& t) { t.set(49, 1, 2, 16); }, 49, 2, 1, 0, ""},
        {"sub-category", [](ValueTexts& t) { t.set(49, 1, 2, 3); }, 49, 2, 2, 0, "Electric Distortion"},
        {"FootSw above 95", [](ValueTexts& t) { t.set(1, 14, 0, 96); }, 49, 40, 4, 0, "FootSw(--)"},
        {"FootSw numbered", [](ValueTexts& t) { t.set(1, 14, 0, 64); }, 49, 40, 4, 0, "FootSw(64)"},
        {"insertion B type 1", [](ValueTexts& t) { t.set(53, 3, 2, 1); }, 49, 38, 20, 0, "InsB HPF Cutoff"},
        {"insertion B type 0", [](ValueTexts& t) { t.set(53, 3, 2, 0); }, 49, 38, 20, 0, "InsB --- (prm 4)"},
        {"vocoder destination",
         [](ValueTexts& t) {
             t.set(48, 2, 2, 0);
             t.set(51, 3, 2, 1);
         },
         49, 41, 34, 0, "Voco FrmOffs"},
        {"fixed destination", [](ValueTexts& t) { t.set(48, 2, 2, 1); }, 49, 41, 34, 0, "reverb send"},
        {"LFO box destination", [](ValueTexts& t) { t.set(52, 3, 2, 17); }, 49, 66, 0, 0, "InsA Speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare)
            c.prepare(*this);
        const auto [result, text] = show(c.block, c.param, part, c.value);
        EXPECT_EQ(result, c.result);
        // A row that expects a failure is judged by its result alone.
        if (c.text != nullptr && c.result == 0) {
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        }
    }
    // Above 2,047 and for PitchBend the base answers.
    EXPECT_EQ(show(2, 1, 0, 2048).second, base(2, 1, 0, 2048));
    // Value 0 of this parameter is PitchBend, a source without a control number to put in
    // brackets.
    EXPECT_EQ(show(49, 37, part, 0).second, base(49, 37, part, 0));
}

TEST_F(ValueTexts, BaseTextsArePostProcessedByBlock)
{
    // The LFO phase is drawn in the display font.
    for (int value = 0; value < 4; ++value) {
        // The expected text is built by hand from the base's text and the character mapping, so
        // the test shows that the override applies this mapping and nothing else.
        QString expected = base(49, 55, 0, value);
        mapDisplayCharacters(expected);
        EXPECT_EQ(show(49, 55, 0, value), std::make_pair(std::int32_t{0}, expected)) << value;
    }
}

TEST_F(ValueTexts, EffectTypesAreNamedWithinTheirRange)
{
    // Insertion A's type of part 2 is an effect type parameter.
    ASSERT_NE(memory->typeNodeAt(52, 3, 2), nullptr);
    const auto [result, text] = show(52, 3, 2, 1);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(text.isEmpty());
    // The name itself is not fixed here, only that the start value was replaced by something that
    // is not empty.
    EXPECT_NE(text, "untouched");
    EXPECT_EQ(show(52, 3, 2, 10000).first, E_FAIL) << "outside the leaf's range";
    // An effect type parameter fails without a text object, whereas the program number in the next
    // test passes the null on to the base.
    EXPECT_EQ(memory->MAPI_getDisplayStringForValue(2, 0, nullptr, nullptr, 1, 0, 52, 3), E_FAIL) << "no text object";
}

TEST_F(ValueTexts, WithoutATextObjectTheBaseAnswers)
{
    // Block 35, parameter 3 has a text of its own when an object is given ("001" for value 0), so
    // this checks that the null is looked at first. Only the result codes are compared.
    EXPECT_EQ(memory->MAPI_getDisplayStringForValue(0, 0, nullptr, nullptr, 0, 0, 35, 3),
              memory->ModelServiceIMemAPI::MAPI_getDisplayStringForValue(0, 0, nullptr, nullptr, 0, 0, 35, 3));
}

// The effect type popups label each type with its category: the category
// the model itself files the type under when it is chosen.
TEST(EffectCategories, ATypeBelongsToTheCategoryTheModelFilesItUnder)
{
    // Declared ahead of the memory so that it lasts until after the Release() at the end.
    ContentTest::PortSettings ports;
    N4VIMemAPI* memory = TirnTesting::BareMemory::make();
    TirnTesting::installRealModels(memory, "effect-categories");
    auto get = [memory](std::int16_t block, std::int16_t param, std::int16_t channel) {
        return memory->MAPI_getIndParam(block, param, channel);
    };
    struct Effect {
        const char* what;
        std::int16_t block, channel;
    };
    // The type index is parameter 3 of each block, its category parameter 4.
    for (const Effect e : {Effect{"reverb", 27, 0}, Effect{"chorus", 29, 0}, Effect{"A/D insertion 1", 30, 0},
                           Effect{"master effect", 34, 0}, Effect{"insertion A of part 3", 52, 2}}) {
        SCOPED_TRACE(e.what);
        const int last = memory->MAPI_getIndParamMax(e.block, 3, e.channel, nullptr);
        ASSERT_GT(last, 0);
        std::set<int> categories;
        // The maximum is itself a valid type, so the loop includes it.
        for (int type = 0; type <= last; ++type) {
            // Writing the type makes the model set the category in parameter 4. The type is read
            // back first, because a write that did not take effect would leave the category of the
            // previous type to compare with.
            ASSERT_EQ(memory->MAPI_setIndParam(e.block, 3, e.channel, type, 0, IMemAPI::ePostNotify), 0);
            ASSERT_EQ(get(e.block, 3, e.channel), type);
            EXPECT_EQ(memory->effectCategoryOfType(e.block, 3, e.channel, type), get(e.block, 4, e.channel))
                << "type " << type;
            categories.insert(get(e.block, 4, e.channel));
        }
        // More than one category must turn up; otherwise a function that gives the same answer for
        // each type could pass.
        EXPECT_GT(categories.size(), 1u);
    }
    // Not an effect type: the category parameter itself, another
    // parameter, an unknown address.
    EXPECT_EQ(memory->effectCategoryOfType(52, 4, 2, 3), 0);
    EXPECT_EQ(memory->effectCategoryOfType(37, 2, 3, 3), 0);
    EXPECT_EQ(memory->effectCategoryOfType(500, 3, 0, 3), 0);
    memory->Release();
}
