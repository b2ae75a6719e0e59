/*
 * Reads, writes and describes one model value through a void* leaf and a value index, whatever
 * integer type the model stores. A call goes to visitLeaf, which finds the leaf's kind and element
 * type and hands the matching operations object to a generic lambda; the lambda puts the answer
 * into a local that already holds the fallback. String leaves take their own route through
 * stringLeaf. Change listeners run the other way: installed on a leaf, they report its changes to
 * the memory through a shared link.
 */
#include "modelservice/ModelServiceAssistant.h"

#include "modelservice/ModelServiceIMemAPI.h"

#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeaves.h"
#include "modeltree/ModelParameters.h"
#include "modeltree/ModelPart.h"
#include "modeltree/ModelPartCast.h"
#include "modeltree/ModelUpdateManager.h"
#include "modeltree/ModelUpdater.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using ModelSrv::ModelPart;

namespace {

// Clamps in long long, which holds both int and the whole 32-bit unsigned range, so nothing wraps
// before the limits apply. For an 8-bit T, 300 becomes 255 and -5 becomes 0.
template <class T> T narrow(int value)
{
    const long long v = std::clamp<long long>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return static_cast<T>(v);
}

QString latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// One element of a parameter array: its description answers.
template <class T> struct ParamsOps {
    ModelSrv::ModelParameters<T>* array;
    ModelSrv::ParameterSpecInterface<T>* spec;
    std::uint16_t index;

    // The index must lie inside both the array and its description, as the two keep separate
    // counts. The other members test this before they pass the index on.
    bool valid() const { return index < array->getElementSum() && index < spec->getParameterSum(); }
    int minimum() const { return valid() ? spec->getMin(index) : 0; }
    int maximum() const { return valid() ? spec->getMax(index) : 0; }
    int defaultValue() const { return valid() ? spec->getDefault(index) : 0; }
    bool current(int& out) const
    {
        T v{};
        // On failure out keeps the caller's value; v is used only after a successful get.
        if (!valid() || array->get(&v, index, false) != ModelSrv::ModelRes_Success)
            return false;
        out = static_cast<int>(v);
        return true;
    }
    bool set(int value, bool force) const
    {
        // The clamped value still has to pass the model's own set, whose refusal comes back as
        // false.
        const T v = narrow<T>(value);
        return valid() && array->set(&v, index, force) == ModelSrv::ModelRes_Success;
    }
    int indexCount() const { return valid() ? static_cast<int>(spec->getValueSum(index)) : 0; }
    int valueFromIndex(int position) const
    {
        // A negative position answers 0 without asking the description; an upper bound is not
        // tested here.
        return valid() && position >= 0 ? static_cast<int>(spec->valueOfIndex(index, position)) : 0;
    }
    int indexFromValue(int value) const
    {
        return valid() ? static_cast<int>(spec->indexOfValue(index, narrow<T>(value))) : 0;
    }
    bool nameFromValue(int value, QString& name) const
    {
        // Without value names the caller's string stays as it was. Once the lookup has run it is
        // overwritten, and an empty text counts as no name.
        if (!valid() || !spec->hasValueNames(index))
            return false;
        name = latin1(spec->getValueNameOf(index, 255, ModelSrv::StringFormat_Void, narrow<T>(value)));
        return !name.isEmpty();
    }
    bool nameFromIndex(int position, QString& name) const
    {
        if (!valid() || position < 0 || !spec->hasValueNames(index))
            return false;
        name =
            latin1(spec->getValueName(index, 255, ModelSrv::StringFormat_Void, static_cast<std::uint32_t>(position)));
        return !name.isEmpty();
    }
    QString paramName() const { return valid() ? QString::fromLatin1(spec->getParameterName(index)) : QString(); }
};

// One element of another array: its limits, else T's range.
template <class T> struct ArrayOps {
    ModelSrv::ModelLeavesBase<T>* array;
    std::uint16_t index;

    bool valid() const { return index < array->getElementSum(); }
    int minimum() const
    {
        T v{};
        // getMinimum takes no index, so the element has to be selected first. This changes the
        // array's current index although the method is const.
        array->setCurrentIndex(index);
        return array->getMinimum(v) ? static_cast<int>(v) : static_cast<int>(std::numeric_limits<T>::min());
    }
    int maximum() const
    {
        T v{};
        array->setCurrentIndex(index);
        return array->getMaximum(v) ? static_cast<int>(v) : static_cast<int>(std::numeric_limits<T>::max());
    }
    int defaultValue() const { return minimum(); }
    bool current(int& out) const
    {
        T v{};
        if (!valid() || array->get(&v, index, false) != ModelSrv::ModelRes_Success)
            return false;
        out = static_cast<int>(v);
        return true;
    }
    bool set(int value, bool force) const
    {
        const T v = narrow<T>(value);
        return valid() && array->set(&v, index, force) == ModelSrv::ModelRes_Success;
    }
    // Positions count from the minimum in steps of one. With limits 10 to 20 there are 11
    // positions, position 3 is value 13, and value 13 is position 3 again.
    int indexCount() const { return maximum() - minimum() + 1; }
    int valueFromIndex(int position) const { return minimum() + position; }
    int indexFromValue(int value) const { return value - minimum(); }
    bool nameFromValue(int, QString&) const { return false; }
    bool nameFromIndex(int, QString&) const { return false; }
    QString paramName() const
    {
        // An element without a name of its own, or an index out of range, takes the name of the
        // whole array.
        const char* const* names = array->getElementNameList();
        if (names != nullptr && valid() && names[index] != nullptr)
            return QString::fromLatin1(names[index]);
        return QString::fromLatin1(array->getName());
    }
};

// A single leaf: its limits, else T's range.
template <class T> struct SingleOps {
    ModelSrv::ModelLeafBase<T>* leaf;

    // There is no index to test: visitTyped drops it for single leaves, so every index that
    // visitLeaf accepts reaches the same value.
    bool valid() const { return true; }
    int minimum() const
    {
        T v{};
        return leaf->getMinimum(v) ? static_cast<int>(v) : static_cast<int>(std::numeric_limits<T>::min());
    }
    int maximum() const
    {
        T v{};
        return leaf->getMaximum(v) ? static_cast<int>(v) : static_cast<int>(std::numeric_limits<T>::max());
    }
    int defaultValue() const { return minimum(); }
    bool current(int& out) const
    {
        T v{};
        if (leaf->get(v, false) != ModelSrv::ModelRes_Success)
            return false;
        out = static_cast<int>(v);
        return true;
    }
    bool set(int value, bool force) const { return leaf->set(narrow<T>(value), force) == ModelSrv::ModelRes_Success; }
    int indexCount() const { return maximum() - minimum() + 1; }
    int valueFromIndex(int position) const { return minimum() + position; }
    int indexFromValue(int value) const { return value - minimum(); }
    bool nameFromValue(int, QString&) const { return false; }
    bool nameFromIndex(int, QString&) const { return false; }
    QString paramName() const { return QString::fromLatin1(leaf->getName()); }
};

// A cast from void* adjusts no address, so the pointer must have been stored as a ModelPart* and
// not as a pointer to some derived type.
ModelPart* partOf(const TMemLeaf& leaf)
{
    return static_cast<ModelPart*>(leaf.leaf);
}

using StringLeaf = ModelSrv::ModelUpdateManager<ModelPart, char*>;

StringLeaf* stringLeaf(const TMemLeaf& leaf)
{
    return leaf.leaf != nullptr ? ModelSrv::partCast<StringLeaf>(partOf(leaf)) : nullptr;
}

// Tries the kinds for one element type, the parameter array first because its description knows
// the most. visit is called at most once, and false tells visitLeaf to try the next type.
template <class T, class Visitor> bool visitTyped(ModelPart* part, std::uint16_t index, Visitor& visit)
{
    if (auto* params = ModelSrv::partCast<ModelSrv::ModelParameters<T>>(part)) {
        // A parameter array without a description is not handled here but goes on to the casts
        // below.
        if (params->getSpec() != nullptr) {
            visit(ParamsOps<T>{params, params->getSpec(), index});
            return true;
        }
    }
    if (auto* array = ModelSrv::partCast<ModelSrv::ModelLeavesBase<T>>(part)) {
        visit(ArrayOps<T>{array, index});
        return true;
    }
    if (auto* single = ModelSrv::partCast<ModelSrv::ModelLeafBase<T>>(part)) {
        visit(SingleOps<T>{single});
        return true;
    }
    return false;
}

// Calls visit with the leaf's typed operations; false for no numeric leaf.
template <class Visitor> bool visitLeaf(const TMemLeaf& leaf, Visitor&& visit)
{
    // A negative index must be turned away before the cast, since -1 would become 65535.
    if (leaf.leaf == nullptr || leaf.index < 0)
        return false;
    ModelPart* part = partOf(leaf);
    const auto index = static_cast<std::uint16_t>(leaf.index);
    // The chain stops at the first type that fits, so one call runs the visitor once or not at
    // all.
    return visitTyped<std::uint8_t>(part, index, visit) || visitTyped<std::uint16_t>(part, index, visit) ||
           visitTyped<std::uint32_t>(part, index, visit);
}

} // namespace

// Tells the memory of every change of one leaf. Owned by the leaf; the link
// goes null when the memory is gone, so a late change calls nobody.
template <class T> class ModelServiceLeafListener final : public ModelSrv::ModelUpdater<T> {
public:
    explicit ModelServiceLeafListener(std::shared_ptr<ModelServiceIMemAPI::ListenerLink> link)
        : m_link(std::move(link))
    {
    }
    void update(ModelPart* part, const T&, std::uint16_t index) override { changed(part, index); }
    void update(ModelPart* part, const char*, std::uint16_t index) override { changed(part, index); }
    void initialize(ModelPart* part) override
    {
        // The link is read once into a local, so the null test and the call use the same pointer.
        if (ModelServiceIMemAPI* memory = m_link->memory.load(std::memory_order_acquire))
            ModelServiceIMemAPI::ListenerAccess::typeChanged(memory, part);
    }

private:
    void changed(ModelPart* part, std::uint16_t index)
    {
        // A change of the whole leaf arrives with the index ModelPartIndex_All and is reported as
        // index 0.
        if (ModelServiceIMemAPI* memory = m_link->memory.load(std::memory_order_acquire))
            ModelServiceIMemAPI::ListenerAccess::leafChanged(memory, part,
                                                             index == ModelSrv::ModelPartIndex_All ? 0 : index);
    }
    // Shared ownership keeps the link itself alive for as long as a listener may still look into
    // it, even after the memory has gone.
    std::shared_ptr<ModelServiceIMemAPI::ListenerLink> m_link;
};

namespace {
// Returns false when the leaf is not an update manager for T, which lets addUpdater try one type
// after another.
template <class T> bool installListener(ModelServiceIMemAPI* memory, void* leaf)
{
    auto* manager = dynamic_cast<ModelSrv::ModelUpdateManager<ModelPart, T>*>(static_cast<ModelPart*>(leaf));
    if (manager == nullptr)
        return false;
    auto* listener = new ModelServiceLeafListener<T>(memory->listenerLink());
    manager->addUpdater(listener, false, ModelSrv::ModelPartIndex_All);
    // The closure holds the typed manager and listener, so the memory can store the removal
    // without knowing T. Both are plain pointers: it must run while the leaf still exists.
    memory->rememberListener(leaf, [manager, listener] { manager->removeUpdater(listener, true); });
    return true;
}
} // namespace

ModelServiceAssistant::ModelServiceAssistant(ModelServiceIMemAPI* memory)
    : m_memory(memory)
{
}

ModelServiceAssistant::~ModelServiceAssistant() = default;

void ModelServiceAssistant::addUpdater(void* leaf)
{
    // The hasListener test keeps a leaf to one listener; a second would report each change twice.
    if (leaf == nullptr || m_memory == nullptr || m_memory->hasListener(leaf))
        return;
    // The first matching type ends the chain. A leaf that fits none of the four is left without a
    // listener, and the caller is not told.
    installListener<std::uint8_t>(m_memory, leaf) || installListener<std::uint16_t>(m_memory, leaf) ||
        installListener<std::uint32_t>(m_memory, leaf) || installListener<char*>(m_memory, leaf);
}

void ModelServiceAssistant::deleteUpdater(void* leaf)
{
    if (m_memory != nullptr)
        m_memory->removeListener(leaf);
}

int ModelServiceAssistant::getDefault(const TMemLeaf& leaf)
{
    // This 0 is also the answer for a null leaf, a negative index or a leaf that is not numeric;
    // the integer getters below work the same way.
    int out = 0;
    visitLeaf(leaf, [&](const auto& ops) { out = ops.defaultValue(); });
    return out;
}

int ModelServiceAssistant::getMinimum(const TMemLeaf& leaf)
{
    int out = 0;
    visitLeaf(leaf, [&](const auto& ops) { out = ops.minimum(); });
    return out;
}

int ModelServiceAssistant::getMaximum(const TMemLeaf& leaf)
{
    int out = 0;
    visitLeaf(leaf, [&](const auto& ops) { out = ops.maximum(); });
    return out;
}

int ModelServiceAssistant::getCurrent(const TMemLeaf& leaf)
{
    int out = 0;
    visitLeaf(leaf, [&](const auto& ops) {
        // A failed read gives 0, which the caller cannot tell from a stored 0.
        if (!ops.current(out))
            out = 0;
    });
    return out;
}

bool ModelServiceAssistant::setCurrent(const TMemLeaf& leaf, int value, bool force)
{
    // Stays false when no numeric leaf is found, so false means either that or a refused write.
    bool ok = false;
    visitLeaf(leaf, [&](const auto& ops) { ok = ops.set(value, force); });
    return ok;
}

int ModelServiceAssistant::getIndexCount(const TMemLeaf& leaf)
{
    int out = 0;
    visitLeaf(leaf, [&](const auto& ops) { out = ops.indexCount(); });
    return out;
}

int ModelServiceAssistant::getValueFromIndex(const TMemLeaf& leaf, int index)
{
    int out = 0;
    visitLeaf(leaf, [&](const auto& ops) { out = ops.valueFromIndex(index); });
    return out;
}

int ModelServiceAssistant::getIndexFromValue(const TMemLeaf& leaf, int value)
{
    int out = 0;
    visitLeaf(leaf, [&](const auto& ops) { out = ops.indexFromValue(value); });
    return out;
}

bool ModelServiceAssistant::getNameFromValue(const TMemLeaf& leaf, int value, QString& name)
{
    // False covers a leaf without value names as well as one that is not numeric.
    bool ok = false;
    visitLeaf(leaf, [&](const auto& ops) { ok = ops.nameFromValue(value, name); });
    return ok;
}

bool ModelServiceAssistant::getNameFromIndex(const TMemLeaf& leaf, int index, QString& name)
{
    bool ok = false;
    visitLeaf(leaf, [&](const auto& ops) { ok = ops.nameFromIndex(index, name); });
    return ok;
}

bool ModelServiceAssistant::getParamName(const TMemLeaf& leaf, QString& name, bool* ok)
{
    name.clear();
    // String leaves are asked first because visitLeaf knows only the numeric types and would leave
    // the name empty.
    if (stringLeaf(leaf) != nullptr)
        name = QString::fromLatin1(partOf(leaf)->getName());
    else
        visitLeaf(leaf, [&](const auto& ops) { name = ops.paramName(); });
    if (ok != nullptr)
        *ok = !name.isEmpty();
    return !name.isEmpty();
}

bool ModelServiceAssistant::getParamPath(const TMemLeaf& leaf, QString& path)
{
    path.clear();
    if (leaf.leaf == nullptr)
        return false;
    std::vector<ModelPart*> chain;
    // Walks up to the root, whose parent is null, so the chain starts with the leaf and is read
    // backwards below. Nodes named "A", "" and "B" from the root down give "A B".
    for (ModelPart* part = partOf(leaf); part != nullptr; part = part->getParentNode())
        chain.push_back(part);
    QStringList names;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QString name;
        if (getParamNodeName(static_cast<void*>(*it), name) && !name.isEmpty())
            names << name;
    }
    path = names.join(QLatin1Char(' '));
    return !path.isEmpty();
}

bool ModelServiceAssistant::isString(const TMemLeaf& leaf)
{
    return stringLeaf(leaf) != nullptr;
}

bool ModelServiceAssistant::getString(const TMemLeaf& leaf, QString& text)
{
    StringLeaf* part = stringLeaf(leaf);
    if (part == nullptr)
        return false;
    const std::uint32_t size = part->getMemorySize(ModelSrv::ModelPartIndex_All);
    // One byte more than the leaf's size, and never fewer than two, so the buffer ends in a zero
    // even if the leaf fills its whole size.
    std::vector<char> buffer(std::max<std::uint32_t>(size, 1) + 1, '\0');
    if (part->getFromServer(buffer.data(), ModelSrv::ModelPartIndex_All, part->getRoot(), false) !=
        ModelSrv::ModelRes_Success)
        return false;
    // The search for the end stops at size: a 16-byte text without a terminator comes back with
    // all 16 characters.
    text = QString::fromLatin1(buffer.data(), static_cast<qsizetype>(::strnlen(buffer.data(), size)));
    return true;
}

bool ModelServiceAssistant::setString(const TMemLeaf& leaf, const QString& text)
{
    StringLeaf* part = stringLeaf(leaf);
    if (part == nullptr)
        return false;
    const std::uint32_t size = part->getMemorySize(ModelSrv::ModelPartIndex_All);
    // Size 0 has to leave here, because size - 1 below is unsigned and would wrap to a huge count.
    if (size == 0)
        return false;
    std::vector<char> buffer(size, '\0');
    const QByteArray bytes = text.toLatin1();
    // The last byte keeps its zero from the fill. With size 8, a text of 12 characters is cut to
    // 7, and a shorter one is followed by zeros up to the end.
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), size - 1), buffer.begin());
    return part->setToServer(buffer.data(), ModelSrv::ModelPartIndex_All, part->getRoot(), false) ==
           ModelSrv::ModelRes_Success;
}

bool ModelServiceAssistant::getParamNodeName(void* node, QString& name)
{
    if (node == nullptr)
        return false;
    const char* text = static_cast<ModelPart*>(node)->getName();
    // A node without a name still succeeds, with an empty string; only a null node fails. That is
    // why getParamPath tests both the result and the text.
    name = text != nullptr ? QString::fromLatin1(text) : QString();
    return true;
}
