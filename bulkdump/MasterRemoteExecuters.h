#pragma once

// The executers of the master and remote blocks. They read and write the
// temporary master or remote model of the running transfer, or the live one
// when the transfer's header turned the executers to the edit buffers. A
// missing model or a wrong length fails the block before anything is
// written. The models apply their own limits; no value is clipped here.
//
//   33 00 00  BulkExecuterMasterCommon      32 bytes
//   32 z 00   BulkExecuterMasterZone        16 bytes (zone getSubNumber)
//   01 00 00  BulkExecuterRemoteCommon      27 bytes
//   01 1c 00  BulkExecuterRemoteController  26 bytes (controller getSubNumber)
//
// One thread at a time, as every executer.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace CMA {
class MasterParameterModel;
class RemoteParameterModel;
} // namespace CMA

namespace BDA {

class CVLBDA_API BulkExecuterMasterRemoteBase : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;

protected:
    CMA::MasterParameterModel* masterModel();
    CMA::RemoteParameterModel* remoteModel();
    // Result_Success when length is the block's, else Result_WrongLength
    // with the log line: format gets the expected and the given length.
    std::uint32_t checkLength(std::uint32_t length, const char* function, const char* format);
};

class CVLBDA_API BulkExecuterMasterCommon : public BulkExecuterMasterRemoteBase {
public:
    using BulkExecuterMasterRemoteBase::BulkExecuterMasterRemoteBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterMasterZone : public BulkExecuterMasterRemoteBase {
public:
    using BulkExecuterMasterRemoteBase::BulkExecuterMasterRemoteBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

class CVLBDA_API BulkExecuterRemoteCommon : public BulkExecuterMasterRemoteBase {
public:
    using BulkExecuterMasterRemoteBase::BulkExecuterMasterRemoteBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterRemoteController : public BulkExecuterMasterRemoteBase {
public:
    using BulkExecuterMasterRemoteBase::BulkExecuterMasterRemoteBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

} // namespace BDA
