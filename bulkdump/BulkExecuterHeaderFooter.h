#pragma once

// The executers that open and close a transfer.
//
//   BulkExecuterHeader  header blocks 0E AM AL (block ids 1-17). It sets the
//                       shared part number (the low address byte for a
//                       part-voice header, else 0); on receipt it prepares
//                       the temporary models of the target; before an
//                       answer it turns the data executers to the live
//                       models (edit buffers and the part voice) or loads
//                       the stored content into the temporary models.
//   BulkExecuterFooter  footer blocks 0F AM AL: hands the filled temporary
//                       models to the toolbox, which stores or reflects
//                       them; its answer carries no data.
//
// One thread at a time, as every executer.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace BDA {

class CVLBDA_API BulkExecuterHeader : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;

    std::uint32_t getBulkDumpMessageImplement(BulkMessage& message) override;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    // The low address byte (the part of a part-voice header).
    virtual std::uint8_t getSubNumber();

private:
    std::uint32_t initTemporaryModels();
};

class CVLBDA_API BulkExecuterFooter : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;

    std::uint32_t getBulkDumpMessageImplement(BulkMessage& message) override;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

} // namespace BDA
