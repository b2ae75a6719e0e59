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
// The field encodings the parameter blocks share besides those three (the
// same select-then-read-or-write access; any other mode does nothing):
//
//   readWriteParamAsBytePair     8-bit element with a range above 127, two
//                                bytes hi lo (hi is bit 7)
//   readWriteParamAsNibbleSplit  8-bit element, two bytes holding its high
//                                and low nibble
//   readWriteParamsAsNibbles     two 8-bit elements in one byte: the first
//                                in the low nibble, the second in the high
//   readWriteParamAsBit          a 0/1 element as one bit (mask) of a byte
//                                that other fields share: on request the
//                                bit is ORed into the byte
//   readWriteParamAsFourNibbles  16-bit element, four bytes of one nibble
//                                each, most significant first
//   readWriteName                a name of length characters in exactly
//                                length bytes (no terminator; zeros after a
//                                shorter name); on request every byte is
//                                masked to 7 bits, so an imported character
//                                cannot end the message inside the block
//
// One thread at a time, like the models.

#include "bulkdump/cvlbda_export.h"
#include "modeltree/ModelParameters.h"
#include "modeltree/ModelPart.h"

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

CVLBDA_API void readWriteParamAsBytePair(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index,
                                         unsigned char* data, BulkMode mode);
CVLBDA_API void readWriteParamAsNibbleSplit(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index,
                                            unsigned char* data, BulkMode mode);
CVLBDA_API void readWriteParamsAsNibbles(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t first,
                                         std::uint16_t second, unsigned char* data, BulkMode mode);
CVLBDA_API void readWriteParamAsBit(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index,
                                    unsigned char mask, unsigned char* data, BulkMode mode);
CVLBDA_API void readWriteParamAsFourNibbles(ModelSrv::ModelParameters<std::uint16_t>& group, std::uint16_t index,
                                            unsigned char* data, BulkMode mode);
// leaf: a string leaf of the model whose root is root.
CVLBDA_API void readWriteName(ModelSrv::ModelPart& leaf, ModelSrv::ModelRoot* root, std::uint32_t length,
                              unsigned char* data, BulkMode mode);

} // namespace BDA
