#pragma once

#include <QObject>
#include <QString>

namespace vl {

// What a job shows while it runs: the status line and the two bars. The window implements it; the
// engine's tests record it.
class TransferDisplay {
public:
    virtual ~TransferDisplay() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual QString status() const = 0;
    virtual void setFileBar(int position, const QString& caption) = 0;
    virtual void setOverallBar(int position, const QString& caption) = 0;
    // The "sender" handed to the progress hook.
    virtual QObject* hookSender() { return nullptr; }
};

} // namespace vl
