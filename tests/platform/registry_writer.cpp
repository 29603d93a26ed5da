// Writes <count> integer values "<prefix><i>" = i into one key of a registry store, one write at a time.
// Usage: vl_registry_writer <store file> <key path> <prefix> <count>

#include "platform/registry.h"
#include "platform/vl_error.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <store file> <key path> <prefix> <count>\n", argv[0]);
        return 2;
    }
    try {
        vl::RegistryKey key = vl::Registry(QString::fromLocal8Bit(argv[1])).openKey(QString::fromLocal8Bit(argv[2]));
        const QString prefix = QString::fromLocal8Bit(argv[3]);
        const int count = QString::fromLocal8Bit(argv[4]).toInt();
        for (int i = 0; i < count; ++i) key.writeInteger(prefix + QString::number(i), i);
    } catch (const vl::VlError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
