#pragma once

#include <QStringList>
#include <QVector>

#include <SDL2/SDL_audio.h>

struct PlaybackState;

// The sound path of the own engine. SDL pulls samples through sdl_audio_callback, which decodes
// audio packets on SDL's audio thread, converts them to signed 16-bit samples at the device's
// rate, applies the volume and advances the audio clock.

// Opens a device for the stream's rate and channel count. 0 and the device in *deviceId, or -1
// with *deviceId set to 0.
int audio_stream_component_open(PlaybackState* state, SDL_AudioDeviceID* deviceId, int streamIndex);

// SDL's callback. It never waits: with nothing decoded it hands out silence.
void sdl_audio_callback(void* userdata, Uint8* stream, int len);

// Decodes the next piece of audio and appends it to the decoded sound (audioBufferStore from
// audioBufferSize on; the caller counts it in). Its size in bytes, or a negative value when
// nothing is available now (or the file is ending). The clock value before the piece goes into
// *pts.
int audio_decode_frame(PlaybackState* state, double* pts);

// Scales little-endian signed 16-bit samples by factor, truncating toward zero and clipping,
// passes times over.
void audio_scale_volume(Uint8* data, int len, int passes, double factor);

// The order in which playback devices are tried, as indices into deviceNames; -1 stands for
// the system's default device. With windows8Family the headphone/speaker rule applies.
QVector<int> audioDeviceAttempts(const QStringList& deviceNames, bool windows8Family);

// Bytes an opened device holds besides the buffer the callback fills: what lies between handing
// a sample over and hearing it. bufferBytes is the buffer size SDL granted.
int audio_device_queue_bytes(const char* driver, int bufferBytes);

// Pausing and unpausing under the device lock, so a change never lands inside a callback.
void audio_device_pause(SDL_AudioDeviceID id, bool pause);
void audio_device_close(SDL_AudioDeviceID id);

// Frees the decoding state of the audio path (frame, packet, resampler). Only while the device
// is paused or closed.
void audio_release_decoding(PlaybackState* state);
