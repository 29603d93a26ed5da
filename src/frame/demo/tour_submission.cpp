#include "frame/demo/tour_submission.h"

#include "base/app_context.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/demo/demo_tribute_tour.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"

#include "projects/new_tribute_page.h"
#include "projects/project_state.h"
#include "projects/tribute_pages.h"
#include "projects/upload_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>

#include <utility>

namespace vl {

namespace {

const char* const kThemeIds[] = {"4", "1"};

const char* outcomeName(FinishOutcome outcome)
{
    switch (outcome) {
    case FinishOutcome::NamesRefused: return "names refused";
    case FinishOutcome::AgreementRefused: return "agreement refused";
    case FinishOutcome::NotStarted: return "not started";
    case FinishOutcome::UploadFailed: return "upload failed";
    case FinishOutcome::RegistrationStopped: return "registration stopped";
    case FinishOutcome::Failed: return "failed";
    case FinishOutcome::Done: return "done";
    }
    return "";
}

// Two themes in the page's chosen list, as a user picks them from the theme tree (by its own
// descriptions once the tree is there).
void chooseThemes(NewTributePage& page)
{
    const NewTributeForm& form = page.form();
    form.chb_Themes->setChecked(true);
    if (form.ListBox_Themes->count() > 0) return;
    for (const char* id : kThemeIds) {
        auto entries = page.themesWithId(QLatin1String(id));
        if (entries.isEmpty()) entries.append({QStringLiteral("Theme ") + QLatin1String(id), QLatin1String(id)});
        for (const auto& [description, themeId] : std::as_const(entries)) {
            auto* item = new QListWidgetItem(description, form.ListBox_Themes);
            item->setData(Qt::UserRole, themeId);
        }
    }
}

} // namespace

void tourSubmission(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    auto* pages = main.findChild<TributePages*>(QStringLiteral("TributePages"));
    auto* upload = main.findChild<UploadPage*>(QStringLiteral("UploadPage"));
    if (!pages || !upload || !QFileInfo(ctx.settings.DefaultFolder).isDir()) return;

    // The tribute reopened by its name, given its themes, and saved on the way to the scan page.
    main.runRoutine(routine_names::kStartNewTribute);
    pages->newTribute().form().eName->setEditText(kDemoHonoree);
    chooseThemes(pages->newTribute());
    main.runRoutine(routine_names::kNewTributeNext);
    DemoScreenshots::report(QStringLiteral("themes"), pages->state().CurrentTribute.Themes);

    // The scan page's Next: the e-mail prompt (cancelled, so the funeral home's address is taken).
    main.runRoutine(routine_names::kScanNext);
    DemoScreenshots::report(QStringLiteral("contact addresses"), upload->ContactEmails);
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Upload_project"));

    // Finish: the agreement is pictured and accepted; every other dialog runs as the tour's own.
    const std::function<int(QDialog&)> tourModal = ctx.window.runModal;
    ctx.window.runModal = [&](QDialog& dialog) {
        auto* agree = dialog.findChild<QAbstractButton*>(QStringLiteral("btn_Agree"));
        if (!agree) return tourModal ? tourModal(dialog) : dialog.exec();
        dialog.show();
        DemoScreenshots::settle();
        shots.save(dialog, QStringLiteral("AgreeDialog"));
        agree->click();
        return dialog.result();
    };
    const FinishOutcome outcome = upload->FinishClick();
    ctx.window.runModal = tourModal;

    DemoScreenshots::report(QStringLiteral("finish"), QLatin1String(outcomeName(outcome)));
    DemoScreenshots::report(QStringLiteral("upload log"), upload->Memo_UplLog->toPlainText());
    DemoScreenshots::report(QStringLiteral("project id"), QString::number(pages->state().CurrentProjectId));
    DemoScreenshots::report(QStringLiteral("file list"), pages->state().ProjectFiles);
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Submitted_") + main.activePageName());
}

} // namespace vl
