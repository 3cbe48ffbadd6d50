/*
 * Builds two widgets on top of a party list loader: a panel listing the clients under one
 * associate, and a sheet in which the user picks a client or associate. In the panel, data flows
 * one way: typing, retrying or asking for more goes to the loader, and its changed signal makes
 * the panel throw away its rows and build them again from the loader's state. The picker leaves
 * listing and searching to its header and body, which share one loader, and closes its sheet with
 * a map of type, id and name. pickParty awaits that map and turns it into a struct, so the keys
 * written and read must stay the same.
 */
#include "features/meetings_hub/widgets/associate_clients.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/hub_load_state.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/widgets/party_list_body.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#E2E8F0;border:none;"));
    return line;
}

} // namespace

// The loader is narrowed to one associate through its options. knownCount is a count the caller
// may already have; it stands in for the title's number until the loader has its own, and it
// decides whether the search field appears.
CrmAssociateClients::CrmAssociateClients(qint64 associateId, std::optional<int> knownCount,
                                         QWidget *parent)
    : QWidget(parent), m_known(knownCount)
{
    setObjectName(QStringLiteral("crmAssociateClients"));
    CrmPartyListOptions options;
    options.team = true;
    options.associateId = associateId;
    m_loader = new CrmPartyListLoader(options, this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    m_title = crm_meetings_ui::plainLabel({}, QStringLiteral("font-size:11px;font-weight:700;color:#64748B;"),
                                          QStringLiteral("associateClientsTitle"));
    col->addWidget(m_title);
    auto *panel = new MtgPanel(0, this);
    auto *pc = new QVBoxLayout(panel);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->setSpacing(0);
    m_search = mtgSearchField(QStringLiteral("Search client by name, code, PAN or phone"), panel);
    m_search->setObjectName(QStringLiteral("associateClientsSearch"));
    pc->addWidget(m_search);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_state = new LoadedStateView(m_body, panel);
    m_state->setObjectName(QStringLiteral("associateClientsState"));
    m_state->setMinimumHeight(72);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(m_loader->reload()); });
    pc->addWidget(m_state);
    col->addWidget(panel);
    // textEdited fires for the user's typing but not for setText, so filling the field from code
    // would not start a search.
    connect(m_search, &QLineEdit::textEdited, m_loader, &CrmPartyListLoader::onSearchChanged);
    connect(m_loader, &CrmPartyListLoader::changed, this, &CrmAssociateClients::rebuild);
    // Has to come last: rebuild uses the title, search field, state view and body layout created
    // above.
    rebuild();
}

// The loader is a child of this widget and is deleted by the base class destructor, after this
// body, so dispose() still reaches a live object.
CrmAssociateClients::~CrmAssociateClients()
{
    m_loader->dispose();
}

// The loader's client count wins over the known one. With a known count of 12 the title ends in
// 12, then in 9 once the loader reports 9; with neither it carries no number.
QString CrmAssociateClients::titleText() const
{
    QString t = QStringLiteral("CLIENTS OF THIS ASSOCIATE");
    if (m_loader->counts().contains(QStringLiteral("client")))
        t += QStringLiteral("  ") + QString::number(m_loader->counts().value(QStringLiteral("client")));
    else if (m_known)
        t += QStringLiteral("  ") + QString::number(*m_known);
    return t;
}

bool CrmAssociateClients::searchShown() const
{
    // isHidden reflects what rebuild set on the field itself; isVisible would also be false while
    // a parent is not yet shown.
    return !m_search->isHidden();
}

void CrmAssociateClients::rebuild()
{
    m_title->setText(titleText());
    // A known count of 8 hides the field and 9 shows it; the loader's own count plays no part. A
    // running query keeps the field in place so that it can still be edited or cleared.
    m_search->setVisible((m_known && *m_known > 8) || !m_loader->query().isEmpty());
    const QString q = m_loader->query();
    m_state->setEmptyText(q.isEmpty() ? QStringLiteral("No clients under this associate that you can see.")
                                      : QStringLiteral("No clients match \"") + q + QStringLiteral("\"."));
    hub_load_state::follow(m_state, m_load, m_loadKey, m_loader->loading(), m_loader->error(),
                           m_loader->rows().size(), 0, m_loader->viewKey());
    // The button for more rows sits in this layout and its click can lead back here, so the old
    // widgets are hidden and deleted later rather than during their own signal.
    clearLayout(m_bodyLayout, LayoutClear::HideAndDeleteLater);
    const auto &rows = m_loader->rows();
    if (!rows.isEmpty()) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonObject &row = rows.at(i);
            if (i > 0)
                m_bodyLayout->addWidget(divider(m_body));
            auto *tile = new hub_kit::TapFrame(m_body);
            tile->setObjectName(QStringLiteral("associateClientRow"));
            tile->setCursor(Qt::PointingHandCursor);
            auto *h = new QHBoxLayout(tile);
            h->setContentsMargins(12, 8, 12, 8);
            auto *c = new QVBoxLayout;
            c->setSpacing(2);
            const QJsonValue nameValue = row.value(QLatin1String("name"));
            // A missing or null name becomes "Unknown", which is also the name handed on when the
            // row is tapped; an empty string stays empty.
            const QString name = nameValue.isString() ? nameValue.toString() : QStringLiteral("Unknown");
            c->addWidget(crm_meetings_ui::plainLabel(name, QStringLiteral("font-size:13px;font-weight:600;color:#1E293B;"), {}, false));
            QString meta = QStringLiteral("Client");
            const QString code = row.value(QLatin1String("code")).toString();
            if (!code.isEmpty())
                meta += QStringLiteral(" · ") + code;
            c->addWidget(mtg_kit::meta(QStringLiteral("person"), meta, 300));
            QStringList products;
            for (const QJsonValue &p : row.value(QLatin1String("products")).toArray())
                products << p.toString();
            if (!products.isEmpty())
                c->addWidget(mtg_kit::meta(QStringLiteral("inventory_2"), products.join(QStringLiteral(", ")), 300));
            h->addLayout(c, 1);
            auto *chev = new QLabel(tile);
            chev->setPixmap(icons::icon(QStringLiteral("chevron_right"), QColor(mtg::muted), 18).pixmap(18, 18));
            h->addWidget(chev);
            const qint64 id = row.value(QLatin1String("id")).toInteger();
            // Id and name are captured by value because the row reference does not outlive this
            // pass. m_onOpen is looked up at tap time, so a handler set after the rows were built
            // still works.
            tile->onTap = [this, id, name] {
                if (m_onOpen)
                    m_onOpen(QStringLiteral("client"), id, name);
            };
            m_bodyLayout->addWidget(tile);
        }
        // A failed load keeps this part on screen even if hasMore() is false, so the retry stays
        // reachable. While a page loads, the spinner replaces the button and a second click is
        // impossible.
        if (m_loader->hasMore() || m_loader->loadingMore() || m_loader->loadMoreFailed()) {
            m_bodyLayout->addWidget(divider(m_body));
            if (m_loader->loadingMore()) {
                auto *s = new Spinner(m_body);
                s->setFixedSize(16, 16);
                m_bodyLayout->addWidget(s, 0, Qt::AlignHCenter);
            } else {
                const bool failed = m_loader->loadMoreFailed();
                auto *b = new QPushButton(
                    icons::icon(failed ? QStringLiteral("refresh") : QStringLiteral("expand_more"),
                                QColor(mtg::brandBlue), 16),
                    failed ? QStringLiteral("Could not load more. Try again") : QStringLiteral("Show more"),
                    m_body);
                b->setObjectName(QStringLiteral("associateClientsMore"));
                crm_meetings_ui::mtgTextButton(b, QColor(mtg::brandBlue));
                // The captured flag is the one that chose the label, so the click always does what
                // the button says.
                connect(b, &QPushButton::clicked, this, [this, failed] {
                    detach(failed ? m_loader->retryMore() : m_loader->loadMore());
                });
                m_bodyLayout->addWidget(b, 0, Qt::AlignHCenter);
            }
        }
    }
}

// The parent also serves to measure the window: from 840 px the list header gets its wide flag, at
// 839 px or without a parent it does not. This is decided once, at construction.
CrmPartyPickerSheet::CrmPartyPickerSheet(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("crmPartyPickerSheet"));
    m_loader = new CrmPartyListLoader({}, this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header =
        hub_kit::closingSheetHeader(QStringLiteral("person_search"), title,
                                    QStringLiteral("Pick the client or associate"), this);
    col->addWidget(header);
    col->addWidget(divider(this));
    QWidget *win = parent ? parent->window() : nullptr;
    auto *listHeader = new CrmPartyListHeader(m_loader, win && win->width() >= 840, this);
    auto *wrap = new QWidget(this);
    auto *wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(16, 10, 16, 10);
    wl->addWidget(listHeader);
    col->addWidget(wrap);
    col->addWidget(divider(this));
    auto *body = new CrmPartyListBody(m_loader, this);
    body->setMinimumHeight(280);
    body->setOnOpen([this](QString type, qint64 id, QString name) {
        // Without a surrounding sheet host the pick is dropped.
        if (SheetHost *s = SheetHost::of(this))
            s->done(QVariantMap{{QStringLiteral("type"), type},
                                {QStringLiteral("id"), id},
                                {QStringLiteral("name"), name}});
    });
    col->addWidget(body, 1);
}

CrmPartyPickerSheet::~CrmPartyPickerSheet()
{
    m_loader->dispose();
}

namespace party_sheets {

// The title is taken by value, so the coroutine keeps its own copy while the sheet is open.
QCoro::Task<std::optional<CrmPickedParty>> pickParty(QWidget *context, QString title)
{
    auto *sheet = new CrmPartyPickerSheet(title, context);
    // The context was needed as parent only for the width check in the constructor; the sheet is
    // detached before it is handed over for showing.
    sheet->setParent(nullptr);
    const QVariant result = co_await crm_meetings_ui::showMtgSheet(context, sheet);
    const QVariantMap m = result.toMap();
    // A result that is not a map, such as an invalid QVariant, converts to an empty one and counts
    // as no pick.
    if (m.isEmpty())
        co_return std::nullopt;
    co_return CrmPickedParty{m.value(QStringLiteral("type")).toString(),
                             m.value(QStringLiteral("id")).toLongLong(),
                             m.value(QStringLiteral("name")).toString()};
}

} // namespace party_sheets
