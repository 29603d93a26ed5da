/*
 * Walks through the store by running the main window's named routines and leaves a picture or a
 * report line along the way. The active page's name is the check at both ends: if the order page
 * is not showing after the first routine, the step stops there, and the name reported after Submit
 * is what tells how the order ended.
 */
#include "frame/demo/tour_store.h"

#include "frame/demo/demo_screenshots.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"

#include <QLabel>
#include <QLineEdit>

namespace vl {

namespace {

void reportLabel(TfMain& main, const char* name)
{
    if (auto* label = main.findChild<QLabel*>(QLatin1String(name)))
        DemoScreenshots::report(QStringLiteral("store"), QLatin1String(name) + QStringLiteral(": ") + label->text());
}

} // namespace

void tourStore(AppContext&, TfMain& main, DemoScreenshots& shots)
{
    main.runRoutine(routine_names::kStartOrderSupplies);
    DemoScreenshots::settle();
    if (main.activePageName() != page_names::kOrderSupplies) {
        DemoScreenshots::report(QStringLiteral("store"), QStringLiteral("the store did not open"));
        return;
    }
    // 100 blank discs and 2 ink cartridges.
    const struct {
        const char* field;
        const char* quantity;
    } order[] = {{"Edit_item_1", "100"}, {"Edit_item_4", "2"}};
    // A field that is not found is skipped, and the order goes on with the other one.
    for (const auto& line : order)
        if (auto* field = main.findChild<QLineEdit*>(QLatin1String(line.field))) field->setText(QLatin1String(line.quantity));
    main.runRoutine(routine_names::kSuppliesNext);  // checks the quantities and computes the totals
    // Back to the order page, so that the picture and the reported subtotal are taken after the
    // totals were computed.
    main.runRoutine(routine_names::kOrderBack);
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Store_Order"));
    reportLabel(main, "Label_7_SubTotal");

    main.runRoutine(routine_names::kSuppliesNext);
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Store_Summary"));
    main.runRoutine(routine_names::kOrderSubmit);
    DemoScreenshots::report(QStringLiteral("store"), QStringLiteral("after Submit: ") + main.activePageName());
}

} // namespace vl
