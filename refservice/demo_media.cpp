/*
 * Makes JPEG, WAV and AVI files in memory and returns each as a byte string. Pictures start as
 * tightly packed RGB rows, either a gradient or pseudo-random grain, which libjpeg compresses. The
 * video takes the same path for each frame, then wraps the JPEGs in nested RIFF chunks built from
 * the inside out, because a chunk's size stands before its data. The sound writes a fixed header
 * and then computes its samples.
 */
#include "refservice/demo_media.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace vl::refservice {

namespace {

constexpr int kJpegQuality = 85;

// The channels widen to int, so b - a may be negative and the blend can run downwards. With t from
// 0 to 1 the result lies between a and b: blend(0, 255, 0.6) is 153.
std::uint8_t blend(std::uint8_t a, std::uint8_t b, double t)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// Writes the lowest byte first on any host: 300 in two bytes becomes 0x2c 0x01. `bytes` must not
// exceed 4, because shifting a 32-bit value by 32 is undefined.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void appendU32(std::string& out, std::uint32_t value)
{
    appendLittleEndian(out, value, 4);
}

// The first letter goes into the lowest byte, so that appendU32 writes the letters in reading
// order. The step through uint8_t keeps a negative char from spreading its sign over the upper
// bits.
std::uint32_t fourcc(const char* code)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[0]))
           | static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[1])) << 8
           | static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[2])) << 16
           | static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24;
}

// A RIFF chunk: its code, its size and its data, padded to an even length.
std::string chunk(const char* code, const std::string& data)
{
    std::string out(code, 4);
    // The size leaves out the padding byte: 5 bytes of data give the size 5 but a chunk of 14
    // bytes.
    appendU32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    if (data.size() % 2 != 0) out += '\0';
    return out;
}

// A RIFF list ("LIST", or "RIFF" for the file itself) of the given type holding `body`.
std::string list(const char* type, const std::string& body, const char* code = "LIST")
{
    std::string out(code, 4);
    // The size counts the type code as well as the body. The bodies passed in are made of chunks
    // and lists of even length, so no padding is needed here.
    appendU32(out, static_cast<std::uint32_t>(4 + body.size()));
    out.append(type, 4);
    out += body;
    return out;
}

// RGB pixels of a soft diagonal gradient with a lighter frame; a band of light centred on the diagonal
// x + y = bandCentre when that is not negative.
std::vector<std::uint8_t> gradientPixels(int width, int height, Rgb from, Rgb to, int bandCentre)
{
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // At 406 x 306 the frame is 306 / 20 = 15 pixels wide and the band fades out 712 / 24 = 29
    // steps from its centre; the minimums keep both from vanishing in tiny pictures.
    const int frame = std::max(2, std::min(width, height) / 20);
    const int bandHalfWidth = std::max(4, (width + height) / 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // x + y ends at width + height - 2, so t runs from 0 in the top left corner to 1 in
            // the bottom right; the max avoids a division by zero for a single pixel.
            const double t = static_cast<double>(x + y) / std::max(1, width + height - 2);
            const bool border = x < frame || y < frame || x >= width - frame || y >= height - frame;
            const int distance = std::abs(x + y - bandCentre);
            // Half way to white on the centre line, falling evenly to nothing at bandHalfWidth: a
            // channel of 90 becomes 173 at the centre.
            const double light = bandCentre >= 0 && distance < bandHalfWidth ? 0.5 * (1.0 - double(distance) / bandHalfWidth) : 0.0;
            std::uint8_t* px = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            const std::uint8_t base[3] = {blend(from.red, to.red, t), blend(from.green, to.green, t), blend(from.blue, to.blue, t)};
            const std::uint8_t edge[3] = {blend(from.red, 255, 0.6), blend(from.green, 255, 0.6), blend(from.blue, 255, 0.6)};
            for (int c = 0; c < 3; ++c) px[c] = border ? edge[c] : blend(base[c], 255, light);
        }
    }
    return pixels;
}

// libjpeg needs these steps in order: the error manager before the create call, the colour space
// before the defaults that depend on it, and the quality after the defaults, which would reset it.
// `pixels` must hold height rows of width * 3 bytes without padding between them.
std::string encodeJpeg(std::vector<std::uint8_t> pixels, int width, int height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Given a null buffer and size 0, libjpeg allocates the output itself and leaves it to the
    // caller to free. Both variables are final only after jpeg_finish_compress, so the copy has to
    // wait for it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(&pixels[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return jpeg;
}

} // namespace

std::string jpegPicture(int width, int height, Rgb from, Rgb to)
{
    return encodeJpeg(gradientPixels(width, height, from, to, -1), width, height);
}

std::string grainyJpeg(int width, int height, std::uint32_t seed)
{
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Setting the lowest bit keeps the state from being 0, which xorshift could never leave. It
    // also means that seeds 2 and 3 give the same picture.
    std::uint32_t state = seed | 1u;
    for (std::uint8_t& value : pixels) {  // xorshift32: fast, and fine as photographic grain
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        value = static_cast<std::uint8_t>(state);
    }
    return encodeJpeg(std::move(pixels), width, height);
}

std::string wavTone(double seconds, double frequencyHz, int sampleRate)
{
    const auto samples = static_cast<std::uint32_t>(seconds * sampleRate);
    const std::uint32_t dataBytes = samples * 2;
    std::string wav = "RIFF";
    // The RIFF size covers what follows the first eight bytes: 36 more header bytes and the
    // samples. Two seconds at 22050 Hz are 44100 samples, so 88200 data bytes and a size of 88236.
    appendLittleEndian(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, 16, 4);                                        // fmt chunk size
    appendLittleEndian(wav, 1, 2);                                         // PCM
    appendLittleEndian(wav, 1, 2);                                         // mono
    appendLittleEndian(wav, static_cast<std::uint32_t>(sampleRate), 4);
    appendLittleEndian(wav, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    appendLittleEndian(wav, 2, 2);                                         // block align
    appendLittleEndian(wav, 16, 2);                                        // bits per sample
    wav += "data";
    appendLittleEndian(wav, dataBytes, 4);
    constexpr double kTwoPi = 6.283185307179586;
    for (std::uint32_t i = 0; i < samples; ++i) {
        // Falls evenly from 1 almost to 0 over the whole tone. The loudest possible sample is 0.4
        // * 32767, about 13107, well inside the 16-bit range.
        const double fade = 1.0 - static_cast<double>(i) / samples;
        const double value = 0.4 * fade * std::sin(kTwoPi * frequencyHz * i / sampleRate);
        // The casts keep the two's complement bits of a negative sample: -2 is written as 0xfe
        // 0xff.
        appendLittleEndian(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    return wav;
}

std::string motionJpegAvi(int width, int height, int framesPerSecond, double seconds, Rgb from, Rgb to)
{
    // At least one frame, even for zero seconds; 4 seconds at 12 frames per second give 48.
    const auto frameCount = static_cast<std::uint32_t>(std::max(1L, std::lround(seconds * framesPerSecond)));
    std::vector<std::string> frames;
    std::uint32_t largest = 0;
    for (std::uint32_t i = 0; i < frameCount; ++i) {
        // The band moves from the top left corner towards the bottom right: of 48 frames at 406 x
        // 306, frame 24 has its centre at 712 / 2 = 356.
        const int bandCentre = static_cast<int>((static_cast<double>(i) / frameCount) * (width + height));
        frames.push_back(encodeJpeg(gradientPixels(width, height, from, to, bandCentre), width, height));
        largest = std::max(largest, static_cast<std::uint32_t>(frames.back().size()));
    }

    // Every chunk: four-character code, little-endian size, data padded to an even length.
    std::string frameChunks;
    std::string index;
    for (const std::string& frame : frames) {
        appendU32(index, fourcc("00dc"));
        appendU32(index, 0x10);  // a key frame
        // Taken before the frame is appended, so that the offset points at the chunk's own header.
        // The first is 4; after a frame of 1001 bytes the next is 4 + 8 + 1001 + 1 = 1014.
        appendU32(index, static_cast<std::uint32_t>(4 + frameChunks.size()));  // from the list's "movi" code
        appendU32(index, static_cast<std::uint32_t>(frame.size()));
        frameChunks += chunk("00dc", frame);
    }

    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    std::string mainHeader;
    appendU32(mainHeader, 1000000 / static_cast<std::uint32_t>(framesPerSecond));  // microseconds per frame
    appendU32(mainHeader, largest * static_cast<std::uint32_t>(framesPerSecond));  // bytes per second
    appendU32(mainHeader, 0);                                                     // padding granularity
    appendU32(mainHeader, 0x10);                                                  // has an index
    appendU32(mainHeader, frameCount);
    appendU32(mainHeader, 0);                                                     // initial frames
    appendU32(mainHeader, 1);                                                     // streams
    appendU32(mainHeader, largest);                                               // suggested buffer
    appendU32(mainHeader, w);
    appendU32(mainHeader, h);
    mainHeader.append(16, '\0');                                                  // reserved

    std::string streamHeader = "vidsMJPG";
    appendU32(streamHeader, 0);                                                   // flags
    appendU32(streamHeader, 0);                                                   // priority, language
    appendU32(streamHeader, 0);                                                   // initial frames
    appendU32(streamHeader, 1);                                                   // scale
    // Rate divided by scale is the frame rate, so with a scale of 1 the length below counts
    // frames.
    appendU32(streamHeader, static_cast<std::uint32_t>(framesPerSecond));        // rate
    appendU32(streamHeader, 0);                                                   // start
    appendU32(streamHeader, frameCount);                                          // length
    appendU32(streamHeader, largest);                                             // suggested buffer
    appendU32(streamHeader, 0xffffffff);                                          // quality: default
    appendU32(streamHeader, 0);                                                   // sample size
    appendLittleEndian(streamHeader, 0, 2);                                       // frame rectangle
    appendLittleEndian(streamHeader, 0, 2);
    appendLittleEndian(streamHeader, w, 2);
    appendLittleEndian(streamHeader, h, 2);

    std::string format;  // the bitmap header of a compressed frame
    // This header's own length: 24 bytes of fields and the 16 zero bytes at the end.
    appendU32(format, 40);
    appendU32(format, w);
    appendU32(format, h);
    appendLittleEndian(format, 1, 2);   // planes
    appendLittleEndian(format, 24, 2);  // bits per pixel
    appendU32(format, fourcc("MJPG"));
    appendU32(format, w * h * 3);
    format.append(16, '\0');            // resolution, colours used and important

    const std::string streamList = list("strl", chunk("strh", streamHeader) + chunk("strf", format));
    const std::string headerList = list("hdrl", chunk("avih", mainHeader) + streamList);
    // The index follows the frames and lies outside their list. Its offsets count from the "movi"
    // code, so a change in the length of the headers does not shift them.
    return list("AVI ", headerList + list("movi", frameChunks) + chunk("idx1", index), "RIFF");
}

} // namespace vl::refservice
