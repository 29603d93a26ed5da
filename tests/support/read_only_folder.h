#pragma once

#include <QString>

#include <cstdint>

namespace vl::test {

// Makes a folder read-only (mode 0555) for the life of the object, and makes that count for the
// calling thread even when tests run as the superuser, who would otherwise write anyway: the thread
// then gives up its right to override file modes until the object goes. Threads started meanwhile
// inherit that. The folder's mode and the right come back on destruction.
class ReadOnlyFolder final {
public:
    explicit ReadOnlyFolder(QString folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the folder's mode could not be changed.
    bool ok() const { return m_ok; }

private:
    QString m_folder;
    unsigned m_oldMode = 0;
    bool m_ok = false;
    bool m_droppedOverride = false;
};

} // namespace vl::test
