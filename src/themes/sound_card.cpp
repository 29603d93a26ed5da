/*
 * Reports whether Qt Multimedia lists at least one audio output right now.
 */
#include "themes/sound_card.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace vl {

bool SoundCardPresent()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace vl
