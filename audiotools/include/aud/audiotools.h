#pragma once
// The three exports of libaudiotools.so, resolved by name at run time.
#include "aud/IEqualize.h"
#include "aud/INormalizeAnalysator.h"

#if defined(AUDIOTOOLS_BUILD)
#define AUDIOTOOLS_EXPORT __attribute__((visibility("default")))
#else
#define AUDIOTOOLS_EXPORT
#endif

extern "C" {
AUDIOTOOLS_EXPORT aud::IEqualize* createEqualizer();
AUDIOTOOLS_EXPORT aud::INormalizeAnalysator* createNormalizeAnalysator();
// A level difference in dB as a gain factor scaled by 32767 (callers divide).
AUDIOTOOLS_EXPORT double convertDeltaDBValue(double deltaDB);
}

using CreateEqualizerFn = aud::IEqualize* (*)();
using CreateNormalizeAnalysatorFn = aud::INormalizeAnalysator* (*)();
using ConvertDeltaDBValueFn = double (*)(double);
