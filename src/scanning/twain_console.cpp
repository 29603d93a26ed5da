/*
 * Turns the choices in a two-page dialog into TWAIN capability requests for one source and shows
 * what comes back. GoSendClick splits on the mode: GetValue prints the answer and moves the combos
 * to match it, while SetValue builds a request from the page of the chosen container. The combos'
 * indexes are the shared state, so their item order must match the Container, Mode and ItemType
 * enums. Code that changes one of these combos blocks its signal and calls the handlers it needs
 * itself. The capability list is empty until fill has run.
 */
#include "scanning/twain_console.h"

#include "scanning/capability_table.h"
#include "scanning/console_text.h"
#include "scanning/named_values.h"
#include "scanning/twain_component.h"

#include "base/app_context.h"
#include "gui/modal_run.h"
#include "platform/vl_error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vl {

using namespace twain;

namespace {

const QString kCapabilityShownFirst = QStringLiteral("CAP_SUPPORTEDCAPS");
const QString kResolutionCapability = QStringLiteral("ICAP_XRESOLUTION");
constexpr int kMaxEnumerationIndex = 32767;

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Converts the rows in list order. The list holds plain text until the request is built, so a row
// is read under the item type selected when sending, not when it was added.
QVector<TwValue> valuesOfLines(const QListWidget& list, const std::function<TwValue(const QString&)>& valueOf)
{
    QVector<TwValue> values;
    for (int row = 0; row < list.count(); ++row) values << valueOf(list.item(row)->text());
    return values;
}

} // namespace

// Keeps references to ctx and twain, so both must outlive the dialog. The resolution page has to
// be added first: openFor and FormDblClick rely on it being index 0 and the console index 1.
TfTwainSourceCalibration::TfTwainSourceCalibration(AppContext& ctx, TwainComponent& twain, int source, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_twain(twain), m_source(source)
{
    setObjectName(QStringLiteral("TfTwainSourceCalibration"));
    setWindowTitle(QStringLiteral("Twain Source Calibration"));
    auto* column = new QVBoxLayout(this);
    m_pages = named(new QStackedWidget(this), "Pages");
    m_pages->addWidget(buildResolutionPage());
    m_pages->addWidget(buildConsolePage());
    column->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = named(new QPushButton(QStringLiteral("OK"), this), "btn_OK");
    // In a dialog a push button is auto-default and takes Enter while it has the focus; switching
    // that off leaves Enter to the console page's default button, Send.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    column->addLayout(buttons);
}

QWidget* TfTwainSourceCalibration::buildResolutionPage()
{
    auto* page = named(new QWidget(this), "TabResolution");
    auto* row = new QHBoxLayout(page);
    row->addWidget(new QLabel(QStringLiteral("Resolution "), page));
    m_resolution = named(new QLineEdit(page), "eResolution");
    row->addWidget(m_resolution);
    row->addWidget(new QLabel(QStringLiteral("dpi"), page));
    auto* set = named(new QToolButton(page), "SpeedButton1");
    set->setText(QStringLiteral("Set"));
    set->setToolTip(QStringLiteral("Set"));
    connect(set, &QToolButton::clicked, this, &TfTwainSourceCalibration::SpeedButton1Click);
    row->addWidget(set);
    row->addStretch();
    return page;
}

QWidget* TfTwainSourceCalibration::buildConsolePage()
{
    auto* page = named(new QWidget(this), "TabConsole");
    auto* grid = new QGridLayout(page);
    auto* title = named(new QLabel(QStringLiteral("It's possible using this component to send and retrieve capabilities from "
                                                  "sources. To do so, select some options bellow and press SEND:"),
                                   page),
                        "MainTitle");
    title->setWordWrap(true);
    grid->addWidget(title, 0, 0, 1, 2);

    const auto labelled = [&](int row, const QString& caption, QComboBox* combo) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(combo, row, 1);
        return combo;
    };
    m_capability = labelled(1, QStringLiteral("Capability name:"), named(new QComboBox(page), "Combo1"));
    m_container = labelled(2, QStringLiteral("Container:"), named(new QComboBox(page), "Combo2"));
    m_container->addItems({"TWON_ARRAY", "TWON_ENUMERATION", "TWON_ONEVALUE", "TWON_RANGE"});
    m_mode = labelled(3, QStringLiteral("Mode:"), named(new QComboBox(page), "Combo3"));
    m_mode->addItems({"rcGet", "rcGetCurrent", "rcGetDefault", "rcReset", "Set value"});
    m_itemType = labelled(4, QStringLiteral("Item type:"), named(new QComboBox(page), "Combo4"));
    // Added in code order, so a combo index can be cast straight to an ItemType: index 7 is
    // TWTY_FIX32.
    for (int type = 0; type < kItemTypeCount; ++type) m_itemType->addItem(itemTypeName(ItemType(type)));

    auto* resultsLabel = new QLabel(QStringLiteral("&Return values:"), page);
    m_results = named(new QPlainTextEdit(page), "Results");
    m_results->setReadOnly(true);
    resultsLabel->setBuddy(m_results);
    grid->addWidget(resultsLabel, 5, 0, 1, 2);
    grid->addWidget(m_results, 6, 0, 1, 2);
    grid->setRowStretch(6, 1);
    grid->addWidget(buildSetPages(), 7, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Value:"), page), 8, 0);
    m_setCombo = named(new QComboBox(page), "SetCombo");
    m_setCombo->setEditable(true);
    grid->addWidget(m_setCombo, 8, 1);
    auto* send = named(new QPushButton(QStringLiteral("&Send..."), page), "GoSend");
    send->setDefault(true);
    connect(send, &QPushButton::clicked, this, &TfTwainSourceCalibration::GoSendClick);
    grid->addWidget(send, 9, 1, Qt::AlignRight);

    // Connected after everything is built: adding the first item to an empty combo already changes
    // its index, and the handlers would then reach m_setPages and m_setCombo while they are still
    // null.
    for (QComboBox* combo : {m_capability, m_container, m_itemType})
        connect(combo, &QComboBox::currentIndexChanged, this, &TfTwainSourceCalibration::ComboSetChange);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &TfTwainSourceCalibration::Combo3Change);
    return page;
}

// Pages are added in the order of the Container enum, because UpdateSetPages uses the container
// combo's index as the page index. The array and enumeration pages share one builder and the same
// Add and Remove handlers, which find their list through pageList.
QWidget* TfTwainSourceCalibration::buildSetPages()
{
    auto* box = named(new QGroupBox(QStringLiteral("Setting the capability value"), this), "SetPages");
    auto* layout = new QVBoxLayout(box);
    m_setPages = named(new QStackedWidget(box), "SetPagesStack");
    layout->addWidget(m_setPages);

    const auto listPage = [this](const char* pageName, const char* listName, QListWidget*& list, const char* addName,
                                 const char* removeName) {
        auto* page = named(new QWidget(m_setPages), pageName);
        auto* row = new QHBoxLayout(page);
        list = named(new QListWidget(page), listName);
        row->addWidget(list, 1);
        auto* buttons = new QVBoxLayout;
        auto* add = named(new QPushButton(QStringLiteral("&Add"), page), addName);
        auto* remove = named(new QPushButton(QStringLiteral("&Remove"), page), removeName);
        connect(add, &QPushButton::clicked, this, &TfTwainSourceCalibration::GoAddItem);
        connect(remove, &QPushButton::clicked, this, &TfTwainSourceCalibration::GoRemoveItem);
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        row->addLayout(buttons);
        m_setPages->addWidget(page);
        return buttons;
    };
    listPage("Array", "ArrayList", m_arrayList, "GoAddArray", "GoRemoveArray");
    QVBoxLayout* enumButtons = listPage("Enumeration", "EnumerationList", m_enumerationList, "GoAddEnumeration",
                                        "GoRemoveEnumeration");
    auto* enumPage = m_setPages->widget(EnumerationPage);
    // The column holds Add at 0, Remove at 1 and then the stretch, so inserting at 2, 3 and 4
    // keeps the new widgets above the stretch.
    enumButtons->insertWidget(2, new QLabel(QStringLiteral("Current index: "), enumPage));
    m_currentIndex = named(new QSpinBox(enumPage), "CurrentIndex");
    m_currentIndex->setRange(0, kMaxEnumerationIndex);
    enumButtons->insertWidget(3, m_currentIndex);
    auto* setCurrent = named(new QPushButton(QStringLiteral("Set as current index"), enumPage), "SetEnumDefault");
    connect(setCurrent, &QPushButton::clicked, this, &TfTwainSourceCalibration::SetEnumDefaultClick);
    enumButtons->insertWidget(4, setCurrent);

    // An empty page that keeps RangePage at index 3; a single value is entered in m_setCombo below
    // the pages.
    m_setPages->addWidget(named(new QWidget(m_setPages), "OneValue"));

    auto* range = named(new QWidget(m_setPages), "Range");
    auto* form = new QGridLayout(range);
    const auto edge = [&](int column, const QString& caption, const char* name) {
        form->addWidget(new QLabel(caption, range), 0, 2 * column);
        auto* edit = named(new QLineEdit(range), name);
        form->addWidget(edit, 0, 2 * column + 1);
        return edit;
    };
    m_rangeMin = edge(0, QStringLiteral("Min:"), "RangeMin");
    m_rangeMax = edge(1, QStringLiteral("Max:"), "RangeMax");
    m_rangeStep = edge(2, QStringLiteral("Step:"), "RangeStep");
    m_setPages->addWidget(range);
    return box;
}

// Changes the selection without running ComboSetChange or Combo3Change, so the caller has to
// update the set pages and the value combo itself where that matters.
void TfTwainSourceCalibration::selectQuietly(QComboBox* combo, int index)
{
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

const CapabilityEntry* TfTwainSourceCalibration::currentCapability() const
{
    return capabilityByName(m_capability->currentText());
}

ItemType TfTwainSourceCalibration::itemType() const { return ItemType(std::max(0, m_itemType->currentIndex())); }

// Selections are made quietly and ComboSetChange runs once at the end, when they agree with each
// other. It then sets the item type again from the table entry of the selected capability.
void TfTwainSourceCalibration::fill()
{
    {
        const QSignalBlocker quiet(m_capability);
        m_capability->clear();
        m_capability->addItems(sortedCapabilityNames());
        m_capability->setCurrentText(kCapabilityShownFirst);
    }
    selectQuietly(m_container, OneValuePage);
    selectQuietly(m_mode, Get);
    selectQuietly(m_itemType, int(ItemType::UInt16));
    ComboSetChange();
    m_resolution->clear();
}

// Reads the resolution through the console page's own controls: it selects the capability and
// GetCurrent, sends, and takes the value back out of the result text.
void TfTwainSourceCalibration::openFor(AppContext& ctx, TwainComponent& twain, int source, QWidget* parent)
{
    TfTwainSourceCalibration dialog(ctx, twain, source, parent);
    dialog.fill();
    {
        const QSignalBlocker quiet(dialog.m_capability);
        dialog.m_capability->setCurrentText(kResolutionCapability);
    }
    selectQuietly(dialog.m_mode, GetCurrent);
    dialog.GoSendClick();
    const QStringList answer = dialog.m_results->toPlainText().split(QLatin1Char('\n'));
    // A refused read leaves the result box empty, and splitting an empty text gives one line, so
    // the throw follows the message TestResult has already shown. The value is expected on the
    // third line.
    if (answer.size() < 3) throw VlError(QStringLiteral("The source did not report its resolution."));
    // "Value = 300.0" gives " 300.0".
    dialog.m_resolution->setText(answer[2].mid(7));
    dialog.m_pages->setCurrentIndex(0);
    runModal(ctx, dialog);
}

void TfTwainSourceCalibration::GoSendClick()
{
    if (m_mode->currentIndex() == SetMode)
        SetValue();
    else
        GetValue();
}

bool TfTwainSourceCalibration::TestResult(CapResult result)
{
    if (result == CapResult::Success) return true;
    m_ctx.dialogs->info(capResultMessage(result));
    return false;
}

// A switch instead of a cast, because mode indexes and message codes differ: Reset is index 3 but
// message 7. GoSendClick handles SetMode before a read gets here.
Message TfTwainSourceCalibration::messageOf(int mode)
{
    switch (mode) {
    case GetCurrent: return Message::GetCurrent;
    case GetDefault: return Message::GetDefault;
    case Reset: return Message::Reset;
    default: return Message::Get;
    }
}

// A failed read returns early, so earlier results stay visible. The container index is derived
// from the answer's code: OneValue is 5, so 0 + 5 - 3 gives 2, OneValuePage. UpdateSetPages must
// come after that, since it reads this index.
void TfTwainSourceCalibration::GetValue()
{
    const CapabilityEntry* entry = currentCapability();
    if (!entry) return;
    TwCapability answer;
    answer.Cap = entry->code;
    if (!TestResult(capResultOf(m_twain.capability(m_source, messageOf(m_mode->currentIndex()), answer)))) return;
    // The container pages follow the protocol's container codes.
    selectQuietly(m_container, ArrayPage + int(answer.ConType) - int(twain::Container::Array));
    m_results->setPlainText(answerLines(QLatin1String(entry->name), m_itemType->currentText(), answer).join(QLatin1Char('\n')));
    UpdateSetPages();
}

TwValue TfTwainSourceCalibration::valueOf(const QString& text) const
{
    const CapabilityEntry* entry = currentCapability();
    return valueFromText(entry ? entry->code : 0, itemType(), text);
}

void TfTwainSourceCalibration::SetValue()
{
    const CapabilityEntry* entry = currentCapability();
    if (!entry) return;
    const QString name = QLatin1String(entry->name);
    const auto valueOfText = [this](const QString& text) { return valueOf(text); };
    const auto send = [&](TwCapability request, const QString& done) {
        if (TestResult(capResultOf(m_twain.capability(m_source, Message::Set, request)))) m_ctx.dialogs->info(done);
    };
    switch (m_container->currentIndex()) {
    case ArrayPage:
        send(TwCapability::array(entry->code, itemType(), valuesOfLines(*m_arrayList, valueOfText)), name + QStringLiteral(" array set ok."));
        break;
    case EnumerationPage:
        send(TwCapability::enumeration(entry->code, itemType(), valuesOfLines(*m_enumerationList, valueOfText),
                                       m_currentIndex->value(), 0),
             name + QStringLiteral(" enumeration set ok."));
        break;
    case OneValuePage:
        send(TwCapability::oneValue(entry->code, valueOf(m_setCombo->currentText())),
             name + QStringLiteral(" set ok as ") + m_setCombo->currentText() + QLatin1Char('.'));
        break;
    case RangePage: {
        // Unlike valueOf, this conversion can report failure: one unreadable field stops the whole
        // range before anything is sent.
        const auto number = [&](const QString& text) { return rangeNumberFromText(entry->code, itemType(), text); };
        const std::optional<double> min = number(m_rangeMin->text()), step = number(m_rangeStep->text()),
                                    max = number(m_rangeMax->text()), current = number(m_setCombo->currentText());
        if (!min || !step || !max || !current) {
            m_ctx.dialogs->info(QStringLiteral("One or more values from the range are not valid integer values.\r\n\r\n"
                                               "Tip: Use comma for floating type numbers instead of dots"));
            return;  // every field stays as it is
        }
        if (itemType() == ItemType::Fix32) {
            // Fix32 holds numbers at the ends of its range, so 40000 goes out as just under 32768.
            // The current value fills the last two places of the range.
            const auto fix = [](double v) { return TwValue::ofFix32(Fix32::fromDouble(v)); };
            TwCapability request = TwCapability::range(entry->code, {fix(*min), fix(*max), fix(*step), fix(*current), fix(*current)});
            if (TestResult(capResultOf(m_twain.capability(m_source, Message::Set, request)))) {
                m_ctx.dialogs->info(name + QStringLiteral(" range set ok."));
            } else {
                // Some sources take a range of whole numbers only.
                const auto whole = [](double v) { return TwValue::ofInteger(ItemType::Int32, Fix32::fromDouble(v).Whole); };
                // Taking the Whole part rounds down: 300.7 becomes 300 and -0.5 becomes -1.
                // TestResult has already shown the refusal of the first request by now.
                send(TwCapability::range(entry->code, {whole(*min), whole(*max), whole(*step), whole(*current), whole(*current)}),
                     name + QStringLiteral(" range set ok."));
            }
        }
        break;
    }
    default: break;
    }
    // Cases that end in break come here, so the entries are dropped after a refusal as well as
    // after a success; the early returns above keep them.
    clearSetValues();
}

void TfTwainSourceCalibration::clearSetValues()
{
    m_arrayList->clear();
    m_enumerationList->clear();
    m_currentIndex->setValue(0);
    m_setCombo->setCurrentIndex(-1);
    m_setCombo->clearEditText();
}

// Brings the set page in line with the container and the item type in line with the capability's
// table entry. The type changes quietly because its signal would run ComboSetChange, which clears
// the value combo.
void TfTwainSourceCalibration::UpdateSetPages()
{
    m_setPages->setCurrentIndex(std::max(0, m_container->currentIndex()));
    if (const CapabilityEntry* entry = currentCapability()) selectQuietly(m_itemType, int(entry->itemType));
}

// Rebuilds the value combo for the current selection. UpdateSetPages has to run first, because it
// may change the item type that the branches below test.
void TfTwainSourceCalibration::ComboSetChange()
{
    UpdateSetPages();
    m_setCombo->clear();
    const CapabilityEntry* entry = currentCapability();
    // A Boolean can be chosen but not typed. The other branches must make the combo editable
    // again, since it stays as the last selection left it.
    if (itemType() == ItemType::Bool) {
        m_setCombo->setEditable(false);
        m_setCombo->addItems({QStringLiteral("True"), QStringLiteral("False")});
        m_setCombo->setCurrentIndex(0);
    } else if (entry && hasNamedValues(entry->code)) {
        m_setCombo->setEditable(true);
        m_setCombo->addItems(valueNames(entry->code));
        m_setCombo->setCurrentIndex(0);
    } else {
        m_setCombo->setEditable(true);
        m_setCombo->clearEditText();
    }
}

// Set mode starts from a single value; another container can be picked afterwards. The value combo
// is not rebuilt, so its text survives.
void TfTwainSourceCalibration::Combo3Change()
{
    if (m_mode->currentIndex() == SetMode) selectQuietly(m_container, OneValuePage);
    UpdateSetPages();
}

QListWidget* TfTwainSourceCalibration::pageList() const
{
    switch (m_setPages->currentIndex()) {
    case ArrayPage: return m_arrayList;
    case EnumerationPage: return m_enumerationList;
    default: return nullptr;
    }
}

void TfTwainSourceCalibration::GoAddItem()
{
    QListWidget* list = pageList();
    if (!list) return;
    if (m_setCombo->currentText().isEmpty()) {
        m_ctx.dialogs->info(QStringLiteral("Set some value before trying to add to the list."));
        return;
    }
    list->addItem(m_setCombo->currentText());
}

void TfTwainSourceCalibration::GoRemoveItem()
{
    QListWidget* list = pageList();
    if (!list) return;
    // The row is tested first, since currentItem is null without a current row. A row can be
    // current without being selected, hence the second test.
    if (list->currentRow() < 0 || !list->currentItem()->isSelected()) {
        m_ctx.dialogs->info(QStringLiteral("There is no items selected in the list"));
        return;
    }
    // takeItem detaches the item and hands over its ownership, so without the delete it would
    // leak.
    delete list->takeItem(list->currentRow());
}

void TfTwainSourceCalibration::SetEnumDefaultClick()
{
    if (m_enumerationList->currentRow() < 0 || !m_enumerationList->currentItem()->isSelected()) {
        m_ctx.dialogs->info(QStringLiteral("You must select an item in the list first."));
        return;
    }
    m_currentIndex->setValue(m_enumerationList->currentRow());
}

// Combo3Change is called by hand because the quiet mode change does not trigger it; it selects the
// one-value container that SetValue then reads. The request goes to the capability selected on the
// console page, which openFor sets to ICAP_XRESOLUTION.
void TfTwainSourceCalibration::SpeedButton1Click()
{
    selectQuietly(m_mode, SetMode);
    Combo3Change();
    m_setCombo->setCurrentText(m_resolution->text());
    SetValue();
}

// Subtracting from 1 swaps indexes 0 and 1, so this depends on there being exactly two pages.
void TfTwainSourceCalibration::FormDblClick() { m_pages->setCurrentIndex(1 - m_pages->currentIndex()); }

void TfTwainSourceCalibration::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
    FormDblClick();
}

} // namespace vl
