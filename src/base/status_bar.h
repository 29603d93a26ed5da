#pragma once

#include <QString>

#include <array>
#include <functional>

namespace vl {

// The main window's three status panels: login state, version, current job. The record is the
// truth; the window (when there is one) follows it through `changed`.
class StatusBarTexts {
public:
    enum Panel { LoginState = 0, Version = 1, CurrentJob = 2 };

    void set(Panel panel, const QString& text)
    {
        m_texts[panel] = text;
        if (changed) changed(panel, text);
    }
    const QString& text(Panel panel) const { return m_texts[panel]; }

    std::function<void(Panel, const QString&)> changed;

private:
    std::array<QString, 3> m_texts;
};

} // namespace vl
