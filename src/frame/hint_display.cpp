/*
 * Takes over the tooltips of the whole application. The constructor sets the delays through a
 * proxy style and the look through style sheet and palette, then installs an event filter on the
 * application; from then on the filter picks the text for a widget and shows it itself.
 */
#include "frame/hint_display.h"

#include "frame/hint_texts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace vl {

namespace {

class HintTimingStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay) return hint_timing::kFirstHintMs;
        if (hint == SH_ToolTip_FallAsleepDelay) return hint_timing::kNextHintMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QString balloonStyleSheet()
{
    const QColor c = hintColor();
    return QStringLiteral("QToolTip { background-color: rgb(%1, %2, %3); color: #1d2733; border: 1px solid #6f8fb5; "
                          "border-radius: 8px; padding: 6px 8px; }")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

} // namespace

HintDisplay::HintDisplay(QApplication& app) : QObject(&app)
{
    app.setStyle(new HintTimingStyle);
    // Appended, so that rules already set on the application are kept.
    app.setStyleSheet(app.styleSheet() + balloonStyleSheet());
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, hintColor());
    QToolTip::setPalette(tips);
    app.installEventFilter(this);
}

QString HintDisplay::hintTextFor(const QWidget& control)
{
    const QString replaced = replacedHintText(control.objectName());
    return replaced.isEmpty() ? control.toolTip() : replaced;
}

bool HintDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* control = static_cast<QWidget*>(watched);
    const QString text = hintTextFor(*control);
    // With no text to show, the event goes on to its usual handling.
    if (text.isEmpty()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    // The long texts are joined with CR LF; the tooltip gets plain line feeds.
    QToolTip::showText(help->globalPos(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), control,
                       {}, hint_timing::kHideAfterMs);
    // Returning true stops the event, so the widget does not put up its own tooltip as well.
    return true;
}

} // namespace vl
