/*
 * Checks the byte form of TParamInfo by writing records with TParamInfoWriter, reading them back
 * with TParamInfoReader and comparing the results. Cut and altered bytes show where the reader
 * stops, and a proxy with a set address shows how the writer fills a record from it.
 */
#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TParamInfo.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The stream version is pinned here and in readAll, so the bytes do not depend on the default of
// the Qt in use.
QByteArray records(const std::vector<TParamInfo>& infos)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    for (const TParamInfo& info : infos)
        EXPECT_TRUE(TParamInfoWriter(info, &out).ok());
    return bytes;
}

std::vector<TParamInfo> readAll(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    std::vector<TParamInfo> out;
    while (!in.atEnd()) {
        TParamInfoReader reader(&in);
        if (!reader.isValid())
            break;
        out.push_back(reader.info());
    }
    return out;
}

class PlainProxy final : public TMemProxy {
public:
    ~PlainProxy() override { unregisterEverywhere(); }
    void process(const Q_UINT8*, int, Q_UINT32) override {}
};

} // namespace

TEST(ParamInfo, RecordBytesAreFixed)
{
    // 37, 3 and 12 take two big-endian bytes each, 64 takes four, and the last byte flags an
    // absent extra: 11 bytes in all.
    EXPECT_EQ(records({{37, 3, 12, 64, {}}}).toHex(' '), QByteArray("00 25 00 03 00 0c 00 00 00 40 00"));
}

TEST(ParamInfo, EqualSnapshotsAreEqualBytesAndTextsRoundTrip)
{
    // -70000 does not fit in 16 bits, so it proves that the value keeps its full width and sign.
    const std::vector<TParamInfo> snapshot = {
        {37, 3, 12, 64, {}},
        {48, 0, 1, 0, QStringLiteral("Grand Piano \u00e9")},
        {-1, -1, -1, -70000, {}},
    };
    EXPECT_EQ(records(snapshot), records(snapshot));

    const std::vector<TParamInfo> back = readAll(records(snapshot));
    ASSERT_EQ(back.size(), snapshot.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].block, snapshot[i].block);
        EXPECT_EQ(back[i].index, snapshot[i].index);
        EXPECT_EQ(back[i].parameter, snapshot[i].parameter);
        EXPECT_EQ(back[i].value, snapshot[i].value);
        EXPECT_EQ(back[i].extra, snapshot[i].extra);
    }
}

TEST(ParamInfo, AShortOrDamagedRecordStopsTheReader)
{
    const QByteArray whole = records({{37, 3, 12, 64, {}}, {48, 0, 1, 0, QStringLiteral("Name")}});
    const qsizetype firstEnd = 11;
    // Cuts of 0 to 10 bytes give no record; from 11 bytes on the first survives and the incomplete
    // second is dropped.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const std::vector<TParamInfo> got = readAll(whole.left(size));
        EXPECT_EQ(got.size(), size >= firstEnd ? 1u : 0u) << size;
    }

    QByteArray damaged = records({{37, 3, 12, 64, {}}});
    damaged[10] = 2; // the extra flag is 0 or 1
    QDataStream in(damaged);
    TParamInfoReader reader(&in);
    EXPECT_FALSE(reader.isValid());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_NE(in.status(), QDataStream::Ok);
}

TEST(ParamInfo, AProxyRecordTakesTheEffectiveChannelAndTextsGoToExtra)
{
    PlainProxy proxy;
    // The index written for -1 is 3 + 4 = 7; passing 9 instead replaces that sum.
    proxy.setCurrentAddress({{37, 3, 12}, 4, 16});
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        TParamInfoWriter(&proxy, 64, &out, -1);
        TParamInfoWriter(&proxy, 64, &out, 9);
        TParamInfoWriter(&proxy, QStringLiteral("Init"), &out, -1);
    }
    const std::vector<TParamInfo> got = readAll(bytes);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].index, 7) << "channel + first channel";
    EXPECT_EQ(got[1].index, 9);
    EXPECT_EQ(got[2].value, 0);
    EXPECT_EQ(got[2].extra, QVariant(QStringLiteral("Init")));
}
