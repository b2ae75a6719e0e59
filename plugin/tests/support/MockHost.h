/*
 * Test doubles for a host that offers the integration kit, in two sets. The plug-in queries a
 * context for IHostKitRoot and then asks that root for further faces by interface id.
 * MockHostContext leads to an object factory that makes real objects from a supplied plug-in
 * factory, and to the unload switch. KitContext leads to the ports, mixer tree, update handler and
 * fake service of a MockKit, which the root holds by reference and which must therefore outlive
 * its use. Objects are reference counted: an owner gives back its creation reference in its
 * destructor, while tests read public fields to see what was recorded.
 */
#pragma once

// A host of our own that offers what no Linux DAW offers: identification
// (set per test) and the integration kit's root with its object factory,
// which hands out the service module's getter by its "UID" attribute, and
// the host application face that allows or refuses unloading the bridge.
// Counters say what the plug-in asked for.

#include "platform/vst3/Vst3Text.h"
#include "plugin/kit/HostKit.h"
#include "plugin/tests/PluginTestSupport.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace plugintest {

// Allows unloading unless a test sets mayUnload to false; the flag is read afresh on each
// question, so it can change in the middle of a test.
class MockKitApplication : public ComObject<tirnplugin::IHostKitApplication> {
public:
    bool mayUnload = true;
    bool mayUnloadBridge() override { return mayUnload; }
};

// Turns a text UID into an instance from services. Until a test sets services, createObject
// answers null, which plays a host without the service module.
class MockObjectFactory : public ComObject<tirnplugin::IHostKitObjectFactory> {
public:
    // The factory whose classes the host makes objects of (not owned).
    IPluginFactory* services = nullptr;
    // Counts only successful creations. Together with released it lets a test check that each
    // object made was handed back through releaseObject, not merely released directly.
    int created = 0;
    int released = 0;
    // The value of the latest request, refused ones included; a null value is stored as an empty
    // string.
    std::string lastValue;

    FUnknown* createObject(const char* attribute, const char* value) override
    {
        // Recorded before any check, so a test can see what was asked for even when the answer is
        // null.
        lastValue = value != nullptr ? value : "";
        if (services == nullptr || attribute == nullptr || std::strcmp(attribute, "UID") != 0 || value == nullptr)
            return nullptr;
        // Text that does not parse as a UID ends here, before services is called.
        const std::optional<Uid> cid = uidFromString(value);
        if (!cid)
            return nullptr;
        void* obj = nullptr;
        // Asking for FUnknown is what makes the cast from void* below valid: the pointer must be
        // cast back to the very interface that was requested. The reference obtained here passes
        // to the caller.
        if (services->createInstance(cid->data(), FUnknown::iid.data(), &obj) != kResultOk)
            return nullptr;
        ++created;
        return static_cast<FUnknown*>(obj);
    }
    void releaseObject(FUnknown* object) override
    {
        if (object != nullptr) {
            ++released;
            // Drops the reference that createObject passed on. A null object is neither counted
            // nor released.
            object->release();
        }
    }
};

class MockKitRoot : public ComObject<tirnplugin::IHostKitRoot> {
public:
    MockKitRoot()
        : factory(new MockObjectFactory())
        , application(new MockKitApplication())
    {
    }
    ~MockKitRoot() override
    {
        // Only the root's own references end here; an object the plug-in still holds from
        // getKitInterface lives on until that reference is released too.
        factory->release();
        application->release();
    }
    FUnknown* getKitInterface(const TUID iid) override
    {
        if (uidEqual(iid, tirnplugin::IHostKitObjectFactory::iid)) {
            // The caller receives a reference of its own and has to release it; the root keeps the
            // one from construction.
            factory->addRef();
            return static_cast<tirnplugin::IHostKitObjectFactory*>(factory);
        }
        if (uidEqual(iid, tirnplugin::IHostKitApplication::iid)) {
            application->addRef();
            return static_cast<tirnplugin::IHostKitApplication*>(application);
        }
        return nullptr;
    }
    // Public so that tests can set services or mayUnload and read the counters. Both pointers are
    // valid as long as the root lives.
    MockObjectFactory* factory;
    MockKitApplication* application;
};

// A host context with identification and the kit.
class MockHostContext : public TestContext {
public:
    explicit MockHostContext(Identity identity)
        : TestContext(std::move(identity))
        , root(new MockKitRoot())
    {
    }
    // Owned by the context. A test that wants to read the counters after the context is gone needs
    // a reference of its own.
    MockKitRoot* root;

protected:
    // Being protected, the destructor keeps callers from deleting the context or putting it on the
    // stack; its life ends through release().
    ~MockHostContext() override { root->release(); }
    tresult queryExtra(const TUID id, void** obj) override
    {
        if (uidEqual(id, tirnplugin::IHostKitRoot::iid)) {
            root->addRef();
            *obj = static_cast<tirnplugin::IHostKitRoot*>(root);
            return kResultOk;
        }
        // Other ids go on to TestContext, so the kit is an addition to the faces the plain context
        // offers.
        return TestContext::queryExtra(id, obj);
    }
};

// A plug-in as the service sees it: what it was handed.
class RecordingClient : public ComObject<FUnknown>, public tirnplugin::IExternalPlugin {
public:
    // These three are spelled out so that calls end in the ComObject<FUnknown> implementation and
    // its single reference count.
    tresult queryInterface(const TUID id, void** obj) override { return ComObject<FUnknown>::queryInterface(id, obj); }
    uint32 addRef() override { return ComObject<FUnknown>::addRef(); }
    uint32 release() override { return ComObject<FUnknown>::release(); }
    tresult setEditorConnection(VstIEditorConnect* c, void* m) override
    {
        // The latest call wins and no reference is taken on the connection, so it must outlive
        // whatever a test does with this pointer.
        connection = c;
        module = m;
        ++handed;
        return 0;
    }
    VstIEditorConnect* connection = nullptr;
    void* module = nullptr;
    // Counts each call, one with null arguments included, so a repeated handover shows even if the
    // pointers stay the same.
    int handed = 0;
};

} // namespace plugintest

namespace plugintest {

// FUnknown methods of a mock object that answers further faces itself.
#define PLUGINTEST_FORWARD_FUNKNOWN                                                                                    \
    tresult queryInterface(const TUID id, void** obj) override                                                         \
    {                                                                                                                  \
        return ComObject<FUnknown>::queryInterface(id, obj);                                                           \
    }                                                                                                                  \
    uint32 addRef() override                                                                                           \
    {                                                                                                                  \
        return ComObject<FUnknown>::addRef();                                                                          \
    }                                                                                                                  \
    uint32 release() override                                                                                          \
    {                                                                                                                  \
        return ComObject<FUnknown>::release();                                                                         \
    }

// A port whose identity, kind and direction are fixed by the constructor, while flags and enabled
// may be changed by the test. Flags start empty, so hasFlag denies everything until a test inserts
// names.
class MockPort : public ComObject<FUnknown>, public tirnplugin::IHostKitPort {
public:
    PLUGINTEST_FORWARD_FUNKNOWN
    MockPort(std::u16string id, std::string kind, bool input, std::u16string name, bool enabled = true)
        : id_(std::move(id))
        , kind_(std::move(kind))
        , input_(input)
        , name_(std::move(name))
        , enabled(enabled)
    {
    }
    bool getIdentifier(char16* text, int32 size) override
    {
        // A port without an identifier reports failure and leaves the buffer untouched, as does a
        // buffer with no room for the terminating zero.
        if (id_.empty() || size <= 0)
            return false;
        // The size counts characters including the terminating zero, so a longer identifier is
        // cut: with "abcdef" and size 5, n is 4 and the buffer holds "abcd" and the zero.
        const std::size_t n = std::min<std::size_t>(id_.size(), static_cast<std::size_t>(size - 1));
        std::copy(id_.begin(), id_.begin() + static_cast<std::ptrdiff_t>(n), text);
        text[n] = 0;
        return true;
    }
    bool isType(const char* kind) override { return kind != nullptr && kind_ == kind; }
    bool hasFlag(const char* flag) override { return flag != nullptr && flags.count(flag) != 0; }
    bool isInput() override { return input_; }
    // Device name and display name are the same text here. The pointer belongs to name_ and holds
    // only while the port lives and name_ is unchanged.
    const char16* getDeviceName() override { return name_.c_str(); }
    const char16* getDisplayName() override { return name_.c_str(); }
    bool isEnabled() override { return enabled; }
    void setEnabled(bool e) override { enabled = e; }

    std::set<std::string> flags;
    std::u16string id_;
    std::string kind_;
    bool input_;
    std::u16string name_;
    bool enabled;
};

// Owns its ports and lends them out: getPort and findPort return pointers without adding a
// reference, unlike the lookups of the mixer mocks further down.
class MockPortList : public ComObject<tirnplugin::IHostKitPortList> {
public:
    ~MockPortList() override
    {
        for (MockPort* p : ports)
            p->release();
    }
    // Takes over the creation reference of the port, so the caller must not release it. The same
    // pointer is returned so that a test can create, add and keep a port in one expression.
    MockPort* add(MockPort* port)
    {
        ports.push_back(port);
        return port;
    }
    int32 getPortCount() override { return static_cast<int32>(ports.size()); }
    tirnplugin::IHostKitPort* getPort(int32 i) override
    {
        // The sign is tested first because a negative index would become a huge unsigned number in
        // the cast. An index outside the list gives null.
        return i >= 0 && static_cast<std::size_t>(i) < ports.size() ? ports[static_cast<std::size_t>(i)] : nullptr;
    }
    tirnplugin::IHostKitPort* findPort(const char16* id) override
    {
        // With duplicate identifiers the first port added wins.
        for (MockPort* p : ports)
            if (id != nullptr && p->id_ == id)
                return p;
        return nullptr;
    }
    int32 assignPort(tirnplugin::IHostKitPort* port) override
    {
        // Only a port of this list is recorded, by name rather than identifier; null or a foreign
        // port leaves assigned as it was. The comparison is made on the interface pointer, since
        // that is the part of the object the caller holds.
        for (MockPort* p : ports)
            if (static_cast<tirnplugin::IHostKitPort*>(p) == port)
                assigned.push_back(utf16ToUtf8(p->name_));
        return 0;
    }
    std::vector<MockPort*> ports;
    std::vector<std::string> assigned;
};

// Keeps the ports of two channels, 0 and 1, as bare pointers without a reference; the ports must
// stay alive until the routing has been read.
class MockRoutingItem : public ComObject<tirnplugin::IHostKitRoutingItem> {
public:
    void setArrangement(int32 a) override { arrangement = a; }
    void setChannelPort(int32 channel, tirnplugin::IHostKitPort* port) override
    {
        // Any other channel is dropped without a trace, which also keeps the index inside the
        // array of two.
        if (channel == 0 || channel == 1)
            ports[channel] = port;
    }
    // Stays at -1 until setArrangement is called, so a test can tell an untouched item.
    int32 arrangement = -1;
    tirnplugin::IHostKitPort* ports[2] = {nullptr, nullptr};
};

// Writes down the routing it is given as text, copying the identifiers, so the record stays
// readable after the items and ports are gone.
class MockRouting : public ComObject<tirnplugin::IHostKitRouting> {
public:
    tresult setAudioInputRouting(int32, int32, tirnplugin::IHostKitRoutingItem** items, int32 count) override
    {
        // Each call replaces the record, so audio shows the last routing only.
        audio.clear();
        for (int32 i = 0; i < count; ++i) {
            // The downcast is valid only for items made as MockRoutingItem, as KitRoot makes them;
            // the ports inside must likewise be MockPort objects.
            auto* item = static_cast<MockRoutingItem*>(items[i]);
            // Each item adds two entries, channel 0 then channel 1. Two items, the first with
            // ports "a" and "b" and the second with only "c" on channel 0, give "a", "b", "c",
            // "-".
            for (tirnplugin::IHostKitPort* p : item->ports)
                audio.push_back(p != nullptr ? utf16ToUtf8(static_cast<MockPort*>(p)->id_) : "-");
        }
        return kResultOk;
    }
    tresult setMidiRouting(tirnplugin::IHostKitPort** in, int32 n, tirnplugin::IHostKitPort**, int32) override
    {
        // Only the first input port is kept, and the output ports are ignored. An empty or null
        // list, or a null first entry, is recorded as "-", while midi is still empty if no call
        // was made.
        midi = n > 0 && in != nullptr && in[0] != nullptr ? utf16ToUtf8(static_cast<MockPort*>(in[0])->id_) : "-";
        return kResultOk;
    }
    std::vector<std::string> audio; // port id per channel, "-" for none
    std::string midi;
};

// The host's component handler with the kit's routing face.
class MockHandler : public RecordingHandler {
public:
    MockHandler()
        : routing(new MockRouting())
    {
    }
    ~MockHandler() override { routing->release(); }
    MockRouting* routing;

protected:
    tresult queryExtra(const TUID id, void** obj) override
    {
        if (uidEqual(id, tirnplugin::IHostKitRouting::iid)) {
            routing->addRef();
            *obj = static_cast<tirnplugin::IHostKitRouting*>(routing);
            return kResultOk;
        }
        // The search ends here: an id other than the routing face is refused without asking
        // RecordingHandler.
        return kNoInterface;
    }
};

// Calls dependents directly, within triggerUpdates, with no queue. It holds bare pointers to
// objects and dependents, so both have to be removed before they die.
class MockUpdateHandler : public ComObject<IUpdateHandler> {
public:
    tresult addDependent(FUnknown* object, IDependent* dependent) override
    {
        // Registering the same pair twice stores it twice, and the dependent is then called twice
        // per update; removeDependent takes out one entry at a time.
        dependents.emplace_back(identity(object), dependent);
        return kResultOk;
    }
    tresult removeDependent(FUnknown* object, IDependent* dependent) override
    {
        // The key is built from the same identity as in addDependent, so an object may be
        // registered through one of its interfaces and removed through another.
        const auto key = std::make_pair(identity(object), dependent);
        const auto it = std::find(dependents.begin(), dependents.end(), key);
        if (it != dependents.end())
            dependents.erase(it);
        // Removing a pair that was not registered also reports success.
        return kResultOk;
    }
    tresult triggerUpdates(FUnknown* object, int32 message) override
    {
        // The loop runs over a copy because update() may add or remove dependents, which would
        // invalidate iterators into the live list. A dependent removed during the round is
        // therefore still called in it, and one added waits for the next round.
        const auto copy = dependents;
        for (const auto& [o, d] : copy)
            if (o == identity(object))
                d->update(object, message);
        return kResultOk;
    }
    // Nothing is put off: the dependents have been called by the time this returns, so tests need
    // no idle step.
    tresult deferUpdates(FUnknown* object, int32 message) override { return triggerUpdates(object, message); }
    static FUnknown* identity(FUnknown* object)
    {
        // An object with several interfaces has several addresses, so pointers are compared by
        // what a query for FUnknown returns. The reference taken by the query is dropped on
        // return; the result serves as a key and is valid only while someone else holds the
        // object.
        Ref<FUnknown> f = Ref<FUnknown>::query(object);
        return f.get();
    }
    std::vector<std::pair<FUnknown*, IDependent*>> dependents;
};

// An object of the mock mixer tree: a value and, for the mixer, a list.
class MockMixerObject : public ComObject<FUnknown>, public tirnplugin::IHostKitMixerObject {
public:
    PLUGINTEST_FORWARD_FUNKNOWN
    MockMixerObject(std::string name, MockUpdateHandler* updates, bool list = false)
        : name_(std::move(name))
        , updates_(updates)
        , list_(list)
    {
    }
    ~MockMixerObject() override
    {
        // Each entry in either list stands for one reference, so an object placed in both lists
        // needs two.
        for (auto& [n, c] : named)
            c->release();
        for (MockMixerObject* c : children)
            c->release();
    }
    // Files the object under the given name, which is the name getChild looks for; the object's
    // own getName() is not consulted. The creation reference passes to this parent.
    MockMixerObject* child(const std::string& name, MockMixerObject* object)
    {
        named.emplace_back(name, object);
        return object;
    }
    // Adds to the numbered list that getChildCount and getChildAt use; objects added by child() do
    // not appear there, nor these in getChild.
    MockMixerObject* append(MockMixerObject* object)
    {
        children.push_back(object);
        return object;
    }
    const char* getName() override { return name_.c_str(); }
    int32 getIntValue() override { return value; }
    tirnplugin::IHostKitMixerObject* getChild(const char* name) override
    {
        for (auto& [n, c] : named)
            if (name != nullptr && n == name) {
                // The caller gets a reference and must release it; the parent keeps its own.
                c->addRef();
                return c;
            }
        return nullptr;
    }
    int32 getChildCount() override { return static_cast<int32>(children.size()); }
    tirnplugin::IHostKitMixerObject* getChildAt(int32 i) override
    {
        if (i < 0 || static_cast<std::size_t>(i) >= children.size())
            return nullptr;
        // As in getChild, the reference is added for the caller, while an index out of range
        // yields null and no reference.
        children[static_cast<std::size_t>(i)]->addRef();
        return children[static_cast<std::size_t>(i)];
    }
    bool getStringValue(char16* text, int32 size) override
    {
        // The size includes the terminating zero and must be at least 1. With text16 "Kick" and
        // size 4, n is 3 and the buffer receives "Kic" and the zero.
        const std::size_t n = std::min<std::size_t>(text16.size(), static_cast<std::size_t>(size - 1));
        std::copy(text16.begin(), text16.begin() + static_cast<std::ptrdiff_t>(n), text);
        text[n] = 0;
        return true;
    }
    void setIntValue(int32 v, int32 notify) override
    {
        // Stored before the dependents hear of it, so that one calling getIntValue() from its
        // update() reads the new number. With setIntValue(64, 1) they see 64; with notify 0 the
        // value changes silently.
        value = v;
        if (notify != 0)
            updates_->triggerUpdates(static_cast<ComObject<FUnknown>*>(this), IDependent::kChanged);
    }

    int32 value = 0;
    std::u16string text16;
    // Named and numbered children are kept apart; the destructor releases both, so a test must not
    // release what it added.
    std::vector<std::pair<std::string, MockMixerObject*>> named;
    std::vector<MockMixerObject*> children;

protected:
    tresult queryExtra(const TUID id, void** obj) override
    {
        // The value face is answered by every mixer object, the list face only by one constructed
        // with list set to true.
        if (uidEqual(id, tirnplugin::kMixerValueFaceIid) || (list_ && uidEqual(id, tirnplugin::kMixerListFaceIid))) {
            addRef();
            *obj = static_cast<ComObject<FUnknown>*>(this);
            return kResultOk;
        }
        return kNoInterface;
    }

private:
    std::string name_;
    // Not owned. The handler has to be alive whenever setIntValue is called with a notify other
    // than 0.
    MockUpdateHandler* updates_;
    bool list_;
};

// The entry point to the mixer tree. Tests push named root objects into objects, and each entry
// hands over one reference that the destructor gives back.
class MockMixerAccess : public ComObject<tirnplugin::IHostKitMixerAccess> {
public:
    ~MockMixerAccess() override
    {
        for (auto& [n, o] : objects)
            o->release();
    }
    tirnplugin::IHostKitMixerObject* findObject(const char* name, int32) override
    {
        for (auto& [n, o] : objects)
            if (name != nullptr && n == name) {
                // The reference is for the caller. The second argument of the lookup plays no
                // part, and the first of several equal names is returned.
                o->addRef();
                return o;
            }
        return nullptr;
    }
    std::vector<std::pair<std::string, MockMixerObject*>> objects;
};

// A service that hands every client one recording connection.
class FakeService : public ComObject<FUnknown>, public tirnplugin::IExtensionVSTService {
public:
    PLUGINTEST_FORWARD_FUNKNOWN
    explicit FakeService(VstIEditorConnect* c)
        : connection(c)
    {
    }
    tresult attach(tirnplugin::IExternalPlugin* client) override
    {
        // One client at a time: a null client, or a second attach before the first client is
        // detached, returns 1 and hands nothing over.
        if (client == nullptr || client_ != nullptr)
            return 1;
        // A real module handle, as the service hands the bridge's: this
        // program, which exports no observers.
        static void* module = ::dlopen(nullptr, RTLD_NOW);
        // Handed over within attach, before client_ is set; a client that calls isFree() from
        // setEditorConnection therefore still gets true.
        client->setEditorConnection(connection, module);
        client_ = client;
        return 0;
    }
    tresult detach(tirnplugin::IExternalPlugin* client) override
    {
        // Only the attached client frees the service, but the counter below goes up for any call.
        // The client's connection is not taken back here.
        if (client == client_)
            client_ = nullptr;
        ++detached;
        return 0;
    }
    bool isFree() override { return client_ == nullptr; }
    VstIEditorConnect* connection;
    tirnplugin::IExternalPlugin* client_ = nullptr;
    int detached = 0;
};

// The object KitRoot's factory creates in place of the service module's getter. It lends the
// service without adding a reference, so the MockKit owning the service must outlive it.
class FakeGetter : public ComObject<IPluginBase, tirnplugin::IExtensionVSTServiceGetter> {
public:
    explicit FakeGetter(FakeService* s)
        : service(s)
    {
    }
    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }
    tirnplugin::IExtensionVSTService* getService() override { return service; }
    FakeService* service;
};

// A kit with ports, routing items, the mixer tree and its update handler,
// and a fake service handing out a recording connection.
class MockKit {
public:
    explicit MockKit(VstIEditorConnect* connection)
        : ports(new MockPortList())
        , updates(new MockUpdateHandler())
        , access(new MockMixerAccess())
        , service(new FakeService(connection))
    {
    }
    ~MockKit()
    {
        // The mixer objects below access point to updates without owning it. Their destructors do
        // not follow that pointer, which is why updates may be released first.
        ports->release();
        updates->release();
        access->release();
        service->release();
    }
    MockPortList* ports;
    MockUpdateHandler* updates;
    MockMixerAccess* access;
    FakeService* service;
};

// Answers for the faces a MockKit holds and creates routing items and object factories anew for
// each request. Every non-null answer carries a reference for the caller.
class KitRoot : public ComObject<tirnplugin::IHostKitRoot> {
public:
    explicit KitRoot(MockKit& kit)
        : kit_(kit)
    {
    }
    FUnknown* getKitInterface(const TUID iid) override
    {
        if (uidEqual(iid, tirnplugin::IHostKitPortList::iid)) {
            kit_.ports->addRef();
            return static_cast<tirnplugin::IHostKitPortList*>(kit_.ports);
        }
        if (uidEqual(iid, tirnplugin::IHostKitRoutingItem::iid)) {
            auto* item = new MockRoutingItem();
            // The list keeps the creation reference and the caller gets the one added below, so a
            // test can still read arrangement and ports from items after the plug-in has released
            // its item.
            items.push_back(item);
            item->addRef();
            return static_cast<tirnplugin::IHostKitRoutingItem*>(item);
        }
        if (uidEqual(iid, tirnplugin::IHostKitMixerAccess::iid)) {
            kit_.access->addRef();
            return static_cast<tirnplugin::IHostKitMixerAccess*>(kit_.access);
        }
        if (uidEqual(iid, IUpdateHandler::iid)) {
            kit_.updates->addRef();
            return static_cast<IUpdateHandler*>(kit_.updates);
        }
        if (uidEqual(iid, tirnplugin::IHostKitObjectFactory::iid)) {
            // Not stored in the root: the creation reference goes straight to the caller, whose
            // release ends the factory. Adding another reference here would leak it.
            auto* factory = new ServiceFactory(kit_.service);
            return static_cast<tirnplugin::IHostKitObjectFactory*>(factory);
        }
        return nullptr;
    }
    ~KitRoot() override
    {
        for (MockRoutingItem* i : items)
            i->release();
    }
    std::vector<MockRoutingItem*> items;

private:
    class ServiceFactory : public ComObject<tirnplugin::IHostKitObjectFactory> {
    public:
        explicit ServiceFactory(FakeService* s)
            : service_(s)
        {
        }
        FUnknown* createObject(const char* attribute, const char*) override
        {
            // Only the attribute name is checked. The UID value is ignored, so any value leads to
            // the fake getter, unlike MockObjectFactory, which parses it.
            if (attribute == nullptr || std::strcmp(attribute, "UID") != 0)
                return nullptr;
            // The getter has two interfaces, so the cast picks the one through which it is
            // returned as FUnknown. Its creation reference belongs to the caller and is dropped by
            // releaseObject or a direct release.
            return static_cast<IPluginBase*>(new FakeGetter(service_));
        }
        void releaseObject(FUnknown* object) override
        {
            if (object != nullptr)
                object->release();
        }

    private:
        FakeService* service_;
    };
    MockKit& kit_;
};

class KitContext : public TestContext {
public:
    // The kit is passed by reference and not owned; create it before the context and keep it until
    // the plug-in has let go of the root.
    KitContext(Identity identity, MockKit& kit)
        : TestContext(std::move(identity))
        , root(new KitRoot(kit))
    {
    }
    KitRoot* root;

protected:
    ~KitContext() override { root->release(); }
    tresult queryExtra(const TUID id, void** obj) override
    {
        if (uidEqual(id, tirnplugin::IHostKitRoot::iid)) {
            root->addRef();
            *obj = static_cast<tirnplugin::IHostKitRoot*>(root);
            return kResultOk;
        }
        return TestContext::queryExtra(id, obj);
    }
};

} // namespace plugintest
