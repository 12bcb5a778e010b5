/*
 * Turns encoded sound bytes into a clip and reads it back as mono. Load finds the resource and
 * passes its bytes to FromBytes, which decodes them before a clip exists, so a failed decode
 * leaves no half-built object. MonoAt then samples the decoded frames.
 */
#include "platform/media/AudioClip.h"

#include <cmath>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace platform {

AudioClip::AudioClip(std::string name, DecodedAudio audio) : name_(std::move(name)), audio_(std::move(audio)) {}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::span<const std::uint8_t> bytes) {
  std::string error;
  std::optional<DecodedAudio> audio = AudioDecoder::Decode(bytes, &error);
  if (!audio) {
    Log::Error("audio: cannot read the clip " + name + ": " + error);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), std::move(*audio));
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
  for (const char* extension : {"", ".ogg", ".wav"}) {
    std::optional<TextAsset> asset = Resources::LoadText(std::string(path) + extension);
    if (!asset) continue;
    std::string_view name = path.substr(path.find_last_of('/') + 1);  // npos + 1 is 0
    // Only a path found as given loses its extension: "sfx/hit.ogg" gives "hit", but "sfx/hit.v2"
    // found through ".ogg" stays "hit.v2".
    if (*extension == '\0' && name.find('.') != std::string_view::npos) name = name.substr(0, name.rfind('.'));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(asset->bytes.data());
    // The first resource found decides; if it cannot be decoded, no other extension is tried.
    return FromBytes(std::string(name), {bytes, asset->bytes.size()});
  }
  return nullptr;
}

float AudioClip::MonoAt(double frame) const {
  const std::size_t frames = audio_.frames();
  if (frames == 0 || frame < 0) return 0;
  const double whole = std::floor(frame);
  const auto at = static_cast<std::size_t>(whole);
  if (at >= frames) return 0;
  const auto channels = static_cast<std::size_t>(audio_.channels);
  auto mono = [&](std::size_t f) {
    int sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += audio_.samples[f * channels + c];
    // Dividing by 32768 maps the lowest sample, -32768, to exactly -1.
    return static_cast<float>(sum) / static_cast<float>(channels) / 32768.0f;
  };
  const float here = mono(at);
  const auto fraction = static_cast<float>(frame - whole);
  // The last frame has no successor to blend with, so it is returned unblended.
  if (fraction == 0 || at + 1 >= frames) return here;
  return here + (mono(at + 1) - here) * fraction;
}

}  // namespace platform
