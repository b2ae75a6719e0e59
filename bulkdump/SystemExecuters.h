#pragma once

// The executers of the system blocks. Each block is a whole transfer of its
// own: it reads and writes the live system model in both modes (there is no
// temporary system model), checks its length before anything is written,
// and answers Result_SystemDone. The models apply their own limits; no
// value is clipped here.
//
//   00 00 00  BulkExecuterSystemCommon      68 bytes
//   00 40 00  BulkExecuterSystemAd           8 bytes (A/D part getSubNumber)
//   00 03 00, 00 04 00
//             BulkExecuterSystemAdInsAB     36 bytes (block id 51: A, 52: B)
//   00 20 00  BulkExecuterSystemMeq         20 bytes
//   00 21 00  BulkExecuterSystemMef         38 bytes
//   00 5q 00  BulkExecuterSystemUserQuickSetup
//                                           10 bytes (q from the address)
//   00 05 00  BulkExecuterSystemSeq         22 bytes
//   00 06 00  BulkExecuterSystemRemote       5 bytes
//
// One thread at a time, as every executer.

#include "bulkdump/BulkExecuter.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace CMA {
class SystemParameterModel;
}

namespace BDA {

// The checks every system block makes before its exchange.
class CVLBDA_API BulkExecuterSystemBase : public BulkExecuter {
public:
    using BulkExecuter::BulkExecuter;

protected:
    // The live system model when length is the block's; null, with the log
    // line "Wrong data length. (what): ...", when it is not.
    CMA::SystemParameterModel* systemFor(std::uint32_t length, const char* what, const char* function);
};

class CVLBDA_API BulkExecuterSystemCommon : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterSystemAd : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
    virtual std::uint8_t getSubNumber();
};

class CVLBDA_API BulkExecuterSystemAdInsAB : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterSystemMeq : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterSystemMef : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterSystemUserQuickSetup : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterSystemSeq : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

class CVLBDA_API BulkExecuterSystemRemote : public BulkExecuterSystemBase {
public:
    using BulkExecuterSystemBase::BulkExecuterSystemBase;
    std::uint32_t execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode) override;
};

} // namespace BDA
