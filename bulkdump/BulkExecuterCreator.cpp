#include "bulkdump/BulkExecuterCreator.h"

#include "bulkdump/ExecuterTable.h"

namespace BDA {

namespace {

using detail::ExecuterKind;

struct Arguments {
    JobHolder* jobHolder;
    CMA::JobTools* jobTools;
    CMA::TemporaryCoreModel* temporaryModel;
    ExecuterState* state;
};

std::unique_ptr<BulkExecuter> makeExecuter(const detail::ExecuterRow& row, const Arguments& a)
{
    switch (row.kind) {
    default:
        return std::make_unique<BulkExecuter>(a.jobHolder, a.jobTools, a.temporaryModel, a.state, row.dataLength);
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
