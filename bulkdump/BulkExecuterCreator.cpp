#include "bulkdump/BulkExecuterCreator.h"

#include "bulkdump/BulkExecuterHeaderFooter.h"
#include "bulkdump/ExecuterTable.h"
#include "bulkdump/MasterRemoteExecuters.h"
#include "bulkdump/MultiExecuters.h"
#include "bulkdump/SystemExecuters.h"
#include "parammodel/jobs/JobTools.h"

namespace BDA {

namespace {

using detail::ExecuterKind;

struct Arguments {
    JobHolder* jobHolder;
    CMA::JobTools* jobTools;
    CMA::TemporaryCoreModel* temporaryModel;
    ExecuterState* state;
};

template <class Executer> std::unique_ptr<BulkExecuter> make(const detail::ExecuterRow& row, const Arguments& a)
{
    return std::make_unique<Executer>(a.jobHolder, a.jobTools, a.temporaryModel, a.state, row.dataLength);
}

std::unique_ptr<BulkExecuter> makeExecuter(const detail::ExecuterRow& row, const Arguments& a)
{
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
    default:
        return make<BulkExecuter>(row, a);
    }
}

} // namespace

BulkExecuterCreator::BulkExecuterCreator(EvtSrv::EventPortManager* manager, JobHolder* jobHolder,
                                         CMA::JobTools* jobTools, CMA::TemporaryCoreModel* temporaryModel,
                                         ContSrv::Work* work)
{
    // The file dump and favourite executers will take these.
    (void)manager;
    (void)work;
    state = ExecuterState{};
    const Arguments arguments{jobHolder, jobTools, temporaryModel, &state};
    for (const detail::ExecuterRow& row : detail::kExecuterRows)
        if (row.kind != ExecuterKind::Favorite)
            executers[row.index] = makeExecuter(row, arguments);
    for (const detail::FavoriteRow& favorite : detail::kFavoriteRows)
        favoriteRanges[favorite.index] = {
            CMA::JobTools::getVoiceContentNumber(favorite.bank, 0),
            CMA::JobTools::getVoiceContentNumber(favorite.bank, static_cast<std::uint8_t>(favorite.count))};
    for (const detail::FavoriteRow& favorite : detail::kFavoriteRows)
        executers[favorite.index] = makeExecuter(detail::kExecuterRows[favorite.index - 1], arguments);
}

BulkExecuterCreator::~BulkExecuterCreator()
{
    for (std::uint32_t i = FirstIndex; i <= LastIndex; ++i)
        executers[i].reset();
}

BulkExecuter* BulkExecuterCreator::getExecuter(std::uint32_t index) const
{
    return index >= FirstIndex && index <= LastIndex ? executers[index].get() : nullptr;
}

BulkExecuterCreator::FavoriteRange BulkExecuterCreator::getFavoriteRange(std::uint32_t index) const
{
    return index >= detail::kFirstFavoriteIndex && index <= LastIndex ? favoriteRanges[index] : FavoriteRange{};
}

} // namespace BDA
