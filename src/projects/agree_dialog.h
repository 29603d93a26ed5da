#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace vl {

struct AppContext;

// The client agreement before a submission: the service's agreement page in a browser view over the
// whole dialog but its button row, and the bold "I Agree" and "I Disagree" at the lower right. "I
// Agree" accepts; "I Disagree" and every other way of closing refuse. No caption text.
class TfAgreeDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfAgreeDialog)
public:
    // Centred on `parent`.
    TfAgreeDialog(AppContext& ctx, QWidget* parent);

    // Fetches the page at `url` and shows it as it comes; a page that cannot be fetched is replaced by
    // a line that says so. Links open in the desktop's browser; nothing else the page refers to
    // (pictures, scripts, style sheets) is loaded.
    void load(const QUrl& url);

    QTextBrowser& browser() const { return *m_browser; }

private:
    AppContext& m_ctx;
    QTextBrowser* m_browser = nullptr;
    QUrl m_pageUrl;
};

} // namespace vl
