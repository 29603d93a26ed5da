#pragma once

#include <QColor>
#include <QString>

namespace vl {

// The long help texts that replace a control's own hint, wherever the control is; empty when the
// control keeps its own. Lines are separated by CR LF.
QString replacedHintText(const QString& controlName);

// The agent group of the settings dialog and its controls, which share the agent hint.
bool isAgentHintControl(const QString& controlName);

namespace hint_timing {
constexpr int kFirstHintMs = 1000;
constexpr int kNextHintMs = 1000;
constexpr int kHideAfterMs = 20000;
} // namespace hint_timing

inline QColor hintColor() { return {166, 202, 240}; }

} // namespace vl
