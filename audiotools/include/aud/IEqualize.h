#pragma once
// The equaliser object of the audio-tools library. The engine calls it through
// its table of operations, so the order of the virtual functions is the
// contract: never reorder, insert or remove one.
#include <cstdint>

namespace aud {

class IEqualize {
public:
    // Slot 1: not called by the engine.
    virtual int32_t getVersion() = 0;
    // Once, right after creation: channels, bytes per sample (1 to 4), rate.
    virtual void init(int32_t channels, int32_t bytesPerSample, int32_t sampleRate) = 0;
    // Ends the object; nothing may be called on it afterwards.
    virtual void destroy() = 0;
    // Filters interleaved PCM in place; a trailing partial frame is left as it is.
    virtual void process(void* data, int32_t sizeInBytes) = 0;
    // Selects a filter (0: flat, the user's own bands; others: presets);
    // answers 0 when accepted.
    virtual int32_t setFilter(int32_t filter) = 0;
    // Slot 6: not called by the engine.
    virtual int32_t getFilter() = 0;
    virtual int32_t getFilterCount() = 0;
    // Slot 8: not called by the engine.
    virtual int32_t getBandCount() = 0;
    // Band 0 to 9, gain in dB.
    virtual void setBandValue(int32_t band, double value) = 0;
    virtual double getDB(int32_t band) = 0;
    // The preset whose bands lie nearest to the ten gains given.
    virtual int32_t fitInPresetsFilter(double b0, double b1, double b2, double b3, double b4,
                                       double b5, double b6, double b7, double b8, double b9) = 0;

protected:
    ~IEqualize() = default;
};

} // namespace aud
