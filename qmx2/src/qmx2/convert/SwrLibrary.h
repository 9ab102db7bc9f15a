#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace qmx2::samplerateconverter {

// The functions of libswresample, and of libavutil, that the resampler calls.
#define QMX2_SWR_FUNCTIONS(X) X(swr_alloc_set_opts2) X(swr_init) X(swr_free) X(swr_convert) X(swr_get_out_samples)
#define QMX2_AVUTIL_FUNCTIONS(X) \
  X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_opt_set_int) X(av_opt_set_double)

struct SwrFunctions {
#define QMX2_SWR_POINTER(name) decltype(&::name) name = nullptr;
  QMX2_SWR_FUNCTIONS(QMX2_SWR_POINTER)
  QMX2_AVUTIL_FUNCTIONS(QMX2_SWR_POINTER)
#undef QMX2_SWR_POINTER
};

// libswresample and libavutil of the versions compiled against, loaded by
// the first resampler: a process that never resamples maps neither, nor
// the video and GPU libraries libavutil pulls in. Throws veko::CError
// naming the library that does not load or the function it lacks, and
// tries again on the next call; once loaded they stay.
const SwrFunctions& swrFunctions();

} // namespace qmx2::samplerateconverter
