#pragma once

#include "new_tribute_form.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

namespace vl {

struct AppContext;
struct ProjectState;
struct TTribute_Entry;
class ScanPage;
class PageHost;
class ThemesGroup;

// The New Tribute page: its controls on Panel_2_NewTribute and the routines that open it, reopen a
// known project, collect the obituary and files, and save the project on the way to the scan page.
class NewTributePage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewTributePage)
public:
    // Builds the controls and registers btn_1_NewTributeClick, btn_2_CancelClick, btn_2_NextClick and
    // btn_3_BackClick on the main window.
    NewTributePage(AppContext& ctx, PageHost& main, ProjectState& state, ScanPage& scanPage, QObject* parent = nullptr);
    ~NewTributePage() override;

    // The theme tree's share of the page: loading the tree when the themes box gets ticked (and emptying
    // it when unticked), and the (description, id) of every theme node carrying an id. Until the tree
    // exists no theme is found. Both run the page's themes group unless a test replaces them.
    std::function<void()> loadThemeTree;
    std::function<QVector<QPair<QString, QString>>(const QString& themeId)> themesWithId;

    // The routines.
    void NewTributeClick();
    void CancelClick();
    void NextClick();
    void BackClick();
    // The name box changed or was left.
    void nameChangedOrLeft();
    // SpeedButton_Attach and SpeedButton_Photos.
    void chooseObituary();
    void addFilesAndPhotos();

    // Rebuilds the attachments strip from TempAttachDir; false when none is set.
    bool Load_Thumb_Attaches();

    const NewTributeForm& form() const { return m_form; }
    ThemesGroup& themes() { return *m_themes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resetFields();
    void reopenProject(const TTribute_Entry& entry);
    void startWorkingFolderFor(const QString& owner);
    void restoreThemes(const QString& themeIds);
    QString chosenThemeIds() const;
    QString projectFolderOnPage() const;
    void enterScanPage();

    AppContext& m_ctx;
    PageHost& m_main;
    ProjectState& m_state;
    ScanPage& m_scanPage;
    NewTributeForm m_form;
    ThemesGroup* m_themes = nullptr;
    // Set while the page fills the name box itself: only the user's edits are name changes.
    bool m_fillingNameBox = false;
    // Set while the page moves the focus out of the name box after running the name handler itself.
    bool m_ignoreNameLeft = false;
};

} // namespace vl
