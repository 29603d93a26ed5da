#pragma once

#include <cstdint>
#include <string>

namespace vl::refservice {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A baseline JPEG of a soft diagonal gradient from `from` to `to`, with a lighter frame.
std::string jpegPicture(int width, int height, Rgb from, Rgb to);

// A baseline JPEG of random grain: pictures that compress as badly as photographs, for load tests.
std::string grainyJpeg(int width, int height, std::uint32_t seed);

// A mono 16-bit PCM WAV file: a sine tone that fades out.
std::string wavTone(double seconds, double frequencyHz, int sampleRate = 22050);

// A Motion-JPEG AVI without sound: `seconds` of `width` × `height` frames at `framesPerSecond`, a
// gradient from `from` to `to` with a bright band sweeping across it. Plays with the common decoders
// (AVI demuxer and JPEG decoder) and needs no encoder program.
std::string motionJpegAvi(int width, int height, int framesPerSecond, double seconds, Rgb from, Rgb to);

} // namespace vl::refservice
