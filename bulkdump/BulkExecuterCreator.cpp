/*
 * Builds the executers from two constant tables and keeps them by index until the creator goes.
 * The first table gives each index its kind and data length, and makeExecuter turns the kind into
 * a class. Favourite executers need a bank's content range as well, so they are left out of the
 * first pass and built from the second table once the ranges are known. All of them hold a pointer
 * to the creator's one state, through which a header's choices reach the data executers.
 */
#include "bulkdump/BulkExecuterCreator.h"

#include "bulkdump/BulkExecuterHeaderFooter.h"
#include "bulkdump/EditorExecuters.h"
#include "bulkdump/ExecuterTable.h"
#include "bulkdump/FileDumpExecuter.h"
#include "bulkdump/MasterRemoteExecuters.h"
#include "bulkdump/MultiExecuters.h"
#include "bulkdump/SystemExecuters.h"
#include "bulkdump/VoiceExecuters.h"
#include "parammodel/jobs/JobTools.h"

namespace BDA {

namespace {

using detail::ExecuterKind;

// Bundles what is the same for every executer; only the kind and the data length come from the
// table row.
struct Arguments {
    JobHolder* jobHolder;
    CMA::JobTools* jobTools;
    CMA::TemporaryCoreModel* temporaryModel;
    ExecuterState* state;
    ContSrv::Work* work;
};

// Works for classes that take exactly the five base constructor arguments. One that needs more,
// such as the file dump executer with its work object, has to be built by hand.
template <class Executer> std::unique_ptr<BulkExecuter> make(const detail::ExecuterRow& row, const Arguments& a)
{
    return std::make_unique<Executer>(a.jobHolder, a.jobTools, a.temporaryModel, a.state, row.dataLength);
}

std::unique_ptr<BulkExecuter> makeExecuter(const detail::ExecuterRow& row, const Arguments& a)
{
    // A new executer class needs its own case here; without one its rows compile but fall through
    // to the base executer in the default branch.
    switch (row.kind) {
    case ExecuterKind::Header:
        return make<BulkExecuterHeader>(row, a);
    case ExecuterKind::Footer:
        return make<BulkExecuterFooter>(row, a);
    case ExecuterKind::VoiceCommonRev:
        return make<BulkExecuterVoiceCommonRev>(row, a);
    case ExecuterKind::VoiceCommonCho:
        return make<BulkExecuterVoiceCommonCho>(row, a);
    case ExecuterKind::MultiCommon:
        return make<BulkExecuterMultiCommon>(row, a);
    case ExecuterKind::MultiCommonInsAB:
        return make<BulkExecuterMultiCommonInsAB>(row, a);
    case ExecuterKind::MultiCommonMeq:
        return make<BulkExecuterMultiCommonMeq>(row, a);
    case ExecuterKind::MultiCommonMef:
        return make<BulkExecuterMultiCommonMef>(row, a);
    case ExecuterKind::MultiCommonArp:
        return make<BulkExecuterMultiCommonArp>(row, a);
    case ExecuterKind::MultiPart:
        return make<BulkExecuterMultiPart>(row, a);
    case ExecuterKind::MultiPartArp:
        return make<BulkExecuterMultiPartArp>(row, a);
    case ExecuterKind::MultiPartAd:
        return make<BulkExecuterMultiPartAd>(row, a);
    case ExecuterKind::PerfCommon:
        return make<BulkExecuterPerfCommon>(row, a);
    case ExecuterKind::PerfPart:
        return make<BulkExecuterPerfPart>(row, a);
    case ExecuterKind::VoiceCommon:
        return make<BulkExecuterVoiceCommon>(row, a);
    case ExecuterKind::VoiceCommonInsAB:
        return make<BulkExecuterVoiceCommonInsAB>(row, a);
    case ExecuterKind::VoiceCommonInsL:
        return make<BulkExecuterVoiceCommonInsL>(row, a);
    case ExecuterKind::VoiceCommonCtrl:
        return make<BulkExecuterVoiceCommonCtrl>(row, a);
    case ExecuterKind::VoiceCommonArp:
        return make<BulkExecuterVoiceCommonArp>(row, a);
    case ExecuterKind::NormalVoiceElmOsc:
        return make<BulkExecuterNormalVoiceElmOsc>(row, a);
    case ExecuterKind::NormalVoiceElmFilter:
        return make<BulkExecuterNormalVoiceElmFilter>(row, a);
    case ExecuterKind::DrumVoiceCommonArp:
        return make<BulkExecuterDrumVoiceCommonArp>(row, a);
    case ExecuterKind::DrumVoiceKey:
        return make<BulkExecuterDrumVoiceKey>(row, a);
    case ExecuterKind::ScreenCap:
        return make<BulkExecuterScreenCap>(row, a);
    case ExecuterKind::MasterCommon:
        return make<BulkExecuterMasterCommon>(row, a);
    case ExecuterKind::MasterZone:
        return make<BulkExecuterMasterZone>(row, a);
    case ExecuterKind::RemoteCommon:
        return make<BulkExecuterRemoteCommon>(row, a);
    case ExecuterKind::RemoteController:
        return make<BulkExecuterRemoteController>(row, a);
    case ExecuterKind::SystemCommon:
        return make<BulkExecuterSystemCommon>(row, a);
    case ExecuterKind::SystemAd:
        return make<BulkExecuterSystemAd>(row, a);
    case ExecuterKind::SystemAdInsAB:
        return make<BulkExecuterSystemAdInsAB>(row, a);
    case ExecuterKind::SystemMeq:
        return make<BulkExecuterSystemMeq>(row, a);
    case ExecuterKind::SystemMef:
        return make<BulkExecuterSystemMef>(row, a);
    case ExecuterKind::SystemUserQuickSetup:
        return make<BulkExecuterSystemUserQuickSetup>(row, a);
    case ExecuterKind::SystemSeq:
        return make<BulkExecuterSystemSeq>(row, a);
    case ExecuterKind::SystemRemote:
        return make<BulkExecuterSystemRemote>(row, a);
    case ExecuterKind::EditorWaveName:
        return make<BulkExecuterEditorWaveName>(row, a);
    case ExecuterKind::EditorArpName:
        return make<BulkExecuterEditorArpName>(row, a);
    case ExecuterKind::EditorMultiName:
        return make<BulkExecuterEditorMultiName>(row, a);
    case ExecuterKind::FileDump:
        return std::make_unique<BulkExecuterFileDump>(a.jobHolder, a.jobTools, a.temporaryModel, a.state,
                                                      row.dataLength, a.work);
    // A favourite row would end up here too, without its range, which is why the constructor skips
    // that kind.
    default:
        return make<BulkExecuter>(row, a);
    }
}

} // namespace

BulkExecuterCreator::BulkExecuterCreator(EvtSrv::EventPortManager* manager, JobHolder* jobHolder,
                                         CMA::JobTools* jobTools, CMA::TemporaryCoreModel* temporaryModel,
                                         ContSrv::Work* work)
{
    (void)manager;
    state = ExecuterState{};
    // Each executer keeps the address of the state member, so the creator must stay where it was
    // built; the deleted copy operations also rule out moving it.
    const Arguments arguments{jobHolder, jobTools, temporaryModel, &state, work};
    for (const detail::ExecuterRow& row : detail::kExecuterRows)
        if (row.kind != ExecuterKind::Favorite)
            executers[row.index] = makeExecuter(row, arguments);
    // The end is the content number at position count, one past the last voice: a bank of 3 has
    // voices 0, 1 and 2, and its end is the number for 3. The count is narrowed to 8 bits, so it
    // has to stay at 255 or below.
    for (const detail::FavoriteRow& favorite : detail::kFavoriteRows)
        favoriteRanges[favorite.index] = {
            CMA::JobTools::getVoiceContentNumber(favorite.bank, 0),
            CMA::JobTools::getVoiceContentNumber(favorite.bank, static_cast<std::uint8_t>(favorite.count))};
    for (const detail::FavoriteRow& favorite : detail::kFavoriteRows) {
        const FavoriteRange& range = favoriteRanges[favorite.index];
        // The data length is read from the row at position index - 1, as indices start at 1 and
        // the table at 0. The executer rows must therefore stay in index order without gaps, or a
        // favourite gets another block's length.
        executers[favorite.index] = std::make_unique<BulkExecuterFavorite>(
            jobHolder, jobTools, temporaryModel, &state, detail::kExecuterRows[favorite.index - 1].dataLength, work,
            range.first, range.end);
    }
}

BulkExecuterCreator::~BulkExecuterCreator()
{
    // Left to itself the array would destroy its elements from the last to the first. Doing it in
    // the body gives the index order and keeps the state member alive meanwhile, although it is
    // declared after the array.
    for (std::uint32_t i = FirstIndex; i <= LastIndex; ++i)
        executers[i].reset();
}

BulkExecuter* BulkExecuterCreator::getExecuter(std::uint32_t index) const
{
    // Index 0 has a slot that stays empty, and 78 would lie past the end of the array; both give
    // null.
    return index >= FirstIndex && index <= LastIndex ? executers[index].get() : nullptr;
}

BulkExecuterCreator::FavoriteRange BulkExecuterCreator::getFavoriteRange(std::uint32_t index) const
{
    // For an index outside the favourites, first and end are both 0, so a test for first <= number
    // < end fails for every number.
    return index >= detail::kFirstFavoriteIndex && index <= LastIndex ? favoriteRanges[index] : FavoriteRange{};
}

} // namespace BDA
