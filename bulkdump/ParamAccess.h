#pragma once

// How the bulk dump assistant reads and writes one parameter of a model:
// through its leaf group, addressed by element index. Each access first
// selects the index on the group, then makes one get or set; nothing is
// cached between calls and a refused get or set is not reported (a refused
// read leaves the value as it was).
//
//   readParam     the local value (flag false: a client model asks its
//                 server only when it has no local value)
//   writeParam    the overwrite form (flag true: the updaters hear it even
//                 when the value does not change)
//   assignParam   the plain form (flag false), for values written outside
//                 the block codecs
//
// The codecs carry one parameter in the 7-bit data bytes of a block, in
// the direction the BulkMode gives; any other mode leaves data and model
// alone:
//
//   readWriteParamAsByte      8-bit element, one data byte
//   readWriteParamAsWordByte  16-bit element, one data byte (its low byte
//                             on request, widened on receipt)
//   readWriteParamAsPair      16-bit element, two data bytes hi lo holding
//                             bits 7-13 and 0-6 (bits 14-15 are lost)
//
// One thread at a time, like the models.

#include "bulkdump/cvlbda_export.h"
#include "modeltree/ModelParameters.h"

#include <cstdint>

namespace BDA {

// The direction of a block exchange.
enum BulkMode : std::uint8_t {
    BulkMode_Request = 0, // model into data bytes
    BulkMode_Receive = 1, // data bytes into the model
};

template <class T> void readParam(ModelSrv::ModelParameters<T>& group, std::uint16_t index, T& value)
{
    group.setCurrentIndex(index);
    group.get(&value, group.getCurrentIndex(), false);
}

template <class T> void writeParam(ModelSrv::ModelParameters<T>& group, std::uint16_t index, T value)
{
    group.setCurrentIndex(index);
    group.set(&value, group.getCurrentIndex(), true);
}

template <class T> void assignParam(ModelSrv::ModelParameters<T>& group, std::uint16_t index, T value)
{
    group.setCurrentIndex(index);
    group.set(&value, group.getCurrentIndex(), false);
}

CVLBDA_API void readWriteParamAsByte(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index,
                                     unsigned char* data, BulkMode mode);
CVLBDA_API void readWriteParamAsWordByte(ModelSrv::ModelParameters<std::uint16_t>& group, std::uint16_t index,
                                         unsigned char* data, BulkMode mode);
// data[0] is the high byte, data[1] the low one.
CVLBDA_API void readWriteParamAsPair(ModelSrv::ModelParameters<std::uint16_t>& group, std::uint16_t index,
                                     unsigned char* data, BulkMode mode);

} // namespace BDA
