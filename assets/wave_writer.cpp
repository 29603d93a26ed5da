/*
 * Synthesises two short sounds and writes samples out as a wave file. The samples are computed
 * from formulas at kSampleRate, and the same constant goes into the file's header, so pitch and
 * length stay right if it changes.
 */
#include "wave_writer.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

namespace vl::artwork {

namespace {

// A sine with a soft attack and an exponential fade.
QVector<qint16> tone(double frequency, double seconds, double amplitude, double decay)
{
    // The fraction is cut off: 0.045 s gives 992 samples, 0.025 s gives 551.
    const int count = int(kSampleRate * seconds);
    QVector<qint16> samples(count);
    const int attack = kSampleRate / 1000;  // 1 ms, so the start does not pop
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const double envelope = std::min(1.0, double(i) / attack) * std::exp(-decay * t);
        const double value = std::sin(2.0 * M_PI * frequency * t) + 0.35 * std::sin(2.0 * M_PI * frequency * 1.5 * t);
        // The two sines add up to at most 1.35, so dividing by that keeps the result within 16
        // bits for amplitudes up to 1. At 0.45 the peak cannot exceed 14745.
        samples[i] = qint16(std::lround(32767.0 * amplitude * envelope * value / 1.35));
    }
    return samples;
}

void putLe32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void putLe16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

QVector<qint16> clickSamples()
{
    return tone(880.0, 0.045, 0.45, 110.0);
}

QVector<qint16> mouseSamples()
{
    return tone(1320.0, 0.025, 0.18, 180.0);
}

bool writeWave(const QString& path, const QVector<qint16>& samples)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray bytes;
    bytes.append("RIFF");
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header make 36.
    putLe32(bytes, 36 + dataBytes);
    bytes.append("WAVEfmt ");
    putLe32(bytes, 16);
    putLe16(bytes, 1);  // PCM
    putLe16(bytes, 1);  // mono
    putLe32(bytes, kSampleRate);
    // Bytes per second, followed by bytes per sample frame and bits per sample.
    putLe32(bytes, kSampleRate * 2);
    putLe16(bytes, 2);
    putLe16(bytes, 16);
    bytes.append("data");
    putLe32(bytes, dataBytes);
    for (const qint16 sample : samples) putLe16(bytes, quint16(sample));

    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace vl::artwork
