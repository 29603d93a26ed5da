#pragma once

#include <QDialog>

class QLineEdit;

namespace vl {

struct AppContext;
class ImageButton;
class PictureStore;

// The login dialog: the user name and password of the service account, checked on OK with the
// light login check; the dialog stays open until the check passes or the user cancels.
class TfLogin final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfLogin)
public:
    TfLogin(AppContext& ctx, const PictureStore& pictures, QWidget* parent = nullptr);

    void setFields(const QString& userName, const QString& password);
    QString userName() const;
    QString password() const;

    void btn_OKClick();
    void btn_CancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppContext& m_ctx;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    ImageButton* m_ok = nullptr;
    ImageButton* m_cancel = nullptr;
};

// Makes ctx.window.loginDialog show TfLogin (modally, through runModal) with the pictures of `pictures`.
void installLoginDialog(AppContext& ctx, const PictureStore& pictures);

} // namespace vl
