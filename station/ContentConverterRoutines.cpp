#include "station/ContentConverter.h"

// The conversion routines of the older series. Each is reached through the
// station server's dispatch tables; one not converted yet answers
// ContRes_DoNothing and writes nothing, as a content type the series does
// not convert.

namespace ContSrv {

#define STATION_NOT_CONVERTED_YET(routine)                                                                             \
    std::uint32_t ContentConverter::routine(Data&, Data&)                                                              \
    {                                                                                                                  \
        const auto guard = hold();                                                                                     \
        return ContRes_DoNothing;                                                                                      \
    }

STATION_NOT_CONVERTED_YET(convertArpeggio)
STATION_NOT_CONVERTED_YET(convertPattern)
STATION_NOT_CONVERTED_YET(convertSong)

#undef STATION_NOT_CONVERTED_YET

} // namespace ContSrv
