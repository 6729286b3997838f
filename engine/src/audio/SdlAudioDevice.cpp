#include "kelvo/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace kelvo::audio {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const AudioConfig& config,
                                                     std::string& error) {
  bool owns = false;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("audio subsystem unavailable: ") + SDL_GetError();
      return nullptr;
    }
    owns = true;
  }
  auto fail = [&](std::string message) {
    error = std::move(message);
    if (owns)
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  };
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver)
    return fail("no audio driver");
  // These drivers accept a device but nothing is heard, and their clock is not the frame's.
  if (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
    return fail(std::string("no audio output (driver ") + driver + ")");
  }

  SDL_AudioSpec want{};
  want.freq = config.sampleRate > 0 ? config.sampleRate : 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(std::clamp(config.bufferFrames, 64, 8192));
  want.callback = &SdlAudioDevice::Callback;
  // No changes allowed: SDL converts to the hardware's format, so the mixer runs at our rate.
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(want.freq, owns));
  want.userdata = device.get();
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = std::string("cannot open audio device: ") + SDL_GetError();
    return nullptr;  // the device's destructor releases the subsystem
  }
  device->device_ = id;
  SDL_PauseAudioDevice(id, 0);
  return device;
}

SdlAudioDevice::SdlAudioDevice(int sampleRate, bool ownsSubsystem)
    : AudioDevice(sampleRate), ownsSubsystem_(ownsSubsystem) {}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0)
    SDL_CloseAudioDevice(device_);  // waits for a running callback
  if (ownsSubsystem_)
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto& d = *static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  d.TakeCommands();
  d.mixer_.Render(reinterpret_cast<float*>(stream), frames);
  d.Publish();
}

}  // namespace kelvo::audio
