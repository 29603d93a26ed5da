/*
 * Plays the main window's two sounds through hooks placed in the context. The players are created
 * in setFiles, so a hook called earlier finds a null pointer and does nothing.
 */
#include "frame/wave_players.h"

#include "base/app_context.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace vl {

namespace {

void playIfReady(QSoundEffect* player)
{
    if (player && player->status() != QSoundEffect::Error && !player->source().isEmpty()) player->play();
}

} // namespace

WavePlayers::WavePlayers(QObject* parent) : QObject(parent) {}

void WavePlayers::setFiles(const QString& clickFile, const QString& mouseFile)
{
    if (!m_click) m_click = new QSoundEffect(this);
    if (!m_mouse) m_mouse = new QSoundEffect(this);
    // A missing file leaves the player's earlier source in place.
    if (QFileInfo::exists(clickFile)) m_click->setSource(QUrl::fromLocalFile(clickFile));
    if (QFileInfo::exists(mouseFile)) m_mouse->setSource(QUrl::fromLocalFile(mouseFile));
}

void WavePlayers::install(AppContext& ctx)
{
    // The hooks capture this object, so they must not be called after it is destroyed.
    ctx.window.playClickSound = [this] { PlaySound_Click(); };
    ctx.window.playMouseSound = [this] { PlaySound_Mouse(); };
}

void WavePlayers::PlaySound_Click() { playIfReady(m_click); }

void WavePlayers::PlaySound_Mouse() { playIfReady(m_mouse); }

} // namespace vl
