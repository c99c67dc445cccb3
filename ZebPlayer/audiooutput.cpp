/*
 * Feeds the sound device: SDL calls back for bytes, and packets from the audio queue are decoded,
 * resampled to the device's format, stored and copied out from there. PlaybackState carries
 * everything between calls, so the decoder, the resampler, the store and the clock pick up where
 * the last callback stopped. audioClock marks the end of what has been decoded, and the position
 * being heard is worked out backwards from it. A device has to be opened first, since that sets
 * the target format and resets the store, and the decoding state is released only once callbacks
 * have stopped.
 */
#include "ZebPlayer/audiooutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <SDL2/SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

#include "ZebPlayer/audiothread.h"
#include "ZebPlayer/playbackstate.h"
#include "ZebPlayer/zeblog.h"

namespace {
const uint64_t kDownmixBits = AV_CH_STEREO_LEFT | AV_CH_STEREO_RIGHT;
// NaN in leadInFrom means that no gap is waiting to be filled. It has to be tested with
// std::isnan, because NaN compares unequal even to itself.
const double kNoLeadIn = std::numeric_limits<double>::quiet_NaN();
// Gaps shorter than this before the first sound are not filled.
const double kLeadInTolerance = 0.002;
// Longest silence put in front of a late sound (its bytes must fit in an int).
const double kMaxLeadIn = 600.0;
// Requests decoded ahead beyond the one being served.
const int kDecodeAheadRequests = 12;

// Gives FFmpeg's usual layout for a channel count as a bit mask, or 0 when the count has no such
// layout. Callers treat 0 as an unsupported count.
uint64_t defaultLayoutMask(int channels)
{
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    return mask;
}

// Each step clears the lowest set bit, so the loop runs once per channel: 0x3 gives 2 and 0x3F
// gives 6.
int maskChannels(uint64_t mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// Converts one decoded frame into `out` (at most `capacity` bytes) in the device's format. Bytes,
// or -1 to drop the frame.
int convertFrame(PlaybackState* s, AVFrame* frame, uint8_t* out, int capacity)
{
    const int channels = frame->ch_layout.nb_channels;
    uint64_t mask = 0;
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE && frame->ch_layout.nb_channels == channels)
        mask = frame->ch_layout.u.mask;
    else
        mask = defaultLayoutMask(channels);
    if (mask == 0)
        return -1;

    const auto format = static_cast<AVSampleFormat>(frame->format);
    // audioSource starts out equal to audioTarget, so frames already in the device's form never
    // build a resampler. The first frame that differs in format, layout or rate builds one, and a
    // later change in the stream replaces it.
    if (format != s->audioSource.format || mask != s->audioSource.channelLayout
        || frame->sample_rate != s->audioSource.sampleRate) {
        swr_free(&s->swrContext);
        AVChannelLayout in, out;
        av_channel_layout_from_mask(&in, mask);
        av_channel_layout_from_mask(&out, s->audioTarget.channelLayout);
        int ret = swr_alloc_set_opts2(&s->swrContext, &out, s->audioTarget.format,
                                      s->audioTarget.sampleRate, &in, format, frame->sample_rate,
                                      0, nullptr);
        if (ret >= 0)
            ret = swr_init(s->swrContext);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (ret < 0) {
            ZLOG << "swr_init failed:" << zeblog::errorText(ret);
            swr_free(&s->swrContext);
            return -1;
        }
        // Recorded only after swr_init has succeeded, so following frames of the same form skip
        // the rebuild.
        s->audioSource.format = format;
        s->audioSource.channels = channels;
        s->audioSource.channelLayout = mask;
        s->audioSource.sampleRate = frame->sample_rate;
    }

    const int bytesPerSample = av_get_bytes_per_sample(s->audioTarget.format);
    if (s->swrContext) {
        // Room in samples per channel, which is the unit swr_convert counts in: 19200 bytes of
        // 16-bit stereo hold 19200 / 2 / 2 = 4800.
        const int samples = capacity / s->audioTarget.channels / bytesPerSample;
        const int n = swr_convert(s->swrContext, &out, samples,
                                  const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (n < 0) {
            ZLOG << "swr_convert failed:" << zeblog::errorText(n);
            return -1;
        }
        // A completely filled output may mean that the resampler still holds sound that did not
        // fit. Initialising it again discards that rest, so it cannot delay later frames.
        if (n == samples) {
            ZLOG << "audio buffer is probably too small";
            swr_init(s->swrContext);
        }
        return n * s->audioTarget.channels * bytesPerSample;
    }
    // Without a resampler the frame is already interleaved in the device's format, so plane 0
    // holds all channels. Alignment 1 gives the size without padding.
    const int size = av_samples_get_buffer_size(nullptr, channels, frame->nb_samples, format, 1);
    if (size < 0 || size > capacity)
        return -1;
    std::memcpy(out, frame->data[0], size_t(size));
    return size;
}

// Decodes ahead of the device: when what is left of the decoded sound does not cover a request
// of `len` bytes, enough for this and a few more requests is decoded in one go (decoding a frame
// costs several times as much when the decoder's data went cold during a sleep).
void fillAhead(PlaybackState* s, int len)
{
    if (s->audioBufferSize - s->audioBufferIndex >= len)
        return;
    const int left = s->audioBufferSize - s->audioBufferIndex;
    // The unplayed rest moves to the front because audio_decode_frame appends at audioBufferSize.
    // The two ranges can overlap, hence memmove, and size and index must change together with the
    // move.
    std::memmove(s->audioBufferStore, s->audioBufferStore + s->audioBufferIndex, size_t(left));
    s->audioBufferSize = left;
    s->audioBufferIndex = 0;
    s->audioBuffer = s->audioBufferStore;
    // A request of 4096 bytes asks for 13 * 4096 = 53248, unless half the store is less. Stopping
    // at half leaves room behind the last piece, since a frame that does not fit is cut or
    // dropped.
    const int wanted = std::min(len * (1 + kDecodeAheadRequests), PlaybackState::kAudioBufferStoreSize / 2);
    while (s->audioBufferSize < wanted) {
        double pts = 0;
        const int bytes = audio_decode_frame(s, &pts);
        if (bytes < 0)
            break;
        s->audioBufferSize += bytes;
    }
}
} // namespace

// Alternates between two steps until a piece is ready: take frames from the decoder while
// audioPacketPending is set, then feed it the next packet. One packet can yield several frames, so
// the flag survives the return and the next call goes on with the same packet.
int audio_decode_frame(PlaybackState* s, double* pts)
{
    AVCodecContext* ctx = s->audioCodecContext;
    if (!ctx || !s->audioStream)
        return -1;
    // Frame and packet are allocated on first use and kept for later calls; audio_release_decoding
    // frees them.
    if (!s->audioFrame && !(s->audioFrame = av_frame_alloc()))
        return AVERROR(ENOMEM);
    if (!s->audioPacket && !(s->audioPacket = av_packet_alloc()))
        return AVERROR(ENOMEM);
    const double timeBase = av_q2d(s->audioStream->time_base);
    const int bytesPerSecond = s->audioTarget.bytesPerSecond();

    for (;;) {
        while (s->audioPacketPending) {
            const int ret = avcodec_receive_frame(ctx, s->audioFrame);
            if (ret < 0) {
                // AVERROR(EAGAIN): the packet is used up; end of stream or an error: the rest of
                // the packet is dropped.
                s->audioPacketPending = false;
                break;
            }
            AVFrame* frame = s->audioFrame;
            // A time stamp sets the clock exactly. A frame without one continues from the end of
            // the previous piece.
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
                s->audioClock = frame->best_effort_timestamp * timeBase;
            const int bytes = convertFrame(s, frame, s->audioBufferStore + s->audioBufferSize,
                                           PlaybackState::kAudioBufferStoreSize - s->audioBufferSize);
            if (bytes <= 0 || bytesPerSecond <= 0) {
                av_frame_unref(frame);
                continue;
            }
            *pts = s->audioClock;
            // From here on audioClock is the end of the piece: 4096 bytes at 192000 bytes per
            // second move it from 1.0 to about 1.0213.
            s->audioClock = s->audioClock + double(bytes) / bytesPerSecond;
            if (s->audioSeekDrop) {
                // The end of the piece is compared, so the piece that contains the target is kept
                // whole. With a target of 10.0, a piece from 9.97 to 9.99 is dropped and one from
                // 9.99 to 10.01 is played.
                if (s->audioClock < s->seekTarget) {
                    av_frame_unref(frame);
                    continue;
                }
                s->audioSeekDrop = 0;
                s->audioSeekReached = true;
                s->wake(); // the read thread reports it
            }
            // The first sound after a start or a seek: when it starts later than the point the
            // playback starts from, silence fills the gap.
            const double from = s->leadInFrom.exchange(kNoLeadIn);
            if (!std::isnan(from) && *pts - from > kLeadInTolerance) {
                const int frameBytes = s->audioTarget.channels * av_get_bytes_per_sample(s->audioTarget.format);
                const double gap = std::min(*pts - from, kMaxLeadIn);
                // Truncating to whole sample frames before multiplying keeps the channels in step.
                // A gap of 0.5 s at 48000 Hz in 16-bit stereo becomes 24000 * 4 = 96000 bytes.
                s->leadInBytes = frameBytes > 0 ? int(gap * s->audioTarget.sampleRate) * frameBytes : 0;
                *pts -= double(s->leadInBytes) / bytesPerSecond;
            }
            av_frame_unref(frame);
            return bytes;
        }

        if (s->quit) {
            packet_queue_flush(&s->audioQueue);
            return -1;
        }
        if (!packet_queue_get(&s->audioQueue, s->audioPacket, 0)) {
            if (s->endOfInput) {
                // A null packet makes the decoder give out the frames it still holds. It is sent
                // once, and only when the queue is found empty again after that does the decoder
                // count as drained.
                if (!s->audioDrainSent) {
                    s->audioDrainSent = true;
                    if (avcodec_send_packet(ctx, nullptr) >= 0)
                        s->audioPacketPending = true;
                    continue;
                }
                s->audioDecoderDrained = true;
            }
            return -1;
        }
        s->audioDecoderDrained = false;
        // A flush packet separates the sound before a seek from the sound after it. Flushing also
        // takes the decoder out of draining, so clearing audioDrainSent lets the next end of input
        // drain it again.
        if (is_flush_packet(s->audioPacket)) {
            avcodec_flush_buffers(ctx);
            s->audioDrainSent = false;
            av_packet_unref(s->audioPacket);
            continue;
        }
        // Gives the clock a start in case the decoded frame has no time stamp of its own.
        if (s->audioPacket->pts != AV_NOPTS_VALUE)
            s->audioClock = s->audioPacket->pts * timeBase;
        const int ret = avcodec_send_packet(ctx, s->audioPacket);
        av_packet_unref(s->audioPacket);
        if (ret < 0) {
            ZLOG << "audio avcodec_send_packet:" << ret << zeblog::errorText(ret);
            continue;
        }
        s->audioPacketPending = true;
    }
}

void sdl_audio_callback(void* userdata, Uint8* stream, int len)
{
    auto* s = static_cast<PlaybackState*>(userdata);
    // Taken before decoding, so the time spent in fillAhead does not shift the moment the heard
    // position belongs to.
    const int64_t callbackTime = av_gettime_relative();
    int written = 0;
    fillAhead(s, len);
    while (len > 0) {
        int chunk = 0;
        if (s->leadInBytes > 0) {
            chunk = std::min(len, s->leadInBytes);
            std::memset(stream, 0, size_t(chunk));
            s->leadInBytes -= chunk;
        } else if (s->audioBufferIndex < s->audioBufferSize) {
            chunk = std::min(len, s->audioBufferSize - s->audioBufferIndex);
            // While stepping, the sound is muted but still used up, so the index and the clock
            // move on as in normal playback.
            if (s->stepFrame) {
                std::memset(stream, 0, size_t(chunk));
            } else {
                // The volume is applied to SDL's buffer and not to the store, so a change is heard
                // from the next callback on and not only after the sound decoded ahead.
                std::memcpy(stream, s->audioBufferStore + s->audioBufferIndex, size_t(chunk));
                audio_scale_volume(stream, chunk, 1, s->volume);
            }
            s->audioBufferIndex += chunk;
        } else {
            // Nothing decoded now: silence for the rest, never a wait inside the callback.
            std::memset(stream, 0, size_t(len));
            // This silence is not added to written, so it does not count as played sound; lead-in
            // silence does.
            break;
        }
        len -= chunk;
        stream += chunk;
        written += chunk;
    }
    // The sound has run out once the decoder is drained and everything decoded is handed over.
    s->audioDrained = s->audioDecoderDrained && s->leadInBytes == 0 && s->audioBufferIndex >= s->audioBufferSize;

    // The position heard at the time of this call: the end of what has been handed over, less
    // what this call handed over and what the device still holds before it.
    const int bytesPerSecond = s->audioTarget.bytesPerSecond();
    // While a seek is still dropping pieces, audioClock runs through sound nobody hears, so no
    // position is published.
    if (written > 0 && bytesPerSecond > 0 && !s->audioSeekDrop) {
        const int notHandedOver = s->leadInBytes + (s->audioBufferSize - s->audioBufferIndex);
        // With audioClock at 10.0 and 19200 bytes left at 192000 per second, the handed-over sound
        // ends at 9.9. If this call wrote 4096 bytes and the device holds another 4096, the
        // position heard is about 9.857.
        const double handedOverEnd = s->audioClock - double(notHandedOver) / bytesPerSecond;
        const double heard = handedOverEnd - double(written + s->deviceQueueBytes) / bytesPerSecond;
        s->setPlayedClock(heard, handedOverEnd, callbackTime);
    }
}

void audio_scale_volume(Uint8* data, int len, int passes, double factor)
{
    if (factor == 1.0)
        return;
    // A trailing odd byte is left unchanged.
    const int samples = len / 2;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < samples; ++i) {
            Uint8* p = data + 2 * i;
            const auto value = static_cast<int16_t>(uint16_t(p[0]) | (uint16_t(p[1]) << 8));
            double scaled = value * factor;
            int result;
            // Clipping comes before the cast, because converting a double outside the range of int
            // is undefined. 20000 at factor 2.0 becomes 32767, and -5 at 0.5 becomes -2.
            if (scaled >= 32767.0)
                result = 32767;
            else if (scaled <= -32768.0)
                result = -32768;
            else
                result = static_cast<int>(scaled); // truncates toward zero
            const auto out = static_cast<uint16_t>(static_cast<int16_t>(result));
            p[0] = Uint8(out & 0xff);
            p[1] = Uint8(out >> 8);
        }
    }
}

QVector<int> audioDeviceAttempts(const QStringList& deviceNames, bool windows8Family)
{
    QVector<int> attempts;
    if (windows8Family) {
        const QString headphones = QStringLiteral("耳机");
        const QString speakers = QStringLiteral("扬声器");
        int speaker = -1;
        for (int i = 0; i < deviceNames.size(); ++i) {
            // The first headphone entry wins at once and is the only attempt. Otherwise the last
            // matching speaker entry is used, and with neither the list stays empty and opening
            // fails.
            if (deviceNames.at(i).contains(headphones, Qt::CaseSensitive))
                return {i};
            if (deviceNames.at(i).contains(speakers, Qt::CaseSensitive))
                speaker = i;
        }
        if (speaker >= 0)
            attempts << speaker;
        return attempts;
    }
    if (deviceNames.isEmpty())
        return attempts;
    // The default device comes first, then each device three times in a row: two devices give -1,
    // 0, 0, 0, 1, 1, 1.
    attempts << -1;
    for (int i = 0; i < deviceNames.size(); ++i)
        attempts << i << i << i;
    return attempts;
}

int audio_stream_component_open(PlaybackState* s, SDL_AudioDeviceID* deviceId, int streamIndex)
{
    *deviceId = 0;
    AVFormatContext* fc = s->formatContext;
    AVCodecContext* ctx = s->audioCodecContext;
    if (!fc || !ctx || streamIndex < 0 || streamIndex >= int(fc->nb_streams))
        return -1;

    const int rate = ctx->sample_rate;
    // This is the default layout for the channel count, which may differ from the stream's own;
    // convertFrame remaps the channels in that case.
    const uint64_t mask = defaultLayoutMask(ctx->ch_layout.nb_channels) & ~kDownmixBits;
    if (rate <= 0 || mask == 0) {
        ZLOG << "Invalid sample rate or channel count!";
        return -1;
    }

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Uint8(maskChannels(mask));
    wanted.silence = 0;
    // Counted in sample frames, so at 48000 Hz each callback covers about 21 ms.
    wanted.samples = 1024;
    wanted.callback = sdl_audio_callback;
    wanted.userdata = s;
    SDL_AudioSpec have;
    SDL_zero(have);

    QStringList names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        // An unnamed device still takes a place in the list, so positions in names stay equal to
        // SDL's device indices.
        names << QString::fromUtf8(name ? name : "");
    }
    // A driver that cannot list its devices still has a default one.
    const QVector<int> attempts = count < 0 ? QVector<int>{-1}
                                            : audioDeviceAttempts(names, AudioThread::watchesDevices());
    SDL_AudioDeviceID id = 0;
    // Matches no attempt, as -1 already stands for the default device. The short delay below
    // therefore comes only before a repeat of the same device.
    int previous = -2;
    QString openedName;
    for (int index : attempts) {
        if (index == previous)
            SDL_Delay(10);
        previous = index;
        if (index < 0) {
            id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &have, 0);
            if (id) {
                ZLOG << "SDL_OpenAudioDevice default sucessed:" << SDL_GetCurrentAudioDriver();
                openedName = QStringLiteral("default");
                break;
            }
            ZLOG << "SDL_OpenAudioDevice default Fail:" << SDL_GetError();
            continue;
        }
        const QByteArray name = names.at(index).toUtf8();
        id = SDL_OpenAudioDevice(name.constData(), 0, &wanted, &have, 0);
        if (id) {
            ZLOG << "SDL_OpenAudioDevice sucessed:" << SDL_GetCurrentAudioDriver();
            openedName = names.at(index);
            break;
        }
        ZLOG << "SDL_OpenAudioDevice Fail:" << names.at(index) << SDL_GetError();
    }
    if (!id) {
        // Each failed attempt has logged its own error, so this covers only the case where there
        // was nothing to try.
        if (attempts.isEmpty())
            ZLOG << "SDL_OpenAudioDevice Fail" << SDL_GetError();
        return -1;
    }
    ZLOG << "OpenAudio id:" << id << "name:" << openedName;

    // The volume scaling and the S16 target set below both rely on 16-bit samples, so any other
    // format is refused.
    if (have.format != AUDIO_S16SYS) {
        std::fprintf(stderr, "SDL advised audio format %d is not supported!\n", int(have.format));
        SDL_CloseAudioDevice(id);
        return -1;
    }
    uint64_t grantedMask = mask;
    if (have.channels != wanted.channels) {
        grantedMask = defaultLayoutMask(have.channels);
        if (!grantedMask) {
            std::fprintf(stderr, "SDL advised channel count %d is not supported!\n", int(have.channels));
            SDL_CloseAudioDevice(id);
            return -1;
        }
    }

    AudioParams params;
    params.format = AV_SAMPLE_FMT_S16;
    params.channels = have.channels;
    params.channelLayout = grantedMask;
    params.sampleRate = have.freq;
    // SDL hands over a new device paused, so the callback does not run while these fields are
    // being set.
    s->audioSource = params;
    s->audioTarget = params;
    s->audioHardwareBufferSize = int(have.size);
    s->deviceQueueBytes = audio_device_queue_bytes(SDL_GetCurrentAudioDriver(), int(have.size));
    AVStream* stream = fc->streams[streamIndex];
    // Lets the demuxer deliver this stream's packets.
    stream->discard = AVDISCARD_DEFAULT;
    s->audioStream = stream;
    s->audioBufferSize = 0;
    s->audioBufferIndex = 0;
    s->audioPacketPending = false;
    *deviceId = id;
    return 0;
}

int audio_device_queue_bytes(const char* driver, int bufferBytes)
{
    // SDL's file and null drivers take each buffer as the callback hands it over and then wait
    // while it plays: nothing else is queued. A sound device holds one more buffer.
    const QByteArray name(driver ? driver : "");
    // The result becomes deviceQueueBytes, which the callback subtracts from the clock; too large
    // a value would make the reported position lag behind the sound.
    if (name == "disk" || name == "dummy")
        return 0;
    return bufferBytes;
}

void audio_device_pause(SDL_AudioDeviceID id, bool pause)
{
    // SDL never gives 0 to an opened device, so 0 stands for none here and in audio_device_close.
    if (!id)
        return;
    SDL_LockAudioDevice(id);
    SDL_PauseAudioDevice(id, pause ? 1 : 0);
    SDL_UnlockAudioDevice(id);
}

void audio_device_close(SDL_AudioDeviceID id)
{
    if (id)
        SDL_CloseAudioDevice(id);
}

void audio_release_decoding(PlaybackState* s)
{
    // These calls also null the pointers, so releasing twice does no harm and audio_decode_frame
    // allocates afresh when needed. audioSource is not touched here; audio_stream_component_open
    // sets it again.
    av_frame_free(&s->audioFrame);
    av_packet_free(&s->audioPacket);
    swr_free(&s->swrContext);
    s->audioPacketPending = false;
    s->audioBuffer = nullptr;
    s->audioBufferSize = 0;
    s->audioBufferIndex = 0;
}
