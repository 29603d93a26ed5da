/*
 * Creates the input widgets of the New Tribute page on a given panel at fixed pixel positions and
 * returns pointers to them. The panel owns the widgets through Qt's parent links, so the returned
 * struct is only a set of handles. A running top coordinate moves down row by row, and the themes
 * group takes the height that is left, so the panel must have its size beforehand. No signals are
 * connected here.
 */
#include "new_tribute_form.h"

#include "new_tribute_rules.h"

#include "gui/placeholder_title.h"
#include "imaging/thumb_strip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace vl {

namespace {

// Labels in a column on the left, fields from kFieldLeft, two or three fields to a row, so that the themes
// group below keeps room for its 153-pixel preview; the attachments strip keeps its 542 width.
constexpr int kLabelLeft = 6;
constexpr int kFieldLeft = 126;
constexpr int kRowHeight = 21;
constexpr int kDateWidth = 94;
constexpr int kFullWidth = 542;
// The row height of 21 plus a gap of 2.
constexpr int kRowStep = 23;
constexpr int kStripHeight = 83;
constexpr int kMemoHeight = 30;
// Right limit of the name and hour fields and of the themes group; fields of kFullWidth end at 126
// + 542 = 668.
constexpr int kRightEdge = 670;

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The default width fills the left column up to 2 pixels before the fields: 126 - 6 - 2 = 118.
void addLabel(QWidget* panel, const QString& text, int left, int top, int width = kFieldLeft - kLabelLeft - 2)
{
    auto* label = new QLabel(text, panel);
    label->setGeometry(left, top, width, kRowHeight);
}

QDateEdit* dateBox(const char* name, QWidget* panel)
{
    auto* box = named(new QDateEdit(panel), name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    return box;
}

QToolButton* pickerButton(const char* name, QWidget* panel)
{
    auto* button = named(new QToolButton(panel), name);
    button->setText(QStringLiteral("..."));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

NewTributeForm buildNewTributeForm(AppContext& ctx, QWidget* panel)
{
    removePlaceholderTitle(panel);
    // The page's small type lets every field of a row show whole.
    QFont font = panel->font();
    // Set on the panel, the size passes down to its child widgets, and adjustSize() below measures
    // the check box with it.
    font.setPixelSize(11);
    panel->setFont(font);
    NewTributeForm f;

    int top = 4;
    addLabel(panel, QStringLiteral("Honoree's Full Name"), kLabelLeft, top);
    f.eName = named(new QComboBox(panel), "eName");
    f.eName->setEditable(true);
    // Pressing Enter does not add the typed name to the list.
    f.eName->setInsertPolicy(QComboBox::NoInsert);
    // Must follow setEditable(true), which creates the line edit that a completer belongs to;
    // without a completer, typing is not filled in from the list.
    f.eName->setCompleter(nullptr);
    f.eName->setGeometry(kFieldLeft, top, 250, kRowHeight);
    addLabel(panel, QStringLiteral("Submitter's Name"), 384, top, 102);
    f.eFamilyName = named(new QLineEdit(panel), "eFamilyName");
    f.eFamilyName->setGeometry(486, top, kRightEdge - 486, kRowHeight);

    top += kRowStep;
    addLabel(panel, QStringLiteral("Birth Date"), kLabelLeft, top);
    f.eBirthDate = dateBox("eBirthDate", panel);
    f.eBirthDate->setGeometry(kFieldLeft, top, kDateWidth, kRowHeight);
    addLabel(panel, QStringLiteral("Death Date"), 224, top, 62);
    f.eDeathDate = dateBox("eDeathDate", panel);
    f.eDeathDate->setGeometry(286, top, kDateWidth, kRowHeight);
    addLabel(panel, QStringLiteral("First Visitation (EST)"), 384, top, 114);
    f.eVisitDate = dateBox("eVisitDate", panel);
    // Narrower than the other dates: 498 + 90 = 588 leaves a gap of 4 before the hour box at 592.
    f.eVisitDate->setGeometry(498, top, kDateWidth - 4, kRowHeight);
    f.eVisitTime = named(new QComboBox(panel), "eVisitTime");
    f.eVisitTime->addItems(visitHourEntries());
    f.eVisitTime->setGeometry(592, top, kRightEdge - 592, kRowHeight);

    top += kRowStep;
    addLabel(panel, QStringLiteral("Add Obituary"), kLabelLeft, top);
    f.eAttach = named(new QLineEdit(panel), "eAttach");
    // Ends at 640, 4 before its button, which spans 644 to 668 and so lines up with the full-width
    // fields.
    f.eAttach->setGeometry(kFieldLeft, top, kFullWidth - 28, kRowHeight);
    f.SpeedButton_Attach = pickerButton("SpeedButton_Attach", panel);
    f.SpeedButton_Attach->setGeometry(kFieldLeft + kFullWidth - 24, top, 24, kRowHeight);

    top += kRowStep;
    // A label without a buddy shows its text as it is, so the doubled "&&" of the caption is one "&".
    addLabel(panel, QStringLiteral("Add Files & Photos"), kLabelLeft, top);
    f.SpeedButton_Photos = pickerButton("SpeedButton_Photos", panel);
    // Under its label in the left column, beside the strip: 73 + 21 + 2 = 96.
    f.SpeedButton_Photos->setGeometry(kLabelLeft, top + kRowHeight + 2, 24, kRowHeight);
    f.ScrollBox_Thumb_Attaches = named(new ThumbStrip(ctx, StripKind::Attachments, panel), "ScrollBox_Thumb_Attaches");
    f.ScrollBox_Thumb_Attaches->setGeometry(kFieldLeft, top, kFullWidth, kStripHeight);

    top += kStripHeight + 4;
    addLabel(panel, QStringLiteral("Messages & Requests"), kLabelLeft, top);
    f.memoRequests = named(new QPlainTextEdit(panel), "memoRequests");
    f.memoRequests->setGeometry(kFieldLeft, top, kFullWidth, kMemoHeight);

    // The same place the main window's layout gives the group: under memoRequests, down to the panel's
    // bottom less 4.
    top += kMemoHeight + 4;
    f.gb_Themes = named(new QGroupBox(panel), "gb_Themes");
    // Here top is 194, so the height is the panel's less 198.
    f.gb_Themes->setGeometry(kLabelLeft, top, kRightEdge - kLabelLeft, panel->height() - top - 4);
    f.chb_Themes = named(new QCheckBox(QStringLiteral("Personalization Options"), f.gb_Themes), "chb_Themes");
    f.chb_Themes->adjustSize();
    f.chb_Themes->move(8, kThemesCheckBoxTop);
    f.ListBox_Themes = named(new QListWidget(f.gb_Themes), "ListBox_Themes");
    // Uses the group's size set just above: the list starts at 664 - 208 = 456 and ends at 656, 8
    // short of the right edge.
    f.ListBox_Themes->setGeometry(f.gb_Themes->width() - 208, 4, 200, f.gb_Themes->height() - 8);
    f.ListBox_Themes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    return f;
}

} // namespace vl
