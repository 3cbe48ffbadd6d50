/*
 * Shows WhatsApp message templates as a searchable, filterable list and lets managers sync, create
 * and delete them. load() fetches the list into m_list, and show() redraws chips and rows from
 * m_list, m_filter, m_query and m_syncing, so a change to one of these is followed by a show().
 * Actions go to MetaTemplateService and load again on success. After a wait the coroutines check a
 * QPointer before using the tab again, as it may have been destroyed meanwhile.
 */
#include "features/wa_broadcasts/templates/meta_templates_tab.h"

#include "core/widgets/tap_area.h"

#include "features/wa_broadcasts/wa_broadcasts_routes.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bc_look;

namespace {

// Turns a status value into a chip caption by keeping the first letter and lowering the rest:
// "APPROVED" becomes "A" + "pproved", so "Approved". "ALL" is answered separately but follows the
// same pattern.
QString filterLabel(const QString &f)
{
    if (f == QLatin1String("ALL"))
        return QStringLiteral("All");
    return f.left(1) + f.mid(1).toLower();
}

} // namespace

MetaTemplatesTab::MetaTemplatesTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("metaTemplatesTab"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);

    auto *listView = new QWidget;
    auto *lv = new QVBoxLayout(listView);
    lv->setContentsMargins(16, 12, 16, 0);
    auto *top = new QHBoxLayout;
    m_search = new QLineEdit(listView);
    m_search->setObjectName(QStringLiteral("metaTplSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search templates"));
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    top->addWidget(m_search, 1);
    m_sync = new QToolButton(listView);
    m_sync->setObjectName(QStringLiteral("metaTplSync"));
    m_sync->setIcon(icons::icon(QStringLiteral("sync")));
    m_sync->setToolTip(QStringLiteral("Sync from Meta"));
    top->addWidget(m_sync);
    m_new = new QPushButton(icons::icon(QStringLiteral("add"), Qt::white), QStringLiteral("New"), listView);
    m_new->setObjectName(QStringLiteral("metaTplNew"));
    m_new->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 6px "
                                        "14px; border-radius: 6px; }")
                             .arg(hex(deepBlue)));
    top->addWidget(m_new);
    lv->addLayout(top);
    m_chips = new QWidget(listView);
    auto *chipsFlow = new FlowLayout(m_chips, 6, 6);
    chipsFlow->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(m_chips);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 8, 0, 8);
    m_rowsLayout->setSpacing(8);
    scroll->setWidget(m_rows);
    // Pulling down, the retry button and the first load share load(), which sorts out overlapping
    // calls itself.
    pull_to_refresh::attach(scroll, [this] { detach(load()); });
    lv->addWidget(scroll, 1);
    m_state = new LoadedStateView(listView);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // m_state, built around the list view, is added first and is page 0; the lock notice added
    // below is page 1. load() switches pages by these numbers, so the order of the two addWidget
    // calls must stay as it is.
    m_pages->addWidget(m_state);

    auto *lock = new QWidget;
    lock->setObjectName(QStringLiteral("metaTplLock"));
    auto *lk = new QVBoxLayout(lock);
    lk->setAlignment(Qt::AlignCenter);
    auto *lockIcon = new QLabel(lock);
    lockIcon->setPixmap(icons::icon(QStringLiteral("lock"), QColor::fromRgba(grey), 40).pixmap(40, 40));
    lockIcon->setAlignment(Qt::AlignCenter);
    lk->addWidget(lockIcon);
    // Left empty here; load() fills it with the message of the MetaTemplatesDisabled error before
    // it turns to this page.
    m_lockText = textLabel(QString(), lock);
    m_lockText->setAlignment(Qt::AlignCenter);
    m_lockText->setMinimumWidth(420);
    lk->addWidget(m_lockText);
    auto *root = textLabel(QStringLiteral("Root can turn on 'Template manager' / 'Approved-template "
                                          "send' in WhatsApp Control."),
                           lock, lightGrey);
    root->setAlignment(Qt::AlignCenter);
    lk->addWidget(root);
    m_pages->addWidget(lock);
    v->addWidget(m_pages);

    // Searching works on the list already in memory: each edit stores the raw text and redraws,
    // with no request. visible() does the trimming and lowercasing.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &q) {
        m_query = q;
        show();
    });
    connect(m_sync, &QToolButton::clicked, this, [this] { detach(sync()); });
    connect(m_new, &QPushButton::clicked, this, [this] { detach(create()); });
    detach(load());
}

// Defined here and not in the header because m_list is a unique_ptr to a type the header only
// forward declares; its deleter needs the complete type, which the service header included above
// brings in.
MetaTemplatesTab::~MetaTemplatesTab() = default;

QCoro::Task<> MetaTemplatesTab::load()
{
    QPointer<MetaTemplatesTab> self(this);
    // Numbers this load. If another starts while this one waits, isCurrent(gen) turns false and
    // the older answer is dropped, whether it is a list or an error, so a slow reply cannot
    // overwrite a newer one.
    const int gen = m_loads.begin();
    // A later reload keeps the list on screen, and when it fails keeps it under the notice
    // that it is not current; only the first shows the spinner.
    const bool first = !m_list;
    const int shown = first ? m_state->begin() : m_state->beginReload();
    try {
        QCoro::Task<MetaTemplateList> loading = MetaTemplateService::list();
        const MetaTemplateList answer = co_await std::move(loading);
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        // Replaced only once a full answer is here, so a failed reload leaves the previous list in
        // place for show() and visible().
        m_list = std::make_unique<MetaTemplateList>(answer);
    } catch (const MetaTemplatesDisabled &e) {
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        // The lock page is used only while there is no list. Once one has been loaded, a later
        // "disabled" answer keeps the list on screen and reports the message through m_state.
        if (!m_list) {
            m_lockText->setText(e.message());
            m_pages->setCurrentIndex(1);
        }
        m_state->fail(shown, e.message());
        co_return;
    } catch (const std::exception &e) {
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        m_state->fail(shown, wa_dialog_kit::failureText(e));
        co_return;
    }
    // Leaves the lock page if an earlier load had turned to it, for example when the feature has
    // been switched on since.
    m_pages->setCurrentIndex(0);
    // The count is 1 even when the answer holds no templates, so that the list view is shown;
    // show() then draws its own empty notice there.
    m_state->succeed(shown, 1);
    show();
}

// Applies the status filter and then the search, keeping the order of the service's list. A
// template passes when its name or body contains the trimmed query in any letter case: " Offer "
// finds both "offer_june" and a body with "special OFFER". A blank query lets everything through,
// and before the first load the result is empty.
QList<MetaTemplate> MetaTemplatesTab::visible() const
{
    QList<MetaTemplate> out;
    if (!m_list)
        return out;
    const QString q = m_query.trimmed().toLower();
    for (const MetaTemplate &t : m_list->templates) {
        if (m_filter != QLatin1String("ALL") && t.status != m_filter)
            continue;
        if (!q.isEmpty() && !t.name.toLower().contains(q) && !t.body.toLower().contains(q))
            continue;
        out.append(t);
    }
    return out;
}

void MetaTemplatesTab::setFilter(const QString &filter)
{
    // Stored before the redraw, because show() reads m_filter both to mark the checked chip and,
    // through visible(), to pick the rows.
    m_filter = filter;
    show();
}

// Rebuilds the chips and rows from the current state. It hides QWidget::show() by name, so an
// unqualified show() inside this class redraws and does not change the tab's own visibility.
// Before the first list arrives there is nothing to draw and it returns.
void MetaTemplatesTab::show()
{
    if (!m_list)
        return;
    const bool manage = m_list->canManage;
    m_sync->setVisible(manage);
    m_new->setVisible(manage);
    // Users who cannot manage get no chips either, so their filter stays at "ALL" unless
    // setFilter() is called from outside.
    m_chips->setVisible(manage);
    m_sync->setEnabled(!m_syncing);
    m_sync->setIcon(icons::icon(m_syncing ? QStringLiteral("hourglass_empty") : QStringLiteral("sync")));
    auto *flow = static_cast<FlowLayout *>(m_chips->layout());
    // Both layouts are emptied before they are filled again; otherwise each redraw, which happens
    // on every search edit, would add another set of chips and rows.
    clearLayout(flow, LayoutClear::Delete);
    for (const QString &f : kFilters) {
        // Counts run over the whole list and ignore the search. With 3 approved and 2 pending
        // templates the chips read "All (5)", "Approved (3)" and "Pending (2)" whatever is typed
        // in the search box.
        qsizetype count = 0;
        for (const MetaTemplate &t : m_list->templates)
            if (f == QLatin1String("ALL") || t.status == f)
                ++count;
        auto *chip = new QPushButton(filterLabel(f) + QStringLiteral(" (%1)").arg(count), m_chips);
        chip->setObjectName(QStringLiteral("metaTplFilter_") + f);
        chip->setCheckable(true);
        chip->setChecked(f == m_filter);
        chip->setStyleSheet(chipSheet());
        connect(chip, &QPushButton::clicked, this, [this, f] { setFilter(f); });
        flow->addWidget(chip);
    }

    clearLayout(m_rowsLayout, LayoutClear::Delete);
    const QList<MetaTemplate> rows = visible();
    if (rows.isEmpty()) {
        auto *empty = new QWidget(m_rows);
        auto *ev = new QVBoxLayout(empty);
        ev->setAlignment(Qt::AlignCenter);
        auto *icon = new QLabel(empty);
        icon->setPixmap(icons::icon(QStringLiteral("verified"), QColor::fromRgba(lightGrey), 36).pixmap(36, 36));
        icon->setAlignment(Qt::AlignCenter);
        ev->addWidget(icon);
        // Tells an empty account from a filter or search without a match. The hint about Sync and
        // New appears only in the first case and only for managers, who have those buttons.
        const bool none = m_list->templates.isEmpty();
        QLabel *t = textLabel(none ? QStringLiteral("No Meta templates here yet")
                                   : QStringLiteral("Nothing matches"),
                              empty, slate);
        t->setObjectName(QStringLiteral("metaTplEmpty"));
        t->setAlignment(Qt::AlignCenter);
        ev->addWidget(t);
        if (none && manage) {
            QLabel *h = textLabel(QStringLiteral("Tap Sync to pull the templates already on Meta, or New "
                                                 "to create one."),
                                  empty);
            h->setAlignment(Qt::AlignCenter);
            ev->addWidget(h);
        }
        m_rowsLayout->addWidget(empty);
        m_rowsLayout->addStretch();
        return;
    }
    for (const MetaTemplate &t : rows) {
        // The handler captures its own copy of the template: rows is local to this call and m_list
        // may be replaced by a later load, so a reference would not last until the tap.
        auto *card = new TapArea([this, t] { openDetail(t); }, m_rows);
        card->setObjectName(QStringLiteral("metaTplRow"));
        card->setAttribute(Qt::WA_StyledBackground, true);
        card->setStyleSheet(cardSheet(QStringLiteral("metaTplRow")));
        auto *h = new QHBoxLayout(card);
        h->setContentsMargins(12, 10, 12, 10);
        auto *v = new QVBoxLayout;
        auto *line = new QWidget(card);
        auto *lf = new FlowLayout(line, 8, 4);
        lf->setContentsMargins(0, 0, 0, 0);
        auto *name = new QLabel(t.name, line);
        // The name is data, so it is forced to plain text; a QLabel left on automatic detection
        // could render something like "<b>" as markup.
        name->setTextFormat(Qt::PlainText);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        lf->addWidget(name);
        lf->addWidget(meta_display::templateStatusChip(t.status, line));
        lf->addWidget(textLabel(t.category.toLower() + QStringLiteral(" · ") + t.languageLabel, line));
        v->addWidget(line);
        auto *body = textLabel(t.body, card, slate);
        // Cuts the body to about two lines: at a line spacing of 16 px the limit is 16 * 2 + 2 =
        // 34 px. The detail sheet passes the whole body to its preview.
        body->setMaximumHeight(body->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(body);
        if (!t.reason.isEmpty())
            v->addWidget(textLabel(QStringLiteral("Reason: ") + t.reason, card, failRed));
        h->addLayout(v, 1);
        if (manage) {
            auto *del = new QToolButton(card);
            del->setObjectName(QStringLiteral("metaTplDelete"));
            del->setIcon(icons::icon(QStringLiteral("delete"), QColor::fromRgba(failRed)));
            del->setToolTip(QStringLiteral("Delete"));
            del->setAutoRaise(true);
            connect(del, &QToolButton::clicked, this, [this, t] { detach(remove(t)); });
            h->addWidget(del, 0, Qt::AlignTop);
        }
        m_rowsLayout->addWidget(card);
    }
    // The stretch takes the spare height, so a few cards stay at the top at their natural size.
    m_rowsLayout->addStretch();
}

// Builds a new sheet from the template passed in and sends no request, so it shows the state of
// the last load. Optional lines, the reason and the creator, are added only when they have text.
void MetaTemplatesTab::openDetail(const MetaTemplate &t)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("metaTplDetail"));
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(16, 14, 16, 16);
    auto *top = new QHBoxLayout;
    auto *name = new QLabel(t.name, sheet);
    name->setTextFormat(Qt::PlainText);
    QFont f = name->font();
    f.setBold(true);
    f = theme::scaledFont(f, 1.2);
    name->setFont(f);
    top->addWidget(name, 1);
    top->addWidget(meta_display::templateStatusChip(t.status, sheet));
    v->addLayout(top);
    v->addWidget(textLabel(t.category.toLower() + QStringLiteral(" · ") + t.languageLabel, sheet));
    if (!t.reason.isEmpty())
        v->addWidget(textLabel(QStringLiteral("Meta's reason: ") + t.reason, sheet, failRed));
    auto *preview = new MetaTemplatePreview(sheet);
    MetaTemplatePreview::Content c;
    c.headerFormat = t.headerFormat;
    c.headerText = t.headerText;
    c.body = t.body;
    c.footer = t.footer;
    // The preview gets just the button captions; the other button data is not passed on.
    for (const MetaTplButton &b : t.buttons)
        c.buttons.append(b.text);
    preview->setContent(c);
    v->addWidget(preview);
    if (!t.createdBy.isEmpty())
        v->addWidget(textLabel(QStringLiteral("Created in the app by ") + t.createdBy, sheet));
    SheetHost::open(this, sheet);
}

// Asks the service to sync, reports its text and loads the list again. m_syncing covers the whole
// run, so a second call returns at once, and show() disables the button and swaps its icon
// meanwhile.
QCoro::Task<> MetaTemplatesTab::sync()
{
    if (m_syncing)
        co_return;
    QPointer<MetaTemplatesTab> self(this);
    m_syncing = true;
    show();
    try {
        QCoro::Task<QString> syncing = MetaTemplateService::sync();
        const QString text = co_await std::move(syncing);
        if (!self)
            co_return;
        meta_display::snack(this, text, true);
        // Awaited and not detached, so the hourglass stays until the new list is drawn. load()
        // handles service errors itself, so the handler below is in practice for a failed sync.
        co_await load();
    } catch (const std::exception &e) {
        if (self)
            meta_display::snack(this, wa_dialog_kit::failureText(e), false);
    }
    // Reached after success and failure alike, since the flag has to be cleared in both cases or
    // the sync button would stay disabled. The tab may also have gone during the load() above,
    // hence another check.
    if (!self)
        co_return;
    m_syncing = false;
    show();
}

QCoro::Task<> MetaTemplatesTab::create()
{
    QPointer<MetaTemplatesTab> self(this);
    // Each language travels as a two-item string list, code then label, for example {"en",
    // "English"}; the form's route reads exactly this shape and skips entries of another length.
    // English and Hindi stand in when no list is loaded or it names no languages.
    QVariantList languages;
    if (m_list && !m_list->languages.isEmpty())
        for (const auto &l : m_list->languages)
            languages.append(QVariant(QStringList{l.first, l.second}));
    else
        languages = {QVariant(QStringList{"en", "English"}), QVariant(QStringList{"hi", "Hindi"})};
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QCoro::Task<QVariant> pushing =
        nav->push(wa_broadcasts_routes::templateForm, {{wa_broadcasts_routes::argLanguages, languages}});
    const QVariant result = co_await std::move(pushing);
    // Only a true result from the form reloads the list. Leaving it without a result gives an
    // empty QVariant, which converts to false.
    if (self && result.toBool())
        co_await load();
}

// Takes the template by value: the copy lives in the coroutine, so its id and name stay valid
// while the question is open, even if the rows are rebuilt meanwhile.
QCoro::Task<> MetaTemplatesTab::remove(MetaTemplate t)
{
    QPointer<MetaTemplatesTab> self(this);
    QCoro::Task<bool> asking = meta_display::ask(
        this, QStringLiteral("Delete template?"),
        QStringLiteral("\"") + t.name +
            QStringLiteral("\" will be deleted from Meta too. Meta does not let the same name be "
                           "reused for 30 days."),
        QStringLiteral("Cancel"), QStringLiteral("Delete"), true);
    // The tab is tested as well as the answer, since it can be closed while the question waits.
    if (!co_await std::move(asking) || !self)
        co_return;
    try {
        QCoro::Task<> removing = MetaTemplateService::remove(t.id);
        co_await std::move(removing);
        if (!self)
            co_return;
        meta_display::snack(this, QStringLiteral("Deleted ") + t.name, true);
        // The deleted row stays on screen until this reload brings a list without it; nothing is
        // removed from m_list by hand.
        detach(load());
    } catch (const std::exception &e) {
        if (self)
            meta_display::snack(this, wa_dialog_kit::failureText(e), false);
    }
}
