/*
 * Feeds messages straight into the instrument, without ports, and compares three things: the bytes
 * that go out, the journal's verdict on the message, and the state left in memory. Most tests
 * build a fresh rig, set the mode silently so that no report gets into the output, and feed one
 * message at a time. Verdict and output are checked apart, because a message can be applied,
 * refused or unknown and in each case send nothing. The later tests cover events that start at the
 * instrument, the journal's order, the configuration switches and the joining of pieces.
 */
#include "tests/support/virtual_instrument/tests/Rig.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::Bytes;
using TestSupport::fromHex;
using namespace vi;
using namespace std::chrono_literals;

using ViTest::hexList;
using ViTest::Rig;

namespace {

// Wraps address and data, given as hex text, into a parameter change for device 0. The text is not
// checked, so tests can also build messages with a wrong width or an illegal data byte.
std::string change(const char* addressAndData)
{
    return std::string("F0 43 10 7F 1C 00 ") + addressAndData + " F7";
}

} // namespace

// Messages in, against the journal's verdict and the bytes out.
TEST(ViRules, AnswersAndSilencesAsTheInstrumentDoes)
{
    // The outcome is the journal's verdict on the incoming message. It is kept apart from the
    // output because many changes are applied without a word in return.
    struct Case {
        const char* what;
        std::uint8_t mode;
        std::string in;
        Outcome outcome;
        std::vector<Bytes> out;
    };
    // Kept in a variable as text, because hexList takes C strings. It decodes them at once, so the
    // temporaries used in the rows below live long enough.
    const std::string heartBeat = change("70 00 06 00");
    // The third byte carries the type: 10 is a change, 30 a request and 40 a change that asks for
    // an echo, and whatever goes out is a 10. The mode is special, since a plain change is
    // reported too, and mode 04 from the editor comes back as 03, the mode still in force. Address
    // 70 06 00 works as a second way to the mode, but the report still comes from 0A 00 01.
    // Unknown means that no parameter starts at the address, as at 37 00 11, the inner byte of 37
    // 00 10. Refused means that it exists but does not fit the current mode, voice or device.
    const Case cases[] = {
        {"heart-beat request", 3, "F0 43 30 7F 1C 00 70 00 06 F7", Outcome::Answered, hexList({heartBeat.c_str()})},
        {"second heart-beat address", 3, "F0 43 30 7F 1C 00 70 01 00 F7", Outcome::Answered,
         hexList({change("70 01 00 00").c_str()})},
        {"mode request", 3, "F0 43 30 7F 1C 00 0A 00 01 F7", Outcome::Answered,
         hexList({change("0A 00 01 03").c_str()})},
        {"mode change", 3, change("0A 00 01 00"), Outcome::Applied, hexList({change("0A 00 01 00").c_str()})},
        {"mode change request", 0, "F0 43 40 7F 1C 00 0A 00 01 02 F7", Outcome::Echoed,
         hexList({change("0A 00 01 02").c_str()})},
        {"a mode that cannot be edited", 3, change("0A 00 01 04"), Outcome::Applied,
         hexList({change("0A 00 01 03").c_str()})},
        {"mode at 70 06 00", 3, change("70 06 00 00"), Outcome::Applied, hexList({change("0A 00 01 00").c_str()})},
        {"mode request at 70 06 00", 2, "F0 43 30 7F 1C 00 70 06 00 F7", Outcome::Answered,
         hexList({change("0A 00 01 02").c_str()})},
        {"compare from the editor", 3, change("0A 00 02 00"), Outcome::Applied, {}},
        {"current part", 3, change("0D 00 00 05"), Outcome::Applied, {}},
        {"copy mix voice", 3, change("70 00 03 00"), Outcome::Applied, {}},
        {"change multi", 3, change("70 00 04 00"), Outcome::Applied, {}},
        {"change voice", 3, change("70 00 05 00"), Outcome::Applied, {}},
        {"store system without data", 3, change("70 00 07"), Outcome::Applied, {}},
        {"an ordinary edit", 3, change("36 00 1E 5A"), Outcome::Applied, {}},
        {"system request, four bytes", 3, "F0 43 30 7F 1C 00 00 00 02 F7", Outcome::Answered,
         hexList({change("00 00 02 00 00 00 00").c_str()})},
        {"a name position gets one character", 3, "F0 43 30 7F 1C 00 40 00 00 F7", Outcome::Answered,
         hexList({change("40 00 00 50").c_str()})},
        {"quick setup change request", 3, "F0 43 40 7F 1C 00 70 02 00 03 F7", Outcome::Echoed,
         hexList({change("70 02 00 03").c_str()})},
        {"arpeggio type change request", 3, "F0 43 40 7F 1C 00 38 02 3C 01 05 F7", Outcome::Echoed,
         hexList({change("38 02 3C 01 05").c_str()})},
        {"a change request that is a command", 3, "F0 43 40 7F 1C 00 70 00 04 00 F7", Outcome::Applied, {}},
        {"unknown address", 3, "F0 43 30 7F 1C 00 02 00 00 F7", Outcome::Unknown, {}},
        {"inner byte", 3, "F0 43 30 7F 1C 00 37 00 11 F7", Outcome::Unknown, {}},
        {"past a block's end", 3, change("00 00 44 00"), Outcome::Unknown, {}},
        {"the multi in voice mode", 0, "F0 43 30 7F 1C 00 36 00 1E F7", Outcome::Refused, {}},
        {"voice reverb in a multi mode", 3, change("40 01 24 10"), Outcome::Refused, {}},
        {"part EQ in a multi mode", 2, change("40 00 2E 10"), Outcome::Refused, {}},
        {"voice area in mode 4", 4, change("41 00 10 10"), Outcome::Refused, {}},
        {"drum blocks for a normal voice", 3, change("47 00 04 10"), Outcome::Refused, {}},
        {"mute in voice mode", 0, "F0 43 30 7F 1C 00 64 00 00 F7", Outcome::Refused, {}},
        {"a command has no value", 3, "F0 43 30 7F 1C 00 70 00 04 F7", Outcome::Refused, {}},
        {"wrong width, written unanswered", 3, "F0 43 40 7F 1C 00 37 00 10 05 F7", Outcome::WidthMismatch, {}},
        {"a data byte above 7F", 3, change("0A 00 01 80"), Outcome::Malformed, {}},
        {"a request with data", 3, "F0 43 30 7F 1C 00 70 00 06 00 F7", Outcome::Malformed, {}},
        {"another device", 3, "F0 43 11 7F 1C 00 0A 00 01 00 F7", Outcome::Refused, {}},
        {"part out of range", 3, change("0D 00 00 10"), Outcome::Refused, {}},
        {"identity request", 3, "F0 7E 00 06 01 F7", Outcome::Answered,
         hexList({"F0 7E 7F 06 02 43 00 41 4D 06 02 00 00 7F F7"})},
        {"identity request to all", 3, "F0 7E 7F 06 01 F7", Outcome::Refused, {}},
        {"GM on is recorded", 3, "F0 7E 7F 09 01 F7", Outcome::Applied, {}},
        {"an acknowledge from the editor", 3, "F0 43 60 02 F7", Outcome::NotHandled, {}},
        {"a note", 3, "90 3C 64", Outcome::NotHandled, {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.instrument.setModeSilently(c.mode);
        const auto out = rig.feed(c.in.c_str());
        // lastIn looks back past the outgoing entries, which the journal places after the message
        // that caused them.
        EXPECT_EQ(rig.lastIn().outcome, c.outcome)
            << c.what << ": " << toString(rig.lastIn().outcome) << " (" << rig.lastIn().note << ")";
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(ViRules, EveryMessageToTheModeGetsOneReport)
{
    Rig rig;
    // Tries change, request and change request, and both addresses of the mode. Each must bring
    // one report, whether or not the mode changes.
    for (const char* message :
         {"F0 43 10 7F 1C 00 0A 00 01 00 F7", "F0 43 30 7F 1C 00 0A 00 01 F7", "F0 43 40 7F 1C 00 0A 00 01 02 F7",
          "F0 43 10 7F 1C 00 70 06 00 03 F7", "F0 43 10 7F 1C 00 0A 00 01 01 F7"})
        EXPECT_EQ(rig.feed(message).size(), 1u) << message;
    // The messages ask for 0, a report, 2, 3 and 1 in that order. Mode 1 is not taken, so 3
    // remains, although that message is reported like the others.
    EXPECT_EQ(rig.instrument.mode(), 3);
    EXPECT_EQ(rig.instrument.count(Kind::ParameterChange, Direction::Out), 5u);

    Config engine;
    // With this numbering the byte in the message is not the number that mode() gives: 05 arrives
    // and is reported as 05, while mode() says 3. Mode 0 is 00 in both.
    engine.modeNumbering = Config::ModeNumbering::Engine;
    engine.modeReportAddress = {0x70, 0x06, 0x00};
    Rig other(engine);
    EXPECT_EQ(other.feed("F0 43 10 7F 1C 00 0A 00 01 00 F7"), hexList({"F0 43 10 7F 1C 00 70 06 00 00 F7"}));
    EXPECT_EQ(other.feed("F0 43 10 7F 1C 00 0A 00 01 05 F7"), hexList({"F0 43 10 7F 1C 00 70 06 00 05 F7"}));
    EXPECT_EQ(other.instrument.mode(), 3);
}

TEST(ViRules, PartVoiceSelectionIsEchoedAfterItsProgramByte)
{
    Rig rig;
    // A part's voice is chosen by three bytes at 37 04 01 to 03: two for the bank, then the
    // program. The bank bytes are held without an echo, and the program byte releases all three,
    // in address order.
    EXPECT_TRUE(rig.feed("F0 43 40 7F 1C 00 37 04 01 3F F7").empty());
    EXPECT_TRUE(rig.feed("F0 43 40 7F 1C 00 37 04 02 02 F7").empty());
    EXPECT_EQ(rig.feed("F0 43 40 7F 1C 00 37 04 03 05 F7"),
              hexList({"F0 43 10 7F 1C 00 37 04 01 3F F7", "F0 43 10 7F 1C 00 37 04 02 02 F7",
                       "F0 43 10 7F 1C 00 37 04 03 05 F7"}));
    // Names count from 1 and programs from 0: bank byte 02 with program 05 is Pre3 006.
    EXPECT_EQ(rig.instrument.memory().partVoice(4).name(), "Pre3 006            ");
    // A neighbouring part keeps its initial voice, so the middle address byte did select the part.
    EXPECT_EQ(rig.instrument.memory().partVoice(3).name(), "Pre1 001            ");

    // A drum bank makes the part a drum voice; the pattern bank leaves it none.
    EXPECT_TRUE(rig.feed(change("37 05 01 3F").c_str()).empty());
    EXPECT_TRUE(rig.feed(change("37 05 02 20").c_str()).empty());
    EXPECT_TRUE(rig.feed(change("37 05 03 00").c_str()).empty()); // a change, not a request: no echo
    EXPECT_EQ(rig.instrument.memory().partVoice(5).type, VoiceType::Drum);
    // Just the second bank byte and the program are sent; the first bank byte keeps the value the
    // part had.
    rig.feed(change("37 06 02 32"));
    rig.feed(change("37 06 03 00"));
    EXPECT_EQ(rig.instrument.memory().partVoice(6).type, VoiceType::None);

    // The voice of voice mode echoes on a change too.
    rig.instrument.setModeSilently(0);
    EXPECT_TRUE(rig.feed(change("65 00 00 3F").c_str()).empty());
    EXPECT_TRUE(rig.feed(change("65 00 01 28").c_str()).empty());
    // The bank bytes arrived as plain changes and the program as a change request, yet all three
    // are reported once the program is there.
    EXPECT_EQ(rig.feed("F0 43 40 7F 1C 00 65 00 02 1F F7"),
              hexList({change("65 00 00 3F").c_str(), change("65 00 01 28").c_str(), change("65 00 02 1F").c_str()}));
    // Bank 28 is the user drum bank, and program 1F is 31, so the name carries 032.
    EXPECT_EQ(rig.instrument.memory().voiceModeVoice().name(), "UsrDr 032           ");
}

TEST(ViRules, VoiceEditsLandInTheVoiceTheModeMeans)
{
    Rig rig;
    // Makes part 5 the current part. The voice addresses that follow name no part, so this decides
    // which voice they reach.
    rig.feed(change("0D 00 00 05"));
    rig.feed(change("41 02 10 22"));
    rig.feed(change("42 02 08 01 7F"));
    // A reference, not a copy, so the reads further down see the edits made after this line.
    const auto& memory = rig.instrument.memory();
    EXPECT_EQ(memory.read({0x41, 0x02, 0x10}, 1, Context::ofPart(5)), std::vector<std::uint8_t>{0x22});
    EXPECT_EQ(memory.read({0x42, 0x02, 0x08}, 2, Context::ofPart(5)), (std::vector<std::uint8_t>{0x01, 0x7F}));
    // Part 0 and voice mode began with the same voice as part 5. Their unchanged 00 shows that
    // each holds its own copy.
    EXPECT_EQ(memory.read({0x41, 0x02, 0x10}, 1, Context::ofPart(0)), std::vector<std::uint8_t>{0x00});
    EXPECT_EQ(memory.read({0x41, 0x02, 0x10}, 1, Context::voiceMode()), std::vector<std::uint8_t>{0x00});
    // Requests follow the same rule as edits: the answer comes from the current part's voice.
    EXPECT_EQ(rig.feed("F0 43 30 7F 1C 00 42 02 08 F7"), hexList({change("42 02 08 01 7F").c_str()}));

    rig.instrument.setModeSilently(0);
    // The same address as before, but in voice mode it reaches voice mode's own voice. That one
    // gets 33 while part 5 keeps its 22.
    rig.feed(change("41 02 10 33"));
    EXPECT_EQ(memory.read({0x41, 0x02, 0x10}, 1, Context::voiceMode()), std::vector<std::uint8_t>{0x33});
    EXPECT_EQ(memory.read({0x41, 0x02, 0x10}, 1, Context::ofPart(5)), std::vector<std::uint8_t>{0x22});

    // A wrong width is still written, and reported.
    rig.instrument.setModeSilently(3);
    // The parameter at 37 00 10 is two bytes wide and gets one. The journal notes the mismatch,
    // and the byte is stored at the first position all the same.
    rig.feed(change("37 00 10 05"));
    EXPECT_EQ(rig.lastIn().outcome, Outcome::WidthMismatch);
    EXPECT_EQ(rig.lastIn().note, "expected 2 data bytes, got 1");
    EXPECT_EQ(memory.read({0x37, 0x00, 0x10}, 1), std::vector<std::uint8_t>{0x05});
}

TEST(ViRules, DeviceSettingGatesWhatIsTakenAndNumbersWhatIsSent)
{
    // The setting belongs to the instrument, the nibble to the request. Whether the message is
    // taken and which number the answer bears are separate questions.
    struct Case {
        std::uint8_t setting;
        std::uint8_t nibble;
        bool taken;
        const char* answer; // to a heart-beat request, or null
        bool identity;      // answers an identity request
    };
    // Setting 3 takes nibble 3 and answers as 13. Setting 16 takes both nibbles tried, 7 and 0,
    // and answers as 10. Setting 17 takes nothing of the instrument's own kind and leaves the
    // identity request unanswered too, which setting 3 does answer.
    const Case cases[] = {
        {3, 3, true, "F0 43 13 7F 1C 00 70 00 06 00 F7", true},
        {3, 0, false, nullptr, true},
        {16, 7, true, "F0 43 10 7F 1C 00 70 00 06 00 F7", true},
        {16, 0, true, "F0 43 10 7F 1C 00 70 00 06 00 F7", true},
        {17, 0, false, nullptr, false},
    };
    for (const Case& c : cases) {
        Config config;
        config.deviceSetting = c.setting;
        Rig rig(config);
        Bytes request = fromHex("F0 43 30 7F 1C 00 70 00 06 F7");
        // The type sits in the upper half of this byte and the device in the lower: nibble 3 gives
        // 33.
        request[2] = static_cast<std::uint8_t>(0x30 | c.nibble);
        rig.instrument.fromEditor(request);
        EXPECT_EQ(rig.lastIn().outcome, c.taken ? Outcome::Answered : Outcome::Refused) << int(c.setting);
        EXPECT_EQ(rig.sent, c.answer ? hexList({c.answer}) : std::vector<Bytes>{}) << int(c.setting);
        EXPECT_EQ(rig.feed("F0 7E 00 06 01 F7").size(), c.identity ? 1u : 0u) << int(c.setting);
        EXPECT_EQ(rig.feed("F0 7F 7F 04 01 00 64 F7").size(), 0u); // universal: taken whatever the setting
        EXPECT_EQ(rig.lastIn().outcome, Outcome::Applied);
    }
}

TEST(ViRules, MasterVolumeWritesTheSystemsFirstByte)
{
    Rig rig;
    // The two data bytes are the low and the high seven bits of the volume. The high ones, 64, are
    // what is stored; the 11 leaves no trace in the byte read back.
    rig.feed("F0 7F 7F 04 01 11 64 F7");
    EXPECT_EQ(rig.instrument.memory().read({0x00, 0x00, 0x00}, 1), std::vector<std::uint8_t>{0x64});
    EXPECT_EQ(rig.feed("F0 43 30 7F 1C 00 00 00 00 F7"), hexList({change("00 00 00 64").c_str()}));
}

TEST(ViRules, RegistersAnswerPerPart)
{
    Rig rig;
    // The data are value and part, in that order: 01 07 mutes part 7.
    rig.feed(change("64 00 00 01 07"));
    const auto mutes = rig.feed("F0 43 30 7F 1C 00 64 00 00 F7");
    // The register's address names no part, so a request for it is answered once for each of the
    // 16 parts.
    ASSERT_EQ(mutes.size(), 16u);
    for (std::uint8_t part = 0; part < 16; ++part) {
        Bytes expected = fromHex(change("64 00 00 00 00").c_str());
        // In the 12-byte message the value stands at index 9 and the part at index 10, right
        // before F7.
        expected[9] = part == 7 ? 1 : 0;
        expected[10] = part;
        EXPECT_EQ(mutes[part], expected);
    }
    // A change request is echoed for its own part only.
    EXPECT_EQ(rig.feed("F0 43 40 7F 1C 00 64 00 00 00 07 F7"), hexList({change("64 00 00 00 07").c_str()}));
    rig.feed(change("70 05 00 02 03"));
    // Again the value comes first: 02 03 sets the switches of part 3 to 2.
    EXPECT_EQ(rig.instrument.assignableSwitches(3), 2);
    EXPECT_EQ(rig.feed("F0 43 30 7F 1C 00 70 05 00 F7").size(), 16u);
    rig.instrument.setModeSilently(0);
    // Voice mode has the one part, so the same request that brought 16 answers now brings one, for
    // part 0.
    EXPECT_EQ(rig.feed("F0 43 30 7F 1C 00 70 05 00 F7"), hexList({change("70 05 00 00 00").c_str()}));
    rig.feed(change("70 05 00 01 03")); // voice mode has part 0 only
    EXPECT_EQ(rig.lastIn().outcome, Outcome::Refused);

    // For favourites the address itself is the key: 28 is the bank, 1F is slot 31, and the single
    // data byte is the flag.
    rig.feed(change("71 28 1F 02"));
    EXPECT_EQ(rig.instrument.memory().favourite(0x28, 31), 2);
    EXPECT_EQ(rig.feed("F0 43 30 7F 1C 00 71 28 1F F7"), hexList({change("71 28 1F 02").c_str()}));
    // Slot 20 is 32, one past the end of a bank of 32. It counts as an unknown address and not as
    // a refused value.
    rig.feed(change("71 28 20 02"));
    EXPECT_EQ(rig.lastIn().outcome, Outcome::Unknown);
}

TEST(ViRules, StoringTheEditedVoiceNeedsABankOfItsType)
{
    Rig rig;
    rig.feed("F0 43 40 7F 1C 00 37 01 03 07 F7"); // part 1 plays Pre1 008
    // The data are part, bank and program: the voice of part 1 goes to bank 0A, slot 5. The stored
    // copy keeps the name of the voice it came from.
    rig.feed(change("70 00 00 01 0A 05"));
    EXPECT_EQ(rig.lastIn().outcome, Outcome::Applied);
    EXPECT_EQ(rig.instrument.memory().voice(0x3F, 0x0A, 5)->name(), "Pre1 008            ");
    rig.feed(change("70 00 00 01 3C 02")); // a mixing voice, in a multi mode
    EXPECT_EQ(rig.lastIn().outcome, Outcome::Applied);

    // In order: a normal voice for the drum bank, a preset bank, part 16 where 15 is the last, and
    // one data byte too many.
    const char* refused[] = {"70 00 00 01 28 05", "70 00 00 01 00 05", "70 00 00 10 0A 05", "70 00 00 01 0A 7F 00"};
    for (const char* store : refused) {
        rig.feed(change(store));
        // Asks merely that the store was not applied, since the four may fail with different
        // verdicts.
        EXPECT_NE(rig.lastIn().outcome, Outcome::Applied) << store;
    }
    rig.instrument.setModeSilently(0);
    rig.feed(change("70 00 00 00 3C 02")); // no mixing voices in voice mode
    EXPECT_EQ(rig.lastIn().outcome, Outcome::Refused);
}

TEST(ViEvents, PanelEditsGoOutOnceAndVoiceEditsNameTheirPartFirst)
{
    Rig rig;
    const std::uint8_t packed[] = {0x5A};
    // An edit at the panel changes the memory and sends the change, as both checks below require.
    ASSERT_TRUE(rig.instrument.panelEdit({0x36, 0x00, 0x1E}, packed));
    EXPECT_EQ(rig.sent, hexList({change("36 00 1E 5A").c_str()}));
    EXPECT_EQ(rig.instrument.memory().read({0x36, 0x00, 0x1E}, 1), std::vector<std::uint8_t>{0x5A});
    EXPECT_EQ(rig.instrument.count(Kind::ParameterChange, Direction::Out), 1u);

    // Needed here because feed, which clears the list by itself, is not used in this test.
    rig.sent.clear();
    rig.instrument.setCurrentPartSilently(2);
    const std::uint8_t cutoff[] = {0x40};
    ASSERT_TRUE(rig.instrument.panelEdit({0x40, 0x00, 0x19}, cutoff));
    // The address 40 00 19 does not say whose voice is meant, so the current part is announced
    // first: 0D 00 00 02, then the edit.
    EXPECT_EQ(rig.sent, hexList({change("0D 00 00 02").c_str(), change("40 00 19 40").c_str()}));
    EXPECT_EQ(rig.instrument.memory().read({0x40, 0x00, 0x19}, 1, Context::ofPart(2)), std::vector<std::uint8_t>{0x40});

    rig.sent.clear();
    rig.instrument.setModeSilently(0);
    ASSERT_TRUE(rig.instrument.panelEdit({0x40, 0x00, 0x19}, cutoff));
    // In voice mode there is one voice to edit, so no part is named.
    EXPECT_EQ(rig.sent, hexList({change("40 00 19 40").c_str()}));
    EXPECT_FALSE(rig.instrument.panelEdit({0x36, 0x00, 0x1E}, packed)); // no multi in voice mode
    EXPECT_FALSE(rig.instrument.panelEdit({0x02, 0x00, 0x00}, packed));
    // Data bytes must stay below 80, as a higher byte inside a message would be read as a status
    // byte.
    const std::uint8_t tooHigh[] = {0x80};
    EXPECT_FALSE(rig.instrument.panelEdit({0x40, 0x00, 0x19}, tooHigh));
    // The one message is still the accepted edit; the three refused ones sent nothing.
    EXPECT_EQ(rig.sent.size(), 1u);
}

TEST(ViEvents, EachEventSendsItsMessages)
{
    Rig rig;
    // The instrument can go into mode 4 by itself, although the editor's change to 04 is turned
    // down. The nine calls up to playNote send 12 messages, which are gathered in one list.
    rig.instrument.reportMode(4);
    rig.instrument.setCompare(true);
    // Sends the three selection bytes, and the final argument adds 70 00 03 with the part number
    // behind them.
    rig.instrument.selectPartVoice(3, 0x3F, 0x01, 0x09, true);
    rig.instrument.reportMixChanged();
    rig.instrument.requestOffline();
    rig.instrument.selectQuickSetup(2);
    // The argument picks the second heart-beat address, 70 01 00.
    rig.instrument.sendHeartBeat(true);
    rig.instrument.requestParameter({0x37, 0x00, 0x0E});
    rig.instrument.playNote(1, 0x3C, 0x64);
    EXPECT_EQ(rig.sent, hexList({
                            change("0A 00 01 04").c_str(),
                            change("0A 00 02 01").c_str(),
                            change("37 03 01 3F").c_str(),
                            change("37 03 02 01").c_str(),
                            change("37 03 03 09").c_str(),
                            change("70 00 03 03").c_str(),
                            change("70 00 04 00").c_str(),
                            change("70 00 0A 00").c_str(),
                            change("70 02 00 02").c_str(),
                            change("70 01 00 00").c_str(),
                            "F0 43 30 7F 1C 00 37 00 0E F7",
                            "91 3C 64",
                        }));
    // The note was sent last, so the last port noted is the one it left by.
    EXPECT_EQ(rig.ports.back(), VirtualInstrument::kNormalPort);
    EXPECT_EQ(rig.instrument.mode(), 4);
    EXPECT_TRUE(rig.instrument.compare());
    EXPECT_EQ(rig.instrument.memory().partVoice(3).name(), "Pre2 010            ");

    // With its device number off the instrument sends nothing of its own kind.
    rig.instrument.configure([](Config& config) { config.deviceSetting = 17; });
    rig.sent.clear();
    rig.instrument.sendHeartBeat();
    rig.instrument.sendUniversal(Codec::gmOn());
    // The heart beat is held back and the universal message still leaves, so the device setting
    // governs the instrument's own messages alone.
    EXPECT_EQ(rig.sent, hexList({"F0 7E 7F 09 01 F7"}));
}

TEST(ViJournal, RecordsEachMessageBeforeWhatItCaused)
{
    Rig rig;
    rig.feed("F0 43 30 7F 1C 00 64 00 00 F7");
    rig.feed("F0 43 10 7F 1C 00 99 00 00 F7");
    const auto journal = rig.instrument.journal();
    // One request and its 16 answers fill entries 0 to 16. The second message, whose address byte
    // 99 is above 7F, is entry 17 and sends nothing.
    ASSERT_EQ(journal.size(), 18u);
    EXPECT_EQ(journal[0].dir, Direction::In);
    EXPECT_EQ(journal[0].outcome, Outcome::Answered);
    EXPECT_EQ(journal[1].dir, Direction::Out);
    EXPECT_EQ(journal[17].outcome, Outcome::Malformed);
    // The malformed message is not counted as a request.
    EXPECT_EQ(rig.instrument.count(Kind::ParameterRequest), 1u);
    EXPECT_EQ(rig.instrument.count(Kind::ParameterChange, Direction::Out), 16u);
    EXPECT_EQ(rig.instrument.count(Outcome::Sent), 16u);
    // With no time to wait this can succeed only through entries already in the journal, so
    // waitFor looks back before it waits. The next call finds no match and gives up after 10 ms.
    EXPECT_TRUE(rig.instrument.waitFor([](const Entry& entry) { return entry.outcome == Outcome::Malformed; }, 0ms));
    EXPECT_FALSE(rig.instrument.waitFor([](const Entry& entry) { return entry.outcome == Outcome::Echoed; }, 10ms));
    rig.instrument.clearJournal();
    EXPECT_TRUE(rig.instrument.journal().empty());
}

// The switches for what the instrument's behaviour leaves open.
TEST(ViRules, SwitchesChangeTheOpenPoints)
{
    // The switch is a plain function pointer, which the lambdas below can become because they
    // capture nothing.
    struct Case {
        const char* what;
        void (*configure)(Config&);
        std::uint8_t mode;
        std::string in;
        Outcome outcome;
        std::vector<Bytes> out;
    };
    // Each row departs from a default shown in the tests above. The quick setup request is
    // otherwise Echoed, the first bank byte is otherwise held back until the program arrives, and
    // the multi's area is otherwise refused in voice mode. The identity template is sent as given,
    // even at six bytes.
    const Case cases[] = {
        {"no echo of change requests",
         [](Config& c) { c.echoChangeRequests = false; },
         3,
         "F0 43 40 7F 1C 00 70 02 00 03 F7",
         Outcome::Applied,
         {}},
        {"selection echoed byte by byte", [](Config& c) { c.echoSelectionAfterProgram = false; }, 3,
         "F0 43 40 7F 1C 00 37 04 01 3F F7", Outcome::Echoed, hexList({change("37 04 01 3F").c_str()})},
        {"areas not checked", [](Config& c) { c.strictAreas = false; }, 0, change("36 00 1E 5A"), Outcome::Applied, {}},
        {"heart-beat value", [](Config& c) { c.heartBeatValue = 0x2A; }, 3, "F0 43 30 7F 1C 00 70 00 06 F7",
         Outcome::Answered, hexList({change("70 00 06 2A").c_str()})},
        {"a faulty identity reply goes out as it stands",
         [](Config& c) { c.identityTemplate = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7}; }, 3, "F0 7E 00 06 01 F7",
         Outcome::Answered, hexList({"F0 7E 7F 06 02 F7"})},
    };
    for (const Case& c : cases) {
        // This constructor applies the switch before the instrument is built and sets the mode
        // afterwards.
        Rig rig(c.configure, c.mode);
        const auto out = rig.feed(c.in);
        EXPECT_EQ(rig.lastIn().outcome, c.outcome) << c.what << ": " << rig.lastIn().note;
        EXPECT_EQ(out, c.out) << c.what;
    }

    Config keep;
    keep.masterVolumeWrites = false;
    Rig rig(keep);
    rig.feed("F0 7F 7F 04 01 00 64 F7");
    // The volume message carries 64, but the byte keeps its initial 00.
    EXPECT_EQ(rig.instrument.memory().read({0x00, 0x00, 0x00}, 1), std::vector<std::uint8_t>{0x00});
}

TEST(ViChunks, PiecesAreJoinedFromF0ToF7)
{
    // Answers are counted over all the pieces of a case, not per piece. A piece that cannot be
    // joined leaves a note in the journal in place of an answer.
    struct Case {
        const char* what;
        std::vector<const char*> pieces;
        std::size_t answers;
        std::vector<std::string> dropped; // notes of the dropped pieces, in order
    };
    // A piece need not end where a message does. In the last row the second piece finishes the
    // heart-beat request and begins the mode request, which the third completes, so two answers
    // come. In the row before it, the new F0 discards four bytes and then gets its own answer.
    const Case cases[] = {
        {"one request in two pieces", {"F0 43 30 7F 1C", "00 70 00 06 F7"}, 1, {}},
        {"one piece per byte", {"F0", "43", "30", "7F", "1C", "00", "70", "00", "06", "F7"}, 1, {}},
        {"two requests in one piece", {"F0 43 30 7F 1C 00 70 00 06 F7 F0 43 30 7F 1C 00 0A 00 01 F7"}, 2, {}},
        {"a continuation with nothing begun", {"00 70 00 06 F7"}, 0, {"a continuation with no message begun"}},
        {"a message cut off by the next",
         {"F0 43 30 7F", "F0 43 30 7F 1C 00 70 00 06 F7"},
         1,
         {"cut off by the next message"}},
        {"an end and a start in one piece",
         {"F0 43 30 7F 1C 00", "70 00 06 F7 F0 43 30", "7F 1C 00 0A 00 01 F7"},
         2,
         {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        for (const char* piece : c.pieces)
            rig.instrument.fromEditorChunk(fromHex(piece));
        EXPECT_EQ(rig.sent.size(), c.answers) << c.what;
        std::vector<std::string> dropped;
        // Picks out the malformed entries, because the journal also holds the requests that were
        // answered and the answers themselves.
        for (const Entry& entry : rig.instrument.journal())
            if (entry.outcome == Outcome::Malformed)
                dropped.push_back(entry.note);
        EXPECT_EQ(dropped, c.dropped) << c.what;
    }

    // A message that never ends is dropped rather than kept growing.
    Rig rig;
    rig.instrument.fromEditorChunk(fromHex("F0 43 10 7F 1C 00 36 00 00"));
    // The filler byte is an ordinary data byte, neither F0 nor F7, so it can neither end the
    // message nor start another.
    const std::vector<std::uint8_t> filler(4096, 0x20);
    // Twenty pieces of 4096 make 81920 bytes, more than the 70000 allowed for the entry below, so
    // the limit is reached before the loop ends.
    for (int i = 0; i < 20; ++i)
        rig.instrument.fromEditorChunk(filler);
    const auto journal = rig.instrument.journal();
    ASSERT_FALSE(journal.empty());
    // The overlong message is the first entry, with what had been gathered until then; the pieces
    // after it arrive with no message begun.
    EXPECT_EQ(journal.front().note, "too long without an end");
    EXPECT_LE(journal.front().bytes.size(), 70000u);
    for (const Entry& entry : journal) // what follows continues nothing
        EXPECT_EQ(entry.outcome, Outcome::Malformed);
    // A new F0 starts afresh: the request is answered as if nothing had been dropped before it.
    rig.instrument.fromEditorChunk(fromHex("F0 43 30 7F 1C 00 70 00 06 F7"));
    EXPECT_EQ(rig.sent.size(), 1u);
}
