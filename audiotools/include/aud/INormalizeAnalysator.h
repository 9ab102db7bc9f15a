#pragma once
// The loudness analyser of the audio-tools library, called through its table
// of operations like IEqualize: the order of the virtual functions is the contract.
#include <cstdint>

namespace aud {

class INormalizeAnalysator {
public:
    // Slot 1: not called by the engine.
    virtual int32_t getVersion() = 0;
    // Once, before any block: channels, bytes per sample (1 to 4), rate.
    virtual void init(int32_t channels, int32_t bytesPerSample, int32_t sampleRate) = 0;
    virtual void destroy() = 0;
    // Accumulates one block of interleaved PCM.
    virtual void process(const void* data, int32_t sizeInBytes) = 0;
    // Integrated loudness of everything processed, in LUFS (EBU R 128); the
    // absolute gate, -70, when nothing loud enough was heard.
    virtual double getLevel() = 0;
    // Highest true peak over all channels, in dBTP; -inf for silence.
    virtual double getTruePeak() = 0;

protected:
    ~INormalizeAnalysator() = default;
};

} // namespace aud
