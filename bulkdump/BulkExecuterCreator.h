#pragma once

// BDA::BulkExecuterCreator: builds every block executer of the bulk dump
// assistant once and owns them, by creator index 1-77 (index 0 is not
// used); the block table looks executers up by these indices. All
// executers share the creator's ExecuterState.
//
// Built by the bulk dump assistant after its temporary model set and kept
// until the assistant goes; nothing is created or replaced in between. An
// index whose executer class does not exist yet holds a base executer with
// the index's data length, which fails every block.
//
// Construction and destruction on the assistant's thread.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ContSrv {
class Work;
}

namespace EvtSrv {
class EventPortManager;
}

namespace BDA {

class CVLBDA_API BulkExecuterCreator {
public:
    static constexpr std::uint32_t FirstIndex = 1;
    static constexpr std::uint32_t LastIndex = 77;

    // The content numbers of a favourite executer's bank: its first voice
    // and the one just after its last.
    struct FavoriteRange {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };

    BulkExecuterCreator(EvtSrv::EventPortManager* manager, JobHolder* jobHolder, CMA::JobTools* jobTools,
                        CMA::TemporaryCoreModel* temporaryModel, ContSrv::Work* work);
    // Deletes the executers in index order.
    virtual ~BulkExecuterCreator();

    BulkExecuterCreator(const BulkExecuterCreator&) = delete;
    BulkExecuterCreator& operator=(const BulkExecuterCreator&) = delete;

    // The executer of index (1-77); null for any other index.
    BulkExecuter* getExecuter(std::uint32_t index) const;
    // The range of the favourite executer of index (62-77); empty for any
    // other index.
    FavoriteRange getFavoriteRange(std::uint32_t index) const;

private:
    std::array<std::unique_ptr<BulkExecuter>, LastIndex + 1> executers;
    std::array<FavoriteRange, LastIndex + 1> favoriteRanges{};
    ExecuterState state;
};

} // namespace BDA
