#pragma once

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace vl {

struct AppContext;
class ThumbStrip;

// The controls of the New Tribute page, named as the main window looks them up.
struct NewTributeForm {
    QComboBox* eName = nullptr;
    QDateEdit* eBirthDate = nullptr;
    QDateEdit* eDeathDate = nullptr;
    QLineEdit* eFamilyName = nullptr;
    QDateEdit* eVisitDate = nullptr;
    QComboBox* eVisitTime = nullptr;
    QLineEdit* eAttach = nullptr;
    QToolButton* SpeedButton_Attach = nullptr;
    QToolButton* SpeedButton_Photos = nullptr;
    ThumbStrip* ScrollBox_Thumb_Attaches = nullptr;
    QPlainTextEdit* memoRequests = nullptr;
    QGroupBox* gb_Themes = nullptr;
    QCheckBox* chb_Themes = nullptr;
    QListWidget* ListBox_Themes = nullptr;
};

// Builds the page's controls on `panel` (Panel_2_NewTribute, 675 × 360), replacing its title.
NewTributeForm buildNewTributeForm(AppContext& ctx, QWidget* panel);

// Where the check box sits in its group: a styled group (always the case here) keeps it at top 4.
inline constexpr int kThemesCheckBoxTop = 4;

} // namespace vl
