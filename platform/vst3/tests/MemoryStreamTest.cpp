/*
 * Pins down the stream's position rules: reads and writes advance it, seeks may pass the end, and
 * refused calls leave it alone. The last test reaches one object through two interfaces and checks
 * the reference count.
 */
#include "platform/vst3/MemoryStream.h"

#include <gtest/gtest.h>

using namespace vst3;

namespace {

// GoogleTest builds a new fixture for every test, so each starts with an empty stream; the
// destructor also checks that the test left no reference behind.
struct StreamFixture : ::testing::Test {
    MemoryStream* stream = new MemoryStream;
    ~StreamFixture() override { EXPECT_EQ(stream->release(), 0u); }
};

TEST_F(StreamFixture, WritesThenReadsBack)
{
    char data[] = "abcdef";
    int32 written = 0;
    ASSERT_EQ(stream->write(data, 6, &written), kResultOk);
    EXPECT_EQ(written, 6);
    int64 pos = -1;
    ASSERT_EQ(stream->seek(2, IBStream::kIBSeekSet, &pos), kResultOk);
    EXPECT_EQ(pos, 2);
    // One zero more than is read, which terminates the text for the comparison.
    char out[4] = {};
    int32 read = 0;
    ASSERT_EQ(stream->read(out, 3, &read), kResultOk);
    EXPECT_EQ(read, 3);
    EXPECT_STREQ(out, "cde");
    ASSERT_EQ(stream->tell(&pos), kResultOk);
    EXPECT_EQ(pos, 5);
}

TEST_F(StreamFixture, ReadingPastTheEndDeliversWhatIsThere)
{
    char data[] = "xyz";
    stream->write(data, 3, nullptr);
    // Two before the end of 3 is position 1, leaving "yz" to read.
    stream->seek(-2, IBStream::kIBSeekEnd, nullptr);
    char out[8] = {};
    int32 read = -1;
    EXPECT_EQ(stream->read(out, 8, &read), kResultOk);
    EXPECT_EQ(read, 2);
    // At the end a read still succeeds, so a caller must look at the count and not at the result.
    EXPECT_EQ(stream->read(out, 8, &read), kResultOk);
    EXPECT_EQ(read, 0);
}

TEST_F(StreamFixture, WritingBeyondTheEndFillsWithZeros)
{
    char data[] = "Q";
    stream->seek(3, IBStream::kIBSeekSet, nullptr);
    // Bytes 0 to 2 were never written and become zeros; the size is 3 + 1 = 4.
    stream->write(data, 1, nullptr);
    int64 size = 0;
    stream->getStreamSize(size);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(stream->bytes(), (std::vector<char>{0, 0, 0, 'Q'}));
}

TEST_F(StreamFixture, BadArgumentsAreRefusedAndKeepThePosition)
{
    char data[4] = {};
    stream->write(data, 4, nullptr);
    int64 pos = 0;
    // The position is 4 after the write, and 4 - 5 would be negative.
    EXPECT_EQ(stream->seek(-5, IBStream::kIBSeekCur, nullptr), kInvalidArgument);
    EXPECT_EQ(stream->seek(0, 7, nullptr), kInvalidArgument);
    EXPECT_EQ(stream->read(nullptr, 1, nullptr), kInvalidArgument);
    EXPECT_EQ(stream->read(data, -1, nullptr), kInvalidArgument);
    EXPECT_EQ(stream->write(nullptr, 1, nullptr), kInvalidArgument);
    EXPECT_EQ(stream->tell(nullptr), kInvalidArgument);
    EXPECT_EQ(stream->setStreamSize(-1), kInvalidArgument);
    stream->tell(&pos);
    EXPECT_EQ(pos, 4);
}

TEST(MemoryStream, StartsFromACopyAndAnswersBothFaces)
{
    const char data[] = {1, 2, 3};
    auto* stream = new MemoryStream(data, 3);
    Ref<ISizeableStream> sizeable = Ref<ISizeableStream>::query(static_cast<IBStream*>(stream));
    ASSERT_TRUE(sizeable);
    int64 size = 0;
    sizeable->getStreamSize(size);
    EXPECT_EQ(size, 3);
    sizeable->setStreamSize(1);
    EXPECT_EQ(stream->bytes(), std::vector<char>{1});
    // Assigning an empty Ref releases the reference that query added, so the release below is the
    // last and returns 0.
    sizeable = {};
    EXPECT_EQ(static_cast<IBStream*>(stream)->release(), 0u);
}

} // namespace
