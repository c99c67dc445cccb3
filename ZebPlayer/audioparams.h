#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/samplefmt.h>
}

// One side of an audio conversion: what the decoder delivers or what the device takes.
struct AudioParams
{
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int channels = 0;
    uint64_t channelLayout = 0; // FFmpeg channel mask
    int sampleRate = 0;

    int bytesPerSecond() const
    {
        const int bytes = format == AV_SAMPLE_FMT_NONE ? 0 : av_get_bytes_per_sample(format);
        return sampleRate * channels * bytes;
    }
};
