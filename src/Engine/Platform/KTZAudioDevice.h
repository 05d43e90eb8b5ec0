// KTZAudioDevice.h
// The sound output of the platform layer: one output device with a fixed pool of voices, sounds
// decoded from MP3 files, and channels (one use of a voice by one sound). The engine's audio
// system calls only this header; which libraries sit below is this layer's business.
//
// Output choice: the default output device; when there is none, a silent output that runs in real
// time (sounds start, play, loop and end as if heard), so a machine without sound still runs the
// game. Which device is used follows the sound library's own configuration (see the README).
//
// Sounds: a file whose decoded length is at most `StreamThresholdSeconds()` is decoded whole when
// it is created; a longer one is only checked then and is decoded in chunks from the file while a
// channel plays it (each channel reads the file on its own). Every sound is created looping.
//
// Channels: a handle names one use of a voice. Once that use has ended (the sound finished, was
// released, or the voice was taken for a newer play) the handle answers "not playing" and every
// call on it is ignored; it never reaches the sound that uses the voice now.
//
// All calls are made from the main thread; a service thread of the layer refills the streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace KTZ {

struct AudioSoundData; // owned by the device, freed by ReleaseSound or with the device

// One use of a voice: slot 0 is "no channel".
struct AudioChannel {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const AudioChannel&) const = default;
};

class AudioDevice {
public:
    // Opens the output with `voices` voices. Null (with `error` filled) only when not even the
    // silent output can be set up.
    static std::unique_ptr<AudioDevice> Create(int voices, std::string* error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // A looping sound from an MP3 file, or null with `error` saying why ("cannot be opened",
    // "is not MP3 audio", ...), without the path.
    AudioSoundData* CreateSound(const std::string& path, std::string* error);
    // Stops every channel playing `sound` and frees it. Null is ignored.
    void ReleaseSound(AudioSoundData* sound);
    // 0: later plays of the sound do not loop; -1: they loop (the default).
    void SetSoundLoopCount(AudioSoundData* sound, int count);

    // Starts `sound` on a free voice, paused or not. With every voice busy it takes the paused one
    // started longest ago, else the oldest. A null sound, or a streamed file that can no longer be
    // read, gives no channel.
    AudioChannel PlaySound(AudioSoundData* sound, bool paused);
    // True while the channel's use of its voice goes on, paused or not.
    bool IsPlaying(AudioChannel channel);
    void SetPaused(AudioChannel channel, bool paused);
    // Gain, 0 (silent) to 1 (as decoded).
    void SetVolume(AudioChannel channel, float volume);
    // The channel's gain; -1 when it does not play. For the inspector and for checks.
    float Volume(AudioChannel channel);
    // -1 loops for ever; 0 ends the sound at the end of the pass that is playing.
    void SetLoopCount(AudioChannel channel, int count);

    // What the output is: the sound library's device name, or "silent" for the layer's own output.
    std::string OutputName() const;
    // Voices in the pool (at most the number asked for).
    int VoiceCount() const;
    // Files decoded longer than this many seconds are streamed (default 10). For measurements.
    static double StreamThresholdSeconds();
    static void SetStreamThresholdSeconds(double seconds);

    struct Impl;

private:
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace KTZ
