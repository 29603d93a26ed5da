/*
 * Shows a fetched web page above two buttons and turns a click on one of them into the dialog's
 * accepted or rejected result. The constructor lays everything out; load() then records the page's
 * address, fetches the page and fills the browser view. The link handler shares that address and
 * resolves clicked links against it.
 */
#include "agree_dialog.h"

#include "base/app_context.h"
#include "base/busy_cursor.h"
#include "service/web_page.h"

#include <QPushButton>
#include <QTextBrowser>

namespace vl {

namespace {

constexpr QSize kDialogSize{672, 393};
constexpr int kBrowserHeight = 343;
constexpr QSize kButtonSize{75, 25};
constexpr int kButtonGap = 8;

// A browser view that loads nothing by itself: the page's pictures and style sheets, and any local
// file a page could name, stay out.
class PageOnlyBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Schemes the desktop may be handed; a click on a link with another one, such as "file", does
// nothing.
bool opensInBrowser(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

TfAgreeDialog::TfAgreeDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("fAgreeDialog"));
    setWindowTitle(QString());
    setFixedSize(kDialogSize);
    // Needs the fixed size set above, since rect() supplies the half size to subtract: (335, 196).
    if (parent) move(parent->frameGeometry().center() - rect().center());

    m_browser = new PageOnlyBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setGeometry(0, 0, kDialogSize.width(), kBrowserHeight);
    // Keeps a click from navigating the view itself; anchorClicked is still emitted.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = m_pageUrl.resolved(link);
        if (opensInBrowser(target)) m_ctx.shell->open(target.toString());
    });

    // Centres the row in the strip under the browser: 343 + (393 - 343 - 25) / 2 = 355.
    const int buttonTop = kBrowserHeight + (kDialogSize.height() - kBrowserHeight - kButtonSize.height()) / 2;
    int left = kDialogSize.width() - kButtonGap - kButtonSize.width();
    const struct {
        const char* name;
        const char* caption;
        bool accepts;
    } buttons[] = {{"btn_Disagree", "I Disagree", false}, {"btn_Agree", "I Agree", true}};
    // Placed from the right edge leftwards: "I Disagree" at x = 589, then "I Agree" at 589 - 83 =
    // 506.
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QLatin1String(entry.caption), this);
        button->setObjectName(QLatin1String(entry.name));
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        button->setAutoDefault(false);  // Enter accepts nothing: only a click on "I Agree" does
        button->setGeometry(QRect(QPoint(left, buttonTop), kButtonSize));
        left -= kButtonSize.width() + kButtonGap;
        const bool accepts = entry.accepts;
        connect(button, &QPushButton::clicked, this, [this, accepts] {
            m_ctx.window.playClickSound();
            if (accepts)
                accept();
            else
                reject();
        });
    }
}

void TfAgreeDialog::load(const QUrl& url)
{
    m_pageUrl = url;
    HttpResult page;
    {
        // The inner block ends the busy cursor before the result is shown.
        const BusyCursor hourglass(m_ctx);
        page = GetWebPage(url.toString());
    }
    if (page.ok) {
        m_browser->setHtml(QString::fromUtf8(page.body));
    } else {
        // Plain text, so markup in the address or the error shows literally.
        m_browser->setPlainText(QStringLiteral("The client agreement could not be loaded from %1: %2")
                                    .arg(url.toString(), page.errorText));
    }
}

} // namespace vl
