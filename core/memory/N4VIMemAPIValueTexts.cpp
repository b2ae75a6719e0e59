/*
 * Answers requests for the text of a raw parameter value. A request first runs through special
 * cases picked by block and parameter; a case that produces a text ends the call, and most that
 * cannot let the request fall on to the effect type names and then to the base class, whose text
 * is post-processed. Texts that depend on a second parameter fetch its present value through
 * currentValueOf. The category lookup at the end finds its node the same way as the type names do.
 */
#include "core/memory/N4VIMemAPI.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/MemoryHelpers.h"
#include "core/memory/ValueTexts.h"
#include "core/memory/Vocabulary.h"
#include "modelservice/ModelServiceAssistant.h"

#include <algorithm>
#include <iterator>

// The memory's value texts: the texts that depend on other parameters, a
// few formatted numbers, effect type names and the display-font blocks.

namespace {

using namespace N4VValueTexts;

// The blocks and parameters this operation answers itself.
constexpr std::int16_t kMultiPartVoice = 35;
// Blocks and parameters are mixed in this list, and a parameter number has meaning only within its
// block: 3 is the program number in block 35 but the effect type in blocks 51 to 53.
constexpr std::int16_t kProgramNumber = 3;
constexpr std::int16_t kSystemParam16 = 2;
constexpr std::int16_t kMasterTune = 1;
constexpr std::int16_t kVoiceCommonParam8 = 49;
constexpr std::int16_t kCategoryMain = 1;
constexpr std::int16_t kCategorySub = 2;
constexpr std::int16_t kVoiceCommon = 48;
constexpr std::int16_t kVoiceType = 2;
constexpr std::int16_t kInsertionA = 52;
constexpr std::int16_t kInsertionB = 53;
constexpr std::int16_t kVocoder = 51;
constexpr std::int16_t kEffectType = 3;

constexpr std::int16_t kControllerSourceParams[] = {37, 40, 43, 46, 49, 52};
constexpr std::int16_t kControllerDestinations[] = {38, 41, 44, 47, 50, 53};
constexpr std::int16_t kLfoBoxDestinations[] = {66, 68, 70};

// The array length is deduced from the argument, so a list can grow without a count to maintain.
template <std::size_t N> bool oneOf(const std::int16_t (&list)[N], std::int16_t value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

} // namespace

// Locks for itself and yields -1 when there is no bridge or the address has no leaf, so callers
// must treat -1 as "unknown" rather than as a value.
int N4VIMemAPI::currentValueOf(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    QMutexLocker lock(&memoryMutex());
    ModelServiceAssistant* bridge = ModelServiceIMemAPI::assistant();
    const TMemLeaf leaf = leafFromAddress(block, param, channel);
    if (bridge == nullptr || leaf.leaf == nullptr)
        return -1;
    return bridge->getCurrent(leaf);
}

std::int32_t N4VIMemAPI::MAPI_getDisplayStringForValue(std::int16_t channel, int tableId, QString* text,
                                                       QPixmap* picture, int value, int extra, std::int16_t block,
                                                       std::int16_t param)
{
    const std::int16_t part = channel;
    // Without a text pointer the special cases are skipped, and the request can still reach the
    // base for its picture.
    if (text != nullptr) {
        if (block == kMultiPartVoice && param == kProgramNumber) {
            *text = programNumberText(value);
            return 0;
        }
        if (block == kSystemParam16 && param == kMasterTune) {
            if (const std::optional<QString> tune = masterTuneText(value)) {
                *text = *tune;
                return 0;
            }
        }
        if (block == kVoiceCommonParam8) {
            // The sign is tested before the cast: -1 would otherwise become a huge unsigned index.
            if (param == kCategoryMain)
                return value < 0 ? E_FAIL : voiceCategoryName(static_cast<std::uint32_t>(value), text);
            if (param == kCategorySub) {
                // A sub category has a name only within the main category the same part holds now.
                // An unreadable main category arrives as -1 and is refused with the other range
                // errors.
                const int main = currentValueOf(kVoiceCommonParam8, kCategoryMain, part);
                if (main < 0 || main >= static_cast<int>(N4VVocabulary::kVoiceCategories.size()) || value < 0 ||
                    value >= N4VVocabulary::kVoiceSubCategoriesPerCategory)
                    return E_FAIL;
                return voiceSubCategoryName(static_cast<std::uint32_t>(main), static_cast<std::uint32_t>(value), text);
            }
            std::optional<QString> answer;
            // Such a source is labelled with a controller number that is itself a parameter, read
            // from channel 0 and not from the part.
            if (oneOf(kControllerSourceParams, param) && controlNumberParam(value) >= 0) {
                const int number =
                    currentValueOf(kSystemParamBlock, static_cast<std::int16_t>(controlNumberParam(value)), 0);
                answer = controllerSourceText(value, number);
            } else if (oneOf(kControllerDestinations, param)) {
                // Each range is shifted so that its first value becomes effect parameter 6: 1 to
                // 16 give 6 to 21, 17 to 32 give 6 to 21 again, and 33 to 64 give 6 to 37.
                if (value >= 1 && value <= 16) {
                    answer = destinationText(EffectTable::InsertionA, currentValueOf(kInsertionA, kEffectType, part),
                                             value + 5);
                } else if (value >= 17 && value <= 32) {
                    answer = destinationText(EffectTable::InsertionB, currentValueOf(kInsertionB, kEffectType, part),
                                             value - 11);
                } else if (value >= 33 && value <= 64) {
                    // Voice type 0 maps this range to the vocoder. Any other type, including an
                    // unreadable one (-1), has fixed names for 33 to 35 only; 36 to 64 stay
                    // unanswered.
                    if (currentValueOf(kVoiceCommon, kVoiceType, part) == 0)
                        answer = destinationText(EffectTable::Vocoder, currentValueOf(kVocoder, kEffectType, part),
                                                 value - 27);
                    else if (value <= 35)
                        answer = QString::fromLatin1(kFixedDestinations[static_cast<std::size_t>(value - 33)].data());
                }
            } else if (oneOf(kLfoBoxDestinations, param)) {
                // The same mapping counted from 0, so every offset is one higher: 0 gives 6, 16
                // gives 6, 63 gives 37.
                if (value >= 0 && value <= 15)
                    answer = destinationText(EffectTable::InsertionA, currentValueOf(kInsertionA, kEffectType, part),
                                             value + 6);
                else if (value >= 16 && value <= 31)
                    answer = destinationText(EffectTable::InsertionB, currentValueOf(kInsertionB, kEffectType, part),
                                             value - 10);
                else if (value >= 32 && value <= 63)
                    answer =
                        destinationText(EffectTable::Vocoder, currentValueOf(kVocoder, kEffectType, part), value - 26);
            }
            // No answer is not an error here: the request goes on to the common path.
            if (answer) {
                *text = *answer;
                return 0;
            }
        }
    }

    // The common path: effect type names under the mutex, else the base's
    // text (the base locks by itself).
    {
        QMutexLocker lock(&memoryMutex());
        if (typeNodeAt(block, param, channel) != nullptr) {
            if (text == nullptr)
                return E_FAIL;
            ModelServiceAssistant* bridge = ModelServiceIMemAPI::assistant();
            const TMemLeaf leaf = leafFromAddress(block, param, channel);
            if (bridge == nullptr || leaf.leaf == nullptr)
                return E_FAIL;
            if (value < bridge->getMinimum(leaf) || value > bridge->getMaximum(leaf))
                return E_FAIL;
            // A value within the range but without a name is shown as its decimal number.
            QString name;
            *text = bridge->getNameFromValue(leaf, value, name) ? name : QString::number(value);
            return 0;
        }
    }
    const std::int32_t result =
        ModelServiceIMemAPI::MAPI_getDisplayStringForValue(channel, tableId, text, picture, value, extra, block, param);
    if (result != 0 || text == nullptr)
        return result;
    const bool effectBlock = block == 34 || block == 30 || block == 31 || block == kInsertionA || block == kInsertionB;
    // Stays -1 for a block outside the list, and also when the type cannot be read.
    const int typeIndex = effectBlock ? currentValueOf(block, kEffectType, channel) : -1;
    postProcessBaseText(block, param, value, typeIndex, *text);
    return 0;
}

int N4VIMemAPI::effectCategoryOfType(std::int16_t block, std::int16_t param, std::int16_t channel, int type)
{
    // Held to the end, because the raw node pointer is used in both category lookups.
    QMutexLocker lock(&memoryMutex());
    if (typeNodeAt(block, param, channel) == nullptr)
        return 0;
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    const TMemLeaf leaf = leafFromAddress(block, param, channel);
    if (bridge == nullptr || leaf.leaf == nullptr)
        return 0;
    // The type is a value of the effect's parameter block: the effect node
    // that knows the categories is the block's owner.
    auto* node = static_cast<ModelSrv::ModelPart*>(leaf.leaf);
    // Category 0 means "not known here": the node itself is asked first, then its parent, one
    // level up and no further.
    if (const int category = bridge->effectTypeCategory(node, type); category != 0 || node->getParentNode() == nullptr)
        return category;
    return bridge->effectTypeCategory(node->getParentNode(), type);
}
