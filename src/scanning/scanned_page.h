#pragma once

#include <QByteArray>
#include <QImage>

namespace vl::scanning {

// How the library lays out one frame of a page.
struct FrameLayout {
    enum class Format { Gray, Rgb, Red, Green, Blue, Other };
    Format format = Format::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;  // -1: not known until the frame ends (hand scanners)
    int depth = 8;
};

// Builds a page picture from its frames: one frame for grey and colour, three for a three-pass
// colour scanner. 16-bit samples (in the machine's byte order) keep their upper 8 bits; line art
// (1 bit, 1 = black) becomes a black-and-white picture.
class ScannedPage final {
public:
    // False when the frame's layout is one this program cannot show.
    static bool canShow(const FrameLayout& layout);

    // Adds a frame's raw bytes, whole lines only. False (and nothing changes) when the layout cannot
    // be shown or does not fit the frames before it.
    bool addFrame(const FrameLayout& layout, const QByteArray& raw);

    // The picture so far; null while no frame with lines was added.
    const QImage& picture() const { return m_picture; }

private:
    QImage m_picture;
};

} // namespace vl::scanning
