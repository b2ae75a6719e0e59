#pragma once

#include "modelservice/LeafAddressIndex.h"
#include "modelservice/modelservice_export.h"
#include "platform/memapi/StdIMemAPI.h"
#include "platform/memapi/TParamInfo.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ModelServiceAssistant;
class QObject;
class TMemProxy;
class TMIDIProxyInOut;

// The parameter memory over the parameter models: the maps from named
// addresses to addresses and from addresses to model values, the inside
// values the editor keeps for itself, and the named-address parser.
//
// Every map and the parse cache are guarded by the memory's mutex
// (memoryMutex()); the registration functions take it themselves.
class MODELSERVICE_API ModelServiceIMemAPI : public StdIMemAPI {
public:
    ModelServiceIMemAPI();
    ~ModelServiceIMemAPI() override;

    // The channels registered for block: the highest channel + 1 (16 for
    // part tables, 1 for tables of channel 0); 0 with E_FAIL when none.
    std::int16_t MAPI_getNumChannels(std::int16_t block, std::int32_t* err) const override;
    // Reads the first key of a ";" list: code ("00"-"0F", "FE", "FD",
    // "FC", any case), an optional two-digit instance prefix, then
    // "kTable/kParam". One variant {block, channel code, param, 0,
    // channels}; E_FAIL and no variant for a malformed or unknown key.
    std::int32_t MAPI_parse(TCompleteAddress& out, const QString* namedAddress) const override;
    // The query's named address, parsed as MAPI_parse does.
    std::int32_t MAPI_translateSymbolicNames(TSymbolQuery* query) const override;

    // Values through the models (or the inside values): a read of an
    // index-used address is the value's position; an unknown address
    // answers 0 with E_FAIL, a string address 0 with E_FAIL.
    int MAPI_getIndParamDefault(std::int16_t block, std::int16_t param, std::int16_t channel, bool alternative,
                                std::int32_t* err) const override;
    int MAPI_getIndParamMin(std::int16_t block, std::int16_t param, std::int16_t channel,
                            std::int32_t* err) const override;
    int MAPI_getIndParamMax(std::int16_t block, std::int16_t param, std::int16_t channel,
                            std::int32_t* err) const override;
    int MAPI_getIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, bool forDisplay = false,
                         std::int32_t* err = nullptr) const override;
    // Writes through the model, so its listeners fire; a force-update
    // address is written even when unchanged. An inside value is clamped
    // into its range and stored (and told) only when it changes.
    std::int32_t MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                  std::uint32_t dirtyFlags, EPostAction postAction) override;
    int MAPI_getIndFloatParam(int tableId, float number, int) override;
    std::int32_t MAPI_getDisplayStringForValue(std::int16_t channel, int tableId, QString* text, QPixmap* picture,
                                               int value, int extra, std::int16_t block, std::int16_t param) override;
    std::int32_t MAPI_faderConvertLinearToNonLinear(int& io, std::int16_t block, std::int16_t param,
                                                    int position) override;
    std::int32_t MAPI_faderConvertNonLinearToLinear(int& io, std::int16_t block, std::int16_t param,
                                                    int value) override;
    bool MAPI_identicalElements(std::int16_t block, std::int16_t param, std::int16_t recordBlock,
                                std::int32_t* err) const override;
    std::int32_t MAPI_getIndParamEditState(std::int16_t block, std::int16_t param, std::int16_t channel, bool& flag1,
                                           bool& editable) override;
    std::int32_t MAPI_showInformation(TMemProxy* proxy) override;
    std::int32_t MAPI_hideInformation(TMemProxy* proxy) override;

    using StdIMemAPI::MAPI_hideInformation;

    // 99
    virtual std::int32_t initialize();
    virtual std::int32_t terminate();
    virtual std::int32_t MAPI_hideInformation();
    // Notifications off (false) and on again (true), counted; the
    // addresses changed meanwhile are told once on the last true.
    virtual std::int32_t MAPI_setUpdatesEnabled(bool enabled);
    virtual bool MAPI_isUpdatesEnabled();
    virtual std::int32_t MAPI_getParamName(std::int16_t block, std::int16_t param, std::int16_t channel, QString& name,
                                           bool* ok) const;
    virtual std::int32_t MAPI_getParamPath(std::int16_t block, std::int16_t param, std::int16_t channel,
                                           QString& path) const;
    virtual bool MAPI_isStringParam(std::int16_t block, std::int16_t param, std::int16_t channel) const;
    virtual std::int32_t MAPI_getStringParam(std::int16_t block, std::int16_t param, std::int16_t channel,
                                             QString& out) const;
    virtual std::int32_t MAPI_setStringParam(std::int16_t block, std::int16_t param, std::int16_t channel,
                                             const QString& text);
    virtual std::int32_t MAPI_getRawStringForValue(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                   int value, std::string* out) const;

    // Registration (the editor core fills the maps once per memory).
    // Keys are table and parameter names; a table may carry an instance
    // prefix ("03kVoiceElementParam8"). A key registered again moves to
    // the new address; an address keeps the first model value it was given.
    void addAssistantMap(QString table, QString paramName, std::int16_t block, std::int16_t param, std::int16_t channel,
                         void* node, int valueIndex);
    // The first instance of an indexed table: (table, param) -> block, param.
    void addNamedAddressMap(QString table, QString paramName, std::int16_t block, std::int16_t param);
    void addInsideValMap(QString table, QString paramName, std::int16_t block, std::int16_t param, std::int16_t channel,
                         int min, int max, int def);
    void addIndexUsed(std::int16_t block, std::int16_t param, std::int16_t channel);
    void addForceUpdate(std::int16_t block, std::int16_t param, std::int16_t channel);
    void addInsideValName(std::int16_t block, std::int16_t param, std::string (*name)(int));
    void addParamName(std::int16_t block, std::int16_t param, const QString& name);
    // Makes room for about that many bound addresses before a large
    // registration (saves the maps' growing steps).
    void reserveAddresses(qsizetype addresses);

    // Lookups (each takes the memory's mutex).
    bool isIndexUsed(std::int16_t block, std::int16_t param, std::int16_t channel) const;
    bool isForceUpdate(std::int16_t block, std::int16_t param, std::int16_t channel) const;
    bool isRegistered(std::int16_t block, std::int16_t param, std::int16_t channel) const;
    // The block's table name without instance prefix; empty when unknown.
    QString tableName(std::int16_t block) const;
    // Every address bound to a model value.
    QList<IMemAPI::TSingleBaseAddress> addressesOf(const TMemLeaf& leaf) const;
    std::string (*insideValueName(std::int16_t block, std::int16_t param) const)(int);
    QString paramDisplayName(std::int16_t block, std::int16_t param) const;

    // Inside values: the range, default and current value; false when
    // the address has none. setInsideCurrent stores without notifying.
    bool insideValue(std::int16_t block, std::int16_t param, std::int16_t channel, std::int32_t* min, std::int32_t* max,
                     std::int32_t* def, std::int32_t* cur) const;
    void setInsideCurrent(std::int16_t block, std::int16_t param, std::int16_t channel, std::int32_t value);

    // The change listeners of the models' leaves, one per leaf, kept for
    // the teardown. The link goes null when the memory is destroyed, so a
    // listener that outlives it calls nobody.
    struct ListenerLink {
        std::atomic<ModelServiceIMemAPI*> memory;
    };
    std::shared_ptr<ListenerLink> listenerLink() const { return m_link; }
    bool hasListener(void* leaf) const;
    void rememberListener(void* leaf, std::function<void()> remove);
    // Takes the leaf's listener off it (while the models exist).
    void removeListener(void* leaf);
    // What a listener calls.
    struct ListenerAccess {
        static void leafChanged(ModelServiceIMemAPI* memory, void* leaf, int index) { memory->updateLeaf(leaf, index); }
        static void typeChanged(ModelServiceIMemAPI* memory, void* leaf) { memory->updateTypeLeaf(leaf); }
    };

    // What the memory holds for the editor core.
    ModelServiceAssistant* assistant() const { return m_assistant; }
    // The memory owns the assistant from then on (terminate deletes it).
    void setAssistant(ModelServiceAssistant* assistant);
    QObject* qObject() const { return MAPI_qself(); }
    // The memory owns the facade from then on (terminate deletes it).
    void setQObject(QObject* facade) { setQSelf(facade); }
    TMIDIProxyInOut* normalProxy() const { return m_normalProxy; }
    void* normalProxyContext() const { return m_normalContext; }
    void* normalProxyOwner() const { return m_normalOwner; }
    void setNormalProxy(TMIDIProxyInOut* proxy, void* context, void* owner);

protected:
    // 110
    virtual void updateLeaf(void* leaf, int index);
    virtual void updateInside(std::int16_t block, std::int16_t param, std::int16_t channel);
    virtual void updateTypeLeaf(void* leaf);
    virtual void getParamInfo(TParamInfo& info);
    virtual void setParamInfo(const TParamInfo& info);
    virtual TMemLeaf leafFromAddress(std::int16_t block, std::int16_t param, std::int16_t channel);
    virtual IMemAPI::TSingleBaseAddress addressFromLeaf(TMemLeaf leaf) const;

    // A re-binding of a widget tree: mode 0 before the walk, 1 after it.
    void assignServerChannel(int actionMode, QObject* root, int channel);
    // Gives the proxy its named address's parse (variants; current address
    // = first variant as parsed). An empty name keeps the variants the
    // proxy has; an unknown one leaves it without, unbound.
    void assignServerInit(TMemProxy* proxy);
    // Forgets the last address looked up by leafFromAddress.
    void resetAddressCache();

private:
    struct Location {
        std::int16_t block;
        std::int16_t param;
    };
    struct InsideValue {
        std::int32_t min;
        std::int32_t max;
        std::int32_t def;
        std::int32_t cur;
    };
    static quint64 pack(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        return quint64(quint16(block)) << 32 | quint64(quint16(param)) << 16 | quint16(channel);
    }
    static quint32 pack(std::int16_t block, std::int16_t param)
    {
        return quint32(quint16(block)) << 16 | quint16(param);
    }

    // Under the memory's mutex.
    void bindAddress(const QString& key, const QString& table, std::int16_t block, std::int16_t param,
                     std::int16_t channel, void* node, int valueIndex);
    void noteBlock(const QString& table, std::int16_t block, std::int16_t channel);
    std::int32_t parseKey(const QString& text, IMemAPI::TSingleAddress& out) const;

    friend void addAssistantMap(ModelServiceIMemAPI*, const char*, const char*, int, int, int, void*, int);
    void addAssistantMapLatin1(const char* table, const char* paramName, std::int16_t block, std::int16_t param,
                               std::int16_t channel, void* node, int valueIndex);

    // The model value of an address, with its inside value when it has one.
    TMemLeaf modelLeaf(std::int16_t block, std::int16_t param, std::int16_t channel) const;
    std::int32_t writeInside(std::int16_t block, std::int16_t param, std::int16_t channel, int value);

    ModelServiceAssistant* m_assistant = nullptr;
    std::shared_ptr<ListenerLink> m_link;
    QHash<void*, std::function<void()>> m_listeners; // guarded by memoryMutex()
    QSet<quint32> m_registeredParams;                // (block, param) with any channel
    TMIDIProxyInOut* m_normalProxy = nullptr;
    void* m_normalContext = nullptr;
    void* m_normalOwner = nullptr;

    // Guarded by memoryMutex().
    QHash<QString, Location> m_keys;          // "table/param" -> block, param
    QHash<QString, Location> m_firstInstance; // unprefixed "table/param" -> instance 0
    QHash<quint64, TMemLeaf> m_leafByAddress;
    LeafAddressIndex m_addressesByLeaf;
    QHash<quint64, InsideValue> m_inside;
    QHash<quint32, std::string (*)(int)> m_insideNames;
    QHash<quint32, QString> m_paramNames;
    QSet<quint64> m_indexUsed;
    QSet<quint64> m_forceUpdate;
    QHash<std::int16_t, QString> m_blockTables;
    QHash<std::int16_t, std::int16_t> m_channels;
    mutable QHash<QString, IMemAPI::TSingleAddress> m_parseCache;
    mutable QSet<QString> m_parseFailures;
    // Keys of registrations by C strings, in slots by a hash of the two
    // names: a table is registered parameter by parameter, channel after
    // channel, so each key comes back once a channel. Empty until the
    // first such registration.
    struct NamedKey {
        std::string table;
        std::string param;
        QString tableText;
        QString key; // "table/param"; empty while the slot is unused
    };
    std::vector<NamedKey> m_namedKeys;
    // The last address leafFromAddress resolved.
    bool m_cacheValid = false;
    quint64 m_cacheAddress = 0;
    TMemLeaf m_cacheLeaf{nullptr, -1};
};

// Registration functions of the editor core's tables. Numbers arrive as
// int and must fit 16 bits: one outside is refused with one dumpError
// line, never wrapped onto another address.
MODELSERVICE_API void addAssistantMap(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int block,
                                      int param, int channel, void* node, int valueIndex);
MODELSERVICE_API void addInsideValMap(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int block,
                                      int param, int channel, int min, int max, int def);
MODELSERVICE_API void addIndexUsedMap(ModelServiceIMemAPI* mem, int block, int param, int channel);
MODELSERVICE_API void addForceUpdateMap(ModelServiceIMemAPI* mem, int block, int param, int channel);
MODELSERVICE_API void addInsideValNameMap(ModelServiceIMemAPI* mem, int block, int param, std::string (*name)(int));
MODELSERVICE_API void addParamNameMap(ModelServiceIMemAPI* mem, int block, int param, const char* name);
