#pragma once

#include <QString>
#include <QVector>

namespace vl::artwork {

constexpr int kSampleRate = 22050;

// A soft, short click (about 45 ms) and a fainter, shorter tick for the mouse-over (about 25 ms).
QVector<qint16> clickSamples();
QVector<qint16> mouseSamples();

// A mono 16-bit PCM wave file.
bool writeWave(const QString& path, const QVector<qint16>& samples);

} // namespace vl::artwork
