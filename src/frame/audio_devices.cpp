#include "frame/audio_devices.h"

#include "base/activity_log.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <exception>

namespace vl {

namespace {
constexpr qsizetype kDeviceNameLength = 31;  // the length of a device's product name field
} // namespace

bool GetAudioDevices(AppContext& ctx, QStringList& list)
{
    try {
        for (const QAudioDevice& device : QMediaDevices::audioOutputs())
            list.append(device.description().left(kDeviceNameLength));
        return true;
    } catch (const std::exception& e) {
        LogIt(ctx, e);
        return false;
    }
}

} // namespace vl
