#pragma once

#include <QProcess>
#include <QString>

namespace vl::test {

// A desktop of its own for programs that need a real X display: Xvfb on the first free display
// number, with trayer as its notification area, for the life of the object. Both end with the test
// (and with them every program still on the display). Throws std::runtime_error with the reason when
// either cannot start (scripts/setup.sh installs both).
class VirtualDisplay final {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QProcess m_tray;
    QString m_name;
};

} // namespace vl::test
