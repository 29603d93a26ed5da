#include "refservice/demo_media.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

extern char** environ;

namespace vl::refservice {

namespace {

constexpr int kJpegQuality = 85;
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

std::uint8_t blend(std::uint8_t a, std::uint8_t b, double t)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

} // namespace

std::string jpegPicture(int width, int height, Rgb from, Rgb to)
{
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const int frame = std::max(2, std::min(width, height) / 20);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double t = static_cast<double>(x + y) / std::max(1, width + height - 2);
            const bool border = x < frame || y < frame || x >= width - frame || y >= height - frame;
            std::uint8_t* px = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            px[0] = border ? blend(from.red, 255, 0.6) : blend(from.red, to.red, t);
            px[1] = border ? blend(from.green, 255, 0.6) : blend(from.green, to.green, t);
            px[2] = border ? blend(from.blue, 255, 0.6) : blend(from.blue, to.blue, t);
        }
    }

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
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
        JSAMPROW row = &pixels[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return jpeg;
}

std::string wavTone(double seconds, double frequencyHz, int sampleRate)
{
    const auto samples = static_cast<std::uint32_t>(seconds * sampleRate);
    const std::uint32_t dataBytes = samples * 2;
    std::string wav = "RIFF";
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
        const double fade = 1.0 - static_cast<double>(i) / samples;
        const double value = 0.4 * fade * std::sin(kTwoPi * frequencyHz * i / sampleRate);
        appendLittleEndian(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    return wav;
}

bool makeVideoClip(const std::filesystem::path& file)
{
    if (::access(kFfmpeg, X_OK) != 0)
        return false;
    const std::string target = file.string();
    // An argument vector, no shell: the path is passed as it is.
    const char* const argv[] = {kFfmpeg, "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                "testsrc=duration=2:size=160x120:rate=10", "-pix_fmt", "yuv420p",
                                target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, kFfmpeg, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(file);
}

} // namespace vl::refservice
