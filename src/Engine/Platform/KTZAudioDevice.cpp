// KTZAudioDevice.cpp
// The sound output on OpenAL Soft with mpg123 decoding. One process-wide mutex guards every OpenAL
// and decoder call, so the main thread and the service threads (stream refills, the silent
// output's clock) never run into each other, and the OpenAL context (current for the whole
// process) is always the one of the device being worked on.
#include "Platform/KTZAudioDevice.h"

#include "Platform/KTZFiles.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <mpg123.h>

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace KTZ {

namespace {

constexpr int kStreamBuffers = 4;
constexpr size_t kStreamFrames = 8192; // frames per queued buffer (~0.19 s at 44.1 kHz)
constexpr size_t kProbeFrames = 4096;  // decoded to prove a streamed file holds audio
constexpr int kSilentRate = 44100;     // the silent output's rate, stereo float
constexpr auto kServicePeriod = std::chrono::milliseconds(10);
std::atomic<double> gStreamThreshold{10.0};

void InitDecoderLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// A decoder on `path` with its output fixed to signed 16-bit at the file's own rate and channel
// count, so the format cannot change in the middle of a stream. Null with `error` on failure.
mpg123_handle* OpenDecoder(const std::string& path, long* rate, int* channels, std::string* error) {
    InitDecoderLibrary();
    int result = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &result);
    if (!decoder) {
        if (error) *error = std::string("cannot get an MP3 decoder: ") + mpg123_plain_strerror(result);
        return nullptr;
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(decoder, path.c_str()) != MPG123_OK) {
        if (error) *error = "cannot be opened";
        mpg123_delete(decoder);
        return nullptr;
    }
    int encoding = 0;
    if (mpg123_getformat(decoder, rate, channels, &encoding) != MPG123_OK || *rate <= 0 ||
        (*channels != 1 && *channels != 2)) {
        if (error) *error = "is not MP3 audio (no MPEG audio frame could be decoded)";
        mpg123_close(decoder);
        mpg123_delete(decoder);
        return nullptr;
    }
    mpg123_format_none(decoder);
    mpg123_format(decoder, *rate, *channels, MPG123_ENC_SIGNED_16);
    return decoder;
}

void CloseDecoder(mpg123_handle*& decoder) {
    if (!decoder) return;
    mpg123_close(decoder);
    mpg123_delete(decoder);
    decoder = nullptr;
}

// Decodes up to `samples` 16-bit samples into `out`. `ended` is set at the end of the file or at
// the first damaged part that the decoder cannot get past; what came before it is kept.
size_t Decode(mpg123_handle* decoder, int16_t* out, size_t samples, bool* ended) {
    size_t total = 0;
    *ended = false;
    while (total < samples) {
        size_t done = 0;
        const int result = mpg123_read(decoder, reinterpret_cast<unsigned char*>(out + total),
                                       (samples - total) * sizeof(int16_t), &done);
        total += done / sizeof(int16_t);
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            if (done == 0 && result == MPG123_OK) { // no progress: treat as the end
                *ended = true;
                break;
            }
            continue;
        }
        *ended = true; // MPG123_DONE or an error
        break;
    }
    return total;
}

ALenum FormatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

} // namespace

struct AudioSoundData {
    std::string path;
    long rate = 0;
    int channels = 0;
    bool streamed = false;
    ALuint buffer = 0; // the whole sound, when not streamed
    bool loop = true;
};

namespace {

struct Voice {
    ALuint source = 0;
    uint32_t generation = 0;
    AudioSoundData* sound = nullptr; // null: the voice is free
    bool paused = false;
    bool loop = true;
    uint64_t startOrder = 0;
    // Streams only.
    mpg123_handle* decoder = nullptr;
    ALuint buffers[kStreamBuffers] = {};
    bool endOfFile = false;
};

} // namespace

namespace {

std::mutex& OutputMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool silent = false; // the layer's own output: a loopback device rendered in real time
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    bool directChannels = false;
    std::string outputName;

    std::vector<Voice> voices;
    std::set<AudioSoundData*> sounds;
    uint64_t playCount = 0;

    std::condition_variable wake;
    std::thread service;
    bool quit = false;
    std::vector<int16_t> scratch;
    std::vector<float> silentMix;

    ~Impl();
    bool Open(int voiceCount, std::string* error);
    Voice* Find(AudioChannel channel);
    bool Finished(Voice& voice);
    void Stop(Voice& voice);
    bool Fill(Voice& voice, ALuint buffer);
    void ServiceStream(Voice& voice);
    void ServiceLoop();
    bool HasStreams() const;
    void MakeCurrent() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
};

namespace {

// Holds the output mutex with the device's context current.
class DeviceLock {
public:
    explicit DeviceLock(const AudioDevice::Impl& device) : lock_(OutputMutex()) { device.MakeCurrent(); }

private:
    std::lock_guard<std::mutex> lock_;
};

} // namespace

AudioDevice::Impl::~Impl() {
    {
        std::lock_guard lock(OutputMutex());
        quit = true;
    }
    wake.notify_all();
    if (service.joinable()) service.join();
    DeviceLock lock(*this);
    for (Voice& voice : voices) {
        Stop(voice);
        alDeleteSources(1, &voice.source);
        if (voice.buffers[0]) alDeleteBuffers(kStreamBuffers, voice.buffers);
    }
    for (AudioSoundData* sound : sounds) {
        if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
        delete sound;
    }
    sounds.clear();
    if (context) {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

bool AudioDevice::Impl::Open(int voiceCount, std::string* error) {
    std::lock_guard lock(OutputMutex());
    // The default device follows ALSOFT_DRIVERS and the configuration files. Without any usable
    // device, OpenAL Soft's null output (reachable when the null driver is the one in use), and
    // without that, a loopback device the service thread renders in real time and throws away.
    device = alcOpenDevice(nullptr);
    if (!device) device = alcOpenDevice("No Output");
    if (device) {
        const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
        if (!name || !*name) name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        outputName = name ? name : "";
        context = alcCreateContext(device, nullptr);
    } else if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device = openLoopback && renderSamples ? openLoopback(nullptr) : nullptr;
        if (device) {
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT,
                                         ALC_FREQUENCY,
                                         kSilentRate,
                                         0};
            context = alcCreateContext(device, attributes);
            silent = true;
            outputName = "silent";
        }
    }
    if (!device) {
        if (error) *error = "no sound output can be opened, not even a silent one";
        return false;
    }
    if (!context || !alcMakeContextCurrent(context)) {
        if (error) *error = "the sound output opened but its mixing context could not be created";
        return false;
    }
    directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    alListenerf(AL_GAIN, 1.0f);
    voices.reserve(size_t(std::max(voiceCount, 0)));
    for (int i = 0; i < voiceCount; ++i) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break; // the output offers fewer voices
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        voices.push_back(Voice{});
        voices.back().source = source;
    }
    if (voices.empty()) {
        if (error) *error = "the sound output offers no voice to play on";
        return false;
    }
    service = std::thread([this] { ServiceLoop(); });
    return true;
}

Voice* AudioDevice::Impl::Find(AudioChannel channel) {
    if (channel.slot == 0 || channel.slot > voices.size()) return nullptr;
    Voice& voice = voices[channel.slot - 1];
    if (voice.generation != channel.generation || !voice.sound) return nullptr;
    if (Finished(voice)) return nullptr;
    return &voice;
}

// Ends the voice's current use when its sound has played out; true when the voice is free.
bool AudioDevice::Impl::Finished(Voice& voice) {
    if (!voice.sound) return true;
    if (voice.sound->streamed) ServiceStream(voice);
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return false;
    if (voice.sound->streamed) {
        ALint queued = 0;
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0) return false; // an underrun the service thread restarts
    }
    Stop(voice);
    return true;
}

void AudioDevice::Impl::Stop(Voice& voice) {
    if (voice.source) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0); // also unqueues every stream buffer
    }
    CloseDecoder(voice.decoder);
    voice.sound = nullptr;
    voice.endOfFile = false;
}

// Decodes the next part of the voice's stream into `buffer`, going back to the start of the file
// at its end while the voice loops. False when nothing more is coming.
bool AudioDevice::Impl::Fill(Voice& voice, ALuint buffer) {
    if (voice.endOfFile || !voice.decoder) return false;
    const AudioSoundData& sound = *voice.sound;
    const size_t wanted = kStreamFrames * size_t(sound.channels);
    scratch.resize(wanted);
    size_t got = 0;
    bool restarted = false;
    while (got < wanted) {
        bool ended = false;
        const size_t n = Decode(voice.decoder, scratch.data() + got, wanted - got, &ended);
        got += n;
        if (!ended) continue;
        // A pass that yields nothing after a restart would loop for ever: end instead.
        if (!voice.loop || (restarted && n == 0) || mpg123_seek(voice.decoder, 0, SEEK_SET) < 0) {
            voice.endOfFile = true;
            break;
        }
        restarted = true;
    }
    got -= got % size_t(sound.channels);
    if (got == 0) return false;
    alBufferData(buffer, FormatOf(sound.channels), scratch.data(), ALsizei(got * sizeof(int16_t)), ALsizei(sound.rate));
    alSourceQueueBuffers(voice.source, 1, &buffer);
    return true;
}

void AudioDevice::Impl::ServiceStream(Voice& voice) {
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        Fill(voice, buffer);
    }
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0 && !voice.paused) alSourcePlay(voice.source); // ran dry: go on
}

bool AudioDevice::Impl::HasStreams() const {
    return std::any_of(voices.begin(), voices.end(),
                       [](const Voice& v) { return v.sound && v.sound->streamed && !v.endOfFile; });
}

void AudioDevice::Impl::ServiceLoop() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    uint64_t rendered = 0;
    std::unique_lock lock(OutputMutex());
    while (!quit) {
        MakeCurrent();
        if (silent) {
            // Mix what real time asks for; after a long stall, skip ahead rather than catch up.
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            const uint64_t due = uint64_t(elapsed * kSilentRate);
            if (due > rendered + kSilentRate / 5) rendered = due - kSilentRate / 5;
            while (rendered < due) {
                const uint64_t frames = std::min<uint64_t>(due - rendered, 2048);
                silentMix.resize(frames * 2);
                renderSamples(device, silentMix.data(), ALCsizei(frames));
                rendered += frames;
            }
        }
        for (Voice& voice : voices)
            if (voice.sound && voice.sound->streamed) ServiceStream(voice);
        if (silent || HasStreams())
            wake.wait_for(lock, kServicePeriod);
        else
            wake.wait(lock);
    }
}

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Create(int voices, std::string* error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->Open(voices, error)) return nullptr;
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

AudioSoundData* AudioDevice::CreateSound(const std::string& givenPath, std::string* error) {
    const std::string path = NativePath(givenPath);
    if (FILE* file = std::fopen(path.c_str(), "rb"))
        std::fclose(file);
    else {
        if (error) *error = "cannot be opened";
        return nullptr;
    }
    auto sound = std::make_unique<AudioSoundData>();
    sound->path = path;
    mpg123_handle* decoder = OpenDecoder(path, &sound->rate, &sound->channels, error);
    if (!decoder) return nullptr;
    const off_t length = mpg123_length(decoder); // frames; from the header, or estimated
    sound->streamed = length < 0 || double(length) / double(sound->rate) > gStreamThreshold.load();

    std::vector<int16_t> samples;
    bool ended = false;
    if (sound->streamed) {
        samples.resize(kProbeFrames * size_t(sound->channels));
        samples.resize(Decode(decoder, samples.data(), samples.size(), &ended));
    } else {
        const size_t chunk = 65536;
        while (!ended) {
            const size_t before = samples.size();
            samples.resize(before + chunk);
            samples.resize(before + Decode(decoder, samples.data() + before, chunk, &ended));
        }
    }
    CloseDecoder(decoder);
    samples.resize(samples.size() - samples.size() % size_t(sound->channels));
    if (samples.empty()) {
        if (error) *error = "holds no MP3 audio that can be decoded";
        return nullptr;
    }

    DeviceLock lock(*impl_);
    if (!sound->streamed) {
        alGetError();
        alGenBuffers(1, &sound->buffer);
        alBufferData(sound->buffer, FormatOf(sound->channels), samples.data(),
                     ALsizei(samples.size() * sizeof(int16_t)), ALsizei(sound->rate));
        if (alGetError() != AL_NO_ERROR) {
            if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
            if (error) *error = "could not be handed to the sound output";
            return nullptr;
        }
    }
    impl_->sounds.insert(sound.get());
    return sound.release();
}

void AudioDevice::ReleaseSound(AudioSoundData* sound) {
    if (!sound) return;
    DeviceLock lock(*impl_);
    if (!impl_->sounds.erase(sound)) return;
    for (Voice& voice : impl_->voices)
        if (voice.sound == sound) impl_->Stop(voice);
    if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
    delete sound;
}

void AudioDevice::SetSoundLoopCount(AudioSoundData* sound, int count) {
    DeviceLock lock(*impl_);
    if (impl_->sounds.count(sound)) sound->loop = count != 0;
}

AudioChannel AudioDevice::PlaySound(AudioSoundData* sound, bool paused) {
    DeviceLock lock(*impl_);
    Impl& d = *impl_;
    if (!sound || !d.sounds.count(sound)) return {};
    // A free voice, else the paused one started longest ago, else the oldest of all.
    Voice* chosen = nullptr;
    for (Voice& voice : d.voices)
        if (d.Finished(voice)) {
            chosen = &voice;
            break;
        }
    if (!chosen)
        chosen = &*std::min_element(d.voices.begin(), d.voices.end(), [](const Voice& a, const Voice& b) {
            return a.paused != b.paused ? a.paused : a.startOrder < b.startOrder;
        });
    Voice& voice = *chosen;
    d.Stop(voice);
    ++voice.generation;
    voice.paused = paused;
    voice.loop = sound->loop;
    voice.startOrder = ++d.playCount;
    const ALuint source = voice.source;
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, d.directChannels && sound->channels == 2 ? AL_TRUE : AL_FALSE);
    if (sound->streamed) {
        long rate = 0;
        int channels = 0;
        voice.decoder = OpenDecoder(sound->path, &rate, &channels, nullptr);
        if (voice.decoder && (rate != sound->rate || channels != sound->channels)) CloseDecoder(voice.decoder);
        if (!voice.decoder) return {}; // the file went away or changed under the sound
        if (!voice.buffers[0]) alGenBuffers(kStreamBuffers, voice.buffers);
        voice.sound = sound;
        alSourcei(source, AL_LOOPING, AL_FALSE);
        for (ALuint buffer : voice.buffers)
            if (!d.Fill(voice, buffer)) break;
        d.wake.notify_all();
    } else {
        voice.sound = sound;
        alSourcei(source, AL_BUFFER, ALint(sound->buffer));
        alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    }
    if (!paused) alSourcePlay(source);
    const uint32_t slot = uint32_t(chosen - d.voices.data()) + 1;
    return AudioChannel{slot, voice.generation};
}

bool AudioDevice::IsPlaying(AudioChannel channel) {
    DeviceLock lock(*impl_);
    return impl_->Find(channel) != nullptr;
}

void AudioDevice::SetPaused(AudioChannel channel, bool paused) {
    DeviceLock lock(*impl_);
    Voice* voice = impl_->Find(channel);
    if (!voice) return;
    voice->paused = paused;
    ALint state = AL_STOPPED;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(voice->source);
    if (!paused && state != AL_PLAYING) alSourcePlay(voice->source);
}

void AudioDevice::SetVolume(AudioChannel channel, float volume) {
    DeviceLock lock(*impl_);
    if (Voice* voice = impl_->Find(channel)) alSourcef(voice->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

float AudioDevice::Volume(AudioChannel channel) {
    DeviceLock lock(*impl_);
    Voice* voice = impl_->Find(channel);
    if (!voice) return -1.0f;
    ALfloat gain = 1.0f;
    alGetSourcef(voice->source, AL_GAIN, &gain);
    return gain;
}

void AudioDevice::SetLoopCount(AudioChannel channel, int count) {
    DeviceLock lock(*impl_);
    Voice* voice = impl_->Find(channel);
    if (!voice) return;
    voice->loop = count != 0;
    if (!voice->sound->streamed) {
        alSourcei(voice->source, AL_LOOPING, voice->loop ? AL_TRUE : AL_FALSE);
    } else if (voice->loop && voice->endOfFile && voice->decoder && mpg123_seek(voice->decoder, 0, SEEK_SET) >= 0) {
        voice->endOfFile = false; // looping again before the last pass has drained
        impl_->wake.notify_all();
    }
}

std::string AudioDevice::OutputName() const { return impl_->outputName; }
int AudioDevice::VoiceCount() const { return int(impl_->voices.size()); }
double AudioDevice::StreamThresholdSeconds() { return gStreamThreshold.load(); }
void AudioDevice::SetStreamThresholdSeconds(double seconds) { gStreamThreshold.store(seconds); }

} // namespace KTZ
