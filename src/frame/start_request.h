#pragma once

#include "base/program_messages.h"

#include <QString>
#include <QStringList>

namespace vl {

// What the program does once the main window is up, from its first command-line word.
enum class StartRequest { None, NewTribute, Burn, Print };

// Only the first argument counts, compared case-sensitively; any word other than the burn and print
// words (the agent's plain "VLTrayCalled" and the scanner event's arguments included) asks for New
// Tribute. `arguments` excludes the program's own path.
StartRequest startRequestFrom(const QStringList& arguments);


struct MessageResponse {
    bool comeForward = false;
    bool setScanOnShow = false;
    QString routine;  // run after coming forward; empty = none
};

// The answer to a message while `activePage` shows; an unknown message gets no response.
MessageResponse responseToMessage(const QString& message, const QString& activePage);

} // namespace vl
