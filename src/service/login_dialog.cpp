/*
 * Builds the login dialog and installs the function through which ctx.window shows it. OK, by
 * click or by Enter in a field, copies both fields into the session and runs CheckLogin_db; the
 * dialog closes with accept() when that passes and otherwise stays open for another try. Cancel
 * and Escape reject it. Key handling is split in two: keyPressEvent swallows the presses and
 * eventFilter acts on the releases, so the two have to change together.
 */
#include "login_dialog.h"

#include "session_login.h"

#include "base/app_context.h"
#include "gui/image_button.h"
#include "gui/modal_run.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vl {

namespace {

constexpr QSize kPictureButton{72, 22};

QLabel* label(const QString& text, QWidget* parent, const QString& name = {})
{
    // The parent owns the label and deletes it, so callers need not keep the pointer.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TfLogin::TfLogin(AppContext& ctx, const PictureStore& pictures, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("fLogin"));
    const QString& site = ctx.settings.ServiceSiteName;
    setWindowTitle(site + QStringLiteral(" login"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(6);
    column->addWidget(label(QStringLiteral("If you are a registered user enter your user name and password."), this));
    column->addWidget(label(QStringLiteral("If you are not registered please call us at ") + ctx.install.supportPhone,
                            this));

    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(0);
    linkRow->addWidget(label(QStringLiteral("      or click here"), this));
    // No member holds this label; eventFilter knows it by its object name, so the two strings must
    // stay equal.
    auto* link = label(site, this, QStringLiteral("lbl_Link"));
    link->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    link->setCursor(Qt::PointingHandCursor);
    linkRow->addSpacing(6);
    linkRow->addWidget(link);
    linkRow->addStretch();
    column->addLayout(linkRow);
    link->installEventFilter(this);  // a click on the label opens the service's web page

    auto* fields = new QGridLayout;
    fields->addWidget(label(QStringLiteral("Username"), this), 0, 0);
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("edb_UserName"));
    fields->addWidget(m_userName, 0, 1);
    fields->addWidget(label(QStringLiteral("Password"), this), 1, 0);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edb_Pass"));
    m_password->setEchoMode(QLineEdit::Password);
    // The filter sees a field's events before the field does, so a release of Enter or Escape
    // reaches eventFilter whichever of the two has the focus.
    m_userName->installEventFilter(this);
    m_password->installEventFilter(this);
    fields->addWidget(m_password, 1, 1);
    column->addSpacing(6);
    column->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new ImageButton(QStringLiteral("btn_OK"), kPictureButton, pictures, this);
    m_cancel = new ImageButton(QStringLiteral("btn_Cancel"), kPictureButton, pictures, this);
    m_cancel->setText(QStringLiteral("Cancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    column->addSpacing(6);
    column->addLayout(buttons);
    connect(m_ok, &QAbstractButton::clicked, this, &TfLogin::btn_OKClick);
    connect(m_cancel, &QAbstractButton::clicked, this, &TfLogin::btn_CancelClick);
    // The context is captured by reference and has to outlive the dialog.
    m_ok->onMouseEnter = [&ctx] { ctx.window.playMouseSound(); };
    m_cancel->onMouseEnter = [&ctx] { ctx.window.playMouseSound(); };
    // Comes last because the size hint counts only what the layout already holds. The width is at
    // least 400: a hint of 350 by 180 gives 400 by 180, while one of 450 by 180 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

void TfLogin::setFields(const QString& userName, const QString& password)
{
    m_userName->setText(userName);
    m_password->setText(password);
}

QString TfLogin::userName() const { return m_userName->text(); }

QString TfLogin::password() const { return m_password->text(); }

void TfLogin::btn_OKClick()
{
    m_ctx.window.playClickSound();
    // Hidden buttons take no clicks while the check runs. Both return before the result is looked
    // at, so a refused login can be tried again.
    m_ok->hide();
    m_cancel->hide();
    // The session takes the typed values before the check, and this method does not put the old
    // ones back when the check fails.
    m_ctx.session.UserName = userName();
    m_ctx.session.UserPassword = password();
    const bool accepted = CheckLogin_db(m_ctx, m_ctx.session.UserName, m_ctx.session.UserPassword);
    m_ok->show();
    m_cancel->show();
    if (accepted) {
        accept();
        return;
    }
    // Without a dialog service the failure is silent, and the dialog just stays open.
    if (m_ctx.dialogs)
        m_ctx.dialogs->info(QStringLiteral("Login to ") + m_ctx.settings.ServiceSiteName + QStringLiteral(" failed!"));
}

void TfLogin::btn_CancelClick()
{
    // Cancel writes nothing to the session; what an earlier OK stored there remains.
    m_ctx.window.playClickSound();
    reject();
}

void TfLogin::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape act when the key is released, not through the dialog's default buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Accepting the press without calling QDialog keeps it from clicking a default button or,
        // on Escape, from closing the dialog before the key is released.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfLogin::eventFilter(QObject* watched, QEvent* event)
{
    // A key released in either field: Enter acts as OK, Escape as Cancel.
    if ((watched == m_userName || watched == m_password) && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btn_OKClick();
            // True ends the event here, so the field does not see a release that has already been
            // acted on.
            return true;
        }
        if (key == Qt::Key_Escape) {
            btn_CancelClick();
            return true;
        }
    }
    // The mouse button is not looked at, so a release of any of them opens the page.
    if (watched->objectName() == QLatin1String("lbl_Link") && event->type() == QEvent::MouseButtonRelease) {
        m_ctx.shell->open(m_ctx.install.serviceWebPageUrl);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void installLoginDialog(AppContext& ctx, const PictureStore& pictures)
{
    // The installed function holds references, so both ctx and pictures must outlive it.
    ctx.window.loginDialog = [&ctx, &pictures](QString& userName, QString& password) {
        TfLogin dialog(ctx, pictures, QApplication::activeWindow());
        dialog.setFields(userName, password);
        runModal(ctx, dialog);
        // The result of runModal is not used: the texts go back to the caller after a cancel as
        // well as after an accepted login.
        userName = dialog.userName();
        password = dialog.password();
    };
}

} // namespace vl
