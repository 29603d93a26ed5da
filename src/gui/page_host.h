#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace vl {

// What a page may ask of the main window. Pages build their contents into the window's page panels,
// register the routines their buttons run, and lay out their own parts when the window asks them to.
class PageHost {
public:
    // Where the window's fixed parts are, for a page that spreads over the whole window.
    struct FrameGeometry {
        QSize window;             // the window's client size
        int statusBarTop = 0;     // the status bar's top edge in the window
        int panelFormHeight = 0;  // the fixed panel of header, page area and footer
        int footerHeight = 0;     // the footer picture at the panel's bottom
        int footerButtonTop = 0;  // the footer buttons' top edge inside the panel
    };

    virtual ~PageHost() = default;

    // The main window itself: controls are looked up in it by name.
    virtual QWidget& hostWidget() = 0;
    virtual QWidget* page(const QString& pageName) const = 0;
    virtual QString activePageName() const = 0;
    // Makes a page the active one and runs the page-change handling.
    virtual void showPage(const QString& pageName) = 0;
    // After long work: a minimised window comes back as it was before it was minimised (a maximised
    // window comes back maximised), raised and active. A window on screen is left where it is.
    virtual void restoreIfMinimised() = 0;

    // Named routines: the click handlers and the routines the start-up and messages call.
    virtual void setRoutine(const QString& name, std::function<void()> routine) = 0;
    // Runs a routine; false when none has that name.
    virtual bool runRoutine(const QString& name) = 0;

    // Lays out the whole window again (the window's resize handling).
    virtual void relayout() = 0;
    virtual FrameGeometry frameLayout() const = 0;

    // Hooks a page registers; each lives as long as `owner` does. "On relayout" runs at the end of every
    // layout of the window, "on page changed" at the end of every page change.
    virtual void onRelayout(QObject* owner, std::function<void()> hook) = 0;
    virtual void onPageChanged(QObject* owner, std::function<void()> hook) = 0;
};

} // namespace vl
