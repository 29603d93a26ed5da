// Appends <count> entries "<prefix><i>:" + filler + CR LF to a shared log file, one entry at a time.
// Usage: vl_log_appender <file> <prefix> <count>

#include "platform/shared_log_file.h"
#include "platform/vl_error.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <file> <prefix> <count>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray prefix(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    try {
        for (int i = 0; i < count; ++i)
            vl::shared_log::append(path, prefix + QByteArray::number(i) + ':' + QByteArray(2000, 'x') + "\r\n");
    } catch (const vl::VlError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
