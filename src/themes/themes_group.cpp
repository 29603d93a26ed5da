/*
 * Turns the catalogue's lines into a tree of themes and moves chosen ones into the project's list.
 * Ticking the box fetches the lines, buildThemeCatalogue makes m_data from them, and fillTree
 * mirrors m_data as view items. Each item carries the index of its node, so the selection handlers
 * go from the current item through selectedThemeNode back to the theme. That works only while view
 * and m_data are replaced together.
 */
#include "themes/themes_group.h"

#include "themes/theme_player.h"
#include "themes/theme_preview.h"
#include "themes/theme_preview_names.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "service/catalogue_routines.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPalette>
#include <QStyle>
#include <QTreeWidget>

namespace vl {

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kListWidth = 200;
constexpr int kTreeTop = 24;
constexpr int kNodeRole = Qt::UserRole;

// The tree's image list: slot 0/1 a group (closed, open when selected), 3/4/5 the categories.
QVector<QIcon> imageList(const QStyle& style)
{
    QIcon group = style.standardIcon(QStyle::SP_DirClosedIcon);
    group.addPixmap(style.standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    // The empty icon fills slot 2, so that the first category lands on slot 3 and a node's image
    // number can index this list directly.
    return {group, group, QIcon(), style.standardIcon(QStyle::SP_FileDialogDetailedView),
            style.standardIcon(QStyle::SP_MediaVolume), style.standardIcon(QStyle::SP_MediaPlay)};
}

bool listsThemeId(const QListWidget& list, const QString& themeId)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->data(Qt::UserRole).toString() == themeId) return true;
    return false;
}

} // namespace

ThemesGroup::ThemesGroup(AppContext& ctx, QGroupBox* gb_Themes, QCheckBox* chb_Themes, QListWidget* ListBox_Themes,
                         QObject* parent)
    : QObject(parent), m_ctx(ctx), m_group(gb_Themes), m_check(chb_Themes), m_list(ListBox_Themes)
{
    setObjectName(QStringLiteral("ThemesGroup"));
    // Set before any load can run; the source can be replaced afterwards because chb_ThemesClick
    // looks it up on each call.
    getThemes = [this](QStringList& lines) { return GetThemes_db(m_ctx, lines); };

    m_tree = new QTreeWidget(m_group);
    m_tree->setObjectName(theme_preview::kTree);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->setToolTip(QStringLiteral("Double click a theme to add it to the project"));
    // The previewed theme stays marked while the user works elsewhere on the page.
    QPalette palette = m_tree->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_tree->setPalette(palette);
    m_preview = new ThemePreview(m_group);
    m_list->setToolTip(QStringLiteral("Double click to remove a theme from the project"));

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { tv_ThemesChange(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { tv_ThemesDblClick(); });
    connect(m_preview, &ThemePreview::pictureDoubleClicked, this, [this] { Image_ThemeDblClick(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { removeChosenTheme(); });
    m_list->installEventFilter(this);
    m_group->installEventFilter(this);
    // Needs the tree, the preview and the list, so it comes last; later calls come from the
    // group's resize events.
    layOut();
}

ThemesGroup::~ThemesGroup() = default;

bool ThemesGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_group && event->type() == QEvent::Resize) layOut();
    // One entry per press of Delete: a held key repeats its release too.
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && !key->isAutoRepeat()) removeChosenTheme();
    }
    // The event goes on to its widget, so resizing and key handling there still take place.
    return QObject::eventFilter(watched, event);
}

void ThemesGroup::layOut()
{
    // Tree on the left under the check box, the preview panel beside it, the project's list on the right.
    const int height = m_group->height();
    // Placed from the right edge inwards: in a group 800 wide the list starts at 592, the preview
    // ends at 586, and the tree takes what is left.
    const int listLeft = m_group->width() - kMargin - kListWidth;
    m_list->setGeometry(listLeft, 4, kListWidth, height - 8);
    const int previewLeft = listLeft - kGap - ThemePreview::kSize.width();
    m_preview->move(previewLeft, 4);
    m_tree->setGeometry(kMargin, kTreeTop, previewLeft - kGap - kMargin, height - kTreeTop - 4);
}

void ThemesGroup::chb_ThemesClick()
{
    m_preview->clear();
    // The view empties before m_data, so that no item is left holding the index of a node that is
    // gone.
    m_tree->clear();
    m_data = ThemeTree();
    if (!m_check->isChecked()) return;

    QStringList lines;
    if (!getThemes(lines)) lines.clear();  // the request has told the user; only the categories show
    const ThemeCatalogue catalogue =
        buildThemeCatalogue(lines, m_ctx.settings.AppDir, [this](const QString& message) { LogIt(m_ctx, message); });
    // Stored before fillTree, which reads m_data, as do the handlers that the new items can
    // trigger.
    m_data = catalogue.tree;
    fillTree();
    if (catalogue.themesUpdating) m_ctx.dialogs->info(kThemesUpdatingMessage);
}

void ThemesGroup::fillTree()
{
    // Built apart from the view and handed over at once: a large catalogue shows without a redraw per node.
    const QVector<QIcon> images = imageList(*m_tree->style());
    const std::vector<ThemeNode>& nodes = m_data.nodes();
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    QList<QTreeWidgetItem*> topLevel;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ThemeNode& node = nodes[i];
        auto* item = new QTreeWidgetItem(QStringList(node.text));
        if (node.image >= 0 && node.image < images.size()) item->setIcon(0, images[node.image]);
        item->setData(0, kNodeRole, int(i));
        // A parent precedes its children, so its item exists by now: a node with parent 0 goes
        // under items[0].
        if (node.parent < 0) topLevel.append(item);
        else items[size_t(node.parent)]->addChild(item);
        // One item per node, also for those without an icon, keeps items[i] the item of node i.
        items.push_back(item);
    }
    m_tree->addTopLevelItems(topLevel);
}

int ThemesGroup::selectedThemeNode() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    // An item can be current without being selected, and then counts as no choice. Categories and
    // groups also give -1.
    if (!item || !item->isSelected()) return -1;
    const int node = item->data(0, kNodeRole).toInt();
    return m_data.isThemeNode(node) ? node : -1;
}

void ThemesGroup::tv_ThemesChange()
{
    // Cleared first, so that moving to a group or category leaves no earlier theme on show.
    m_preview->clear();
    if (const int node = selectedThemeNode(); node >= 0) m_preview->show(*m_data.nodes()[size_t(node)].theme);
}

void ThemesGroup::tv_ThemesDblClick()
{
    const int node = selectedThemeNode();
    if (node < 0) return;
    const TTheme& theme = *m_data.nodes()[size_t(node)].theme;
    const QString id = QString::number(theme.ThemeId);
    // Only ids are compared, as text: with "42" listed, another theme of id 42 is not added even
    // if its description differs.
    if (listsThemeId(*m_list, id)) return;
    // Constructing the entry with the list as parent already appends it.
    auto* entry = new QListWidgetItem(theme.Description, m_list);
    entry->setData(Qt::UserRole, id);
}

void ThemesGroup::Image_ThemeDblClick()
{
    if (const int node = selectedThemeNode(); node >= 0) m_ctx.shell->open(m_data.nodes()[size_t(node)].theme->PreviewFile);
}

void ThemesGroup::removeChosenTheme()
{
    QListWidgetItem* entry = m_list->currentItem();
    // Deleting an entry also takes it out of its list widget.
    if (entry && entry->isSelected()) delete entry;
}

QVector<QPair<QString, QString>> ThemesGroup::themesWithId(const QString& themeId) const
{
    return m_data.themesWithId(themeId);
}

} // namespace vl
