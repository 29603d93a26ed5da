/*
 * Shows one scanner source's options in a window and starts scans from it. rebuild makes a row for
 * each option it shows, with controls from controlFor; a control's handler calls change, which
 * writes to the device and schedules another rebuild. scan and the component's acquire signals
 * switch the window between scanning and idle through setScanning. installSourceDialogs keeps at
 * most one current dialog, and closing it reports back to the component unless dismiss did the
 * closing.
 */
#include "scanning/source_dialog.h"

#include "scanning/twain_component.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace vl {

namespace {

using scanning::OptionDescriptor;
using scanning::OptionValue;

QString unitSuffix(OptionDescriptor::Unit unit)
{
    switch (unit) {
    case OptionDescriptor::Unit::Pixel: return QStringLiteral(" px");
    case OptionDescriptor::Unit::Bit: return QStringLiteral(" bit");
    case OptionDescriptor::Unit::Mm: return QStringLiteral(" mm");
    case OptionDescriptor::Unit::Dpi: return QStringLiteral(" dpi");
    case OptionDescriptor::Unit::Percent: return QStringLiteral(" %");
    case OptionDescriptor::Unit::Microsecond: return QStringLiteral(" µs");
    case OptionDescriptor::Unit::None: break;
    }
    return {};
}

OptionValue numberValue(double n) { return {{n}, {}}; }
OptionValue textValue(const QString& t) { return {{}, t}; }

} // namespace

SourceDialog::SourceDialog(twain::TwainComponent& twain, int source, QWidget* parent)
    : QDialog(parent), m_twain(twain), m_source(source)
{
    setObjectName(QStringLiteral("SourceDialog"));
    setWindowTitle(twain.Source(source).ProductName);
    auto* column = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_options = new QWidget(scroll);
    m_form = new QFormLayout(m_options);
    scroll->setWidget(m_options);
    column->addWidget(scroll, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbl_SourceStatus"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pb_SourceProgress"));
    m_progress->setRange(0, 100);
    m_progress->hide();
    column->addWidget(m_status);
    column->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_scan = new QPushButton(QStringLiteral("Scan"), this);
    m_scan->setObjectName(QStringLiteral("btn_SourceScan"));
    m_scan->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btn_SourceClose"));
    buttons->addWidget(m_scan);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(m_scan, &QPushButton::clicked, this, &SourceDialog::scan);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // With the dialog as context object these connections end when it is destroyed, so later
    // signals do not reach deleted widgets.
    connect(&twain, &twain::TwainComponent::acquireProgress, this, [this](int page, int percent) {
        m_status->setText(QStringLiteral("Scanning page %1...").arg(page));
        m_progress->setValue(percent);
    });
    connect(&twain, &twain::TwainComponent::acquireFinished, this, [this] { setScanning(false); });
    connect(&twain, &twain::TwainComponent::acquireCancelled, this, [this] { setScanning(false); });
    rebuild();
    resize(420, 480);
}

// removeRow deletes the row's widgets, so pointers to earlier controls become invalid. For that
// reason this must not run inside a control's own signal handler.
void SourceDialog::rebuild()
{
    while (m_form->rowCount() > 0) m_form->removeRow(0);
    const scanning::DeviceOptions options = m_twain.deviceOptions(m_source);
    for (const OptionDescriptor& option : options.descriptors) {
        // An option left out as inactive can appear in a later rebuild, once a change to another
        // option activates it.
        if (option.index == 0 || !option.active || option.advanced) continue;
        if (option.kind == OptionDescriptor::Kind::Group) {
            // The label is rich text, so a title containing markup characters has to be escaped to
            // appear as written.
            auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(option.title.toHtmlEscaped()), m_options);
            m_form->addRow(heading);
            continue;
        }
        if (option.isNumber() && option.count > 1) continue;  // lists of numbers (gamma tables)
        QWidget* control = controlFor(option, options.valueOf(option));
        control->setObjectName(QString::fromUtf8(option.name));
        control->setToolTip(option.description);
        control->setEnabled(option.settable);
        // A button carries its title itself, so its label cell stays empty.
        m_form->addRow(option.kind == OptionDescriptor::Kind::Button ? QString() : option.title, control);
    }
}

QWidget* SourceDialog::controlFor(const OptionDescriptor& option, const OptionValue& value)
{
    // The handlers capture this copy because `option` refers to a list local to rebuild, which is
    // gone by the time they run.
    const int index = option.index;
    switch (option.kind) {
    case OptionDescriptor::Kind::Bool: {
        auto* box = new QCheckBox(m_options);
        // Set before connecting, so showing the device's value does not write it back. The spin
        // box below keeps the same order.
        box->setChecked(value.number() != 0);
        connect(box, &QCheckBox::toggled, this, [this, index](bool on) { change(index, numberValue(on ? 1 : 0)); });
        return box;
    }
    case OptionDescriptor::Kind::Button: {
        auto* button = new QPushButton(option.title, m_options);
        // A button has no value to send; the empty one just triggers the option.
        connect(button, &QPushButton::clicked, this, [this, index] { change(index, {}); });
        return button;
    }
    case OptionDescriptor::Kind::String:
        if (option.constraint == OptionDescriptor::Constraint::StringList) {
            auto* list = new QComboBox(m_options);
            list->addItems(option.strings);
            list->setCurrentText(value.text);
            // textActivated is emitted for the user's choice only, not for setCurrentText.
            connect(list, &QComboBox::textActivated, this, [this, index](const QString& t) { change(index, textValue(t)); });
            return list;
        } else {
            auto* edit = new QLineEdit(value.text, m_options);
            // Sends the text on Enter or loss of focus instead of at each keystroke.
            connect(edit, &QLineEdit::editingFinished, this, [this, index, edit] { change(index, textValue(edit->text())); });
            return edit;
        }
    default: break;
    }
    if (option.constraint == OptionDescriptor::Constraint::WordList) {
        auto* list = new QComboBox(m_options);
        // The raw number travels as item data beside the text: 300 with the Dpi unit reads "300
        // dpi" and comes back as 300.
        for (double word : option.words) list->addItem(QString::number(word) + unitSuffix(option.unit), word);
        // A value missing from the word list gives -1, which leaves nothing selected.
        list->setCurrentIndex(int(option.words.indexOf(value.number())));
        connect(list, &QComboBox::activated, this, [this, index, list](int row) { change(index, numberValue(list->itemData(row).toDouble())); });
        return list;
    }
    auto* spin = new QDoubleSpinBox(m_options);
    // The box rounds its range and value to these decimals: a Fixed maximum of 215.872 becomes
    // 215.87.
    spin->setDecimals(option.kind == OptionDescriptor::Kind::Fixed ? 2 : 0);
    spin->setSuffix(unitSuffix(option.unit));
    if (option.constraint == OptionDescriptor::Constraint::Range) {
        spin->setRange(option.min, option.max);
        // The step governs the arrows only; a typed value between two steps is still passed on.
        // Without a quantum the box keeps its default step.
        if (option.quant > 0) spin->setSingleStep(option.quant);
    } else {
        // The box's default range of 0 to 99.99 would clamp larger or negative values.
        spin->setRange(-1e9, 1e9);
    }
    spin->setValue(value.number());
    // Typing 300 then sends one change, not 3 and 30 on the way.
    spin->setKeyboardTracking(false);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, index](double n) { change(index, numberValue(n)); });
    return spin;
}

void SourceDialog::change(int option, const OptionValue& value)
{
    // The rebuild below follows a refused value too, so the control returns to what the device
    // reports.
    const scanning::ScanStatus status = m_twain.setDeviceOption(m_source, option, value);
    m_status->setText(status == scanning::ScanStatus::Good ? QString() : scanning::scanStatusText(status));
    // One option may change others: read them all again once the control that changed is done.
    QTimer::singleShot(0, this, &SourceDialog::rebuild);
}

void SourceDialog::scan()
{
    // Comes before acquire, so a finish or cancel signal emitted during that call is not
    // overridden afterwards.
    setScanning(true);
    if (!m_twain.acquire(m_source)) setScanning(false);
}

void SourceDialog::setScanning(bool scanning)
{
    m_options->setEnabled(!scanning);
    m_scan->setEnabled(!scanning);
    m_progress->setVisible(scanning && m_twain.indicators(m_source));
    m_progress->setValue(0);
    // Going idle shows the component's last problem, so the reason for a failed scan stays
    // readable.
    m_status->setText(scanning ? QStringLiteral("Scanning...") : m_twain.lastProblem());
}

void SourceDialog::dismiss()
{
    // close delivers closeEvent before it returns, so the flag covers just this close. Deletion on
    // close is deferred to the event loop, which keeps the object valid for the reset afterwards.
    m_dismissing = true;
    close();
    m_dismissing = false;
}

void SourceDialog::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // The source asks the application to close it (MSG_CLOSEDSREQ).
    if (!m_dismissing) m_twain.requestClose(m_source);
}

void installSourceDialogs(twain::TwainComponent& twain, QWidget* parent)
{
    // Both callbacks share this one pointer. It turns null by itself when the dialog is deleted on
    // closing, so neither callback meets a dangling dialog.
    auto current = std::make_shared<QPointer<SourceDialog>>();
    twain.showSourceUi = [&twain, parent, current](int source) {
        // Deleting the earlier dialog sends no close event, so replacing it does not call
        // requestClose.
        if (*current) (*current)->deleteLater();
        *current = new SourceDialog(twain, source, parent);
        (*current)->setAttribute(Qt::WA_DeleteOnClose);
        (*current)->show();
        (*current)->raise();
    };
    // The source number is ignored because there is only one current dialog to hide.
    twain.hideSourceUi = [current](int) {
        if (*current) (*current)->dismiss();
    };
}

} // namespace vl
