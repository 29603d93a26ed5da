// The scanner-event registration tool: registers the main program for scanner-button events and ends.
// It has no window. With "--button <device> <event>" it is the other half: run by the scanner-button
// daemon's action in the desktop user's session, it starts what that user registered.

#include "hook/button_press.h"
#include "hook/still_image_registration.h"

#include "platform/process_protection.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/still_image.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    vl::protectProcess();
    const vl::Registry registry;
    if (argc == 4 && std::strcmp(argv[1], "--button") == 0) {
        vl::SystemShell shell;
        QString problem;
        if (vl::runButtonPress(registry, shell, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), problem))
            return 0;
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 3;
    }
    vl::StillImage stillImage(registry);
    vl::RegistrerIt(registry, stillImage);
    return 0;
}
