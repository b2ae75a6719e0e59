#pragma once

// A real parameter memory for tests of widgets, watchers and pages, before
// the editor core exists: named parameters with ranges and defaults, stored
// values, observers told on every change, named-address parsing and the
// widget-tree binding with the core's meaning.

#include "platform/memapi/StdIMemAPI.h"
#include "platform/memapi/TMemProxy.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>

struct TestParameter {
    // "kTable/kParam": the named address without its channel code.
    QString name;
    std::int16_t block = 0;
    std::int16_t param = 0;
    // Channels 0 .. channels-1 (a part block has 16).
    std::int16_t channels = 1;
    int min = 0;
    int max = 127;
    int defaultValue = 0;
    std::optional<int> alternativeDefault;
    // Texts of the values min, min+1, ...; decimal where missing.
    QStringList valueNames;
    // Blocks of one table are identical elements for paste.
    QString table;
};

class TestIMemAPI : public StdIMemAPI {
public:
    struct Write {
        std::int16_t block;
        std::int16_t param;
        std::int16_t channel;
        int value;
        bool operator==(const Write&) const = default;
    };

    TestIMemAPI();
    ~TestIMemAPI() override;

    // Values start at the default.
    void addParameter(const TestParameter& parameter);

    // Every stored change, in order; unchanged writes are not logged.
    QList<Write> writes() const;
    void clearWrites();

    // The core's binding: re-parses the proxy's named address, picks the
    // variant for the channel and binds it (0 / E_FAIL).
    std::int32_t rebindProxy(TMemProxy* proxy, std::int16_t blockOffset, std::int16_t paramOffset,
                             std::int16_t channel);
    // Re-binds every proxy under root, children first, each with its
    // silent counter raised; nothing while closing down. 0.
    std::int32_t bindWidgetTree(QObject* root, int channel, int blockOffset, int paramOffset);

    std::int16_t MAPI_getNumChannels(std::int16_t block, std::int32_t* err) const override;
    int MAPI_getIndParamDefault(std::int16_t block, std::int16_t param, std::int16_t channel, bool alternative,
                                std::int32_t* err) const override;
    int MAPI_getIndParamMin(std::int16_t block, std::int16_t param, std::int16_t channel,
                            std::int32_t* err) const override;
    int MAPI_getIndParamMax(std::int16_t block, std::int16_t param, std::int16_t channel,
                            std::int32_t* err) const override;
    int MAPI_getIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, bool forDisplay = false,
                         std::int32_t* err = nullptr) const override;
    std::int32_t MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                  std::uint32_t dirtyFlags, EPostAction postAction) override;
    // "<code>kTable/kParam", code 00-0F (a fixed channel), FE (the bound
    // part), FD (the first instance) or FC; without a code a one-channel
    // parameter is channel 0 and a part parameter is FE. The first key of a
    // ";" list counts.
    std::int32_t MAPI_parse(TCompleteAddress& out, const QString* namedAddress) const override;
    std::int32_t MAPI_getDisplayStringForValue(std::int16_t channel, int tableId, QString* text, QPixmap* picture,
                                               int value, int extra, std::int16_t block, std::int16_t param) override;
    bool MAPI_identicalElements(std::int16_t block, std::int16_t param, std::int16_t recordBlock,
                                std::int32_t* err) const override;

    // The memory's Qt facade (MAPI_qself).
    QObject* facade() const { return m_facade.get(); }

private:
    using Key = std::tuple<std::int16_t, std::int16_t, std::int16_t>;
    const TestParameter* find(std::int16_t block, std::int16_t param, std::int16_t channel) const;

    std::unique_ptr<QObject> m_facade;
    // Guarded by memoryMutex().
    QMap<QString, TestParameter> m_byName;
    QMap<std::pair<std::int16_t, std::int16_t>, TestParameter> m_parameters;
    QMap<Key, int> m_values;
    QList<Write> m_writes;
};
