#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vl::refservice {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A baseline JPEG of a soft diagonal gradient from `from` to `to`, with a lighter frame.
std::string jpegPicture(int width, int height, Rgb from, Rgb to);

// A mono 16-bit PCM WAV file: a sine tone that fades out.
std::string wavTone(double seconds, double frequencyHz, int sampleRate = 22050);

// A short test-pattern video made by Debian's ffmpeg (/usr/bin/ffmpeg) into `file`; false when ffmpeg
// is not installed or fails.
bool makeVideoClip(const std::filesystem::path& file);

} // namespace vl::refservice
