/*
 * Lets the user find customers by text, put them on hold or release them, and export customer
 * data. Each change of the text starts a search whose rows land in m_results; renderResults then
 * builds the cards from that list, and the status menus on the cards refer to its rows by index.
 * So whatever changes m_results must be followed by renderResults. The permissions arrive after
 * construction and decide whether the cards get status menus and whether the export panel is
 * shown. The long-running methods are coroutines that check through a QPointer that the screen
 * still exists before touching it after a wait.
 */
#include "features/approval_queues/screens/customer_search_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/navigator.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/screen_openers.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/dialog_leave.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/tap_area.h"
#include "core/widgets/wrapped_label.h"
#include "features/approval_queues/screens/desk_kit.h"
#include "features/approval_queues/screens/notices.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/models/customer_rules.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/crm_client/services/client_service.h"
#include "features/lms_dashboards/widgets/fetched.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Only the exact kind ASSOCIATE, in upper or lower case, reads as "Associate". ASSOCIATE_CLIENT
// and ASSOCIATE_AS_CLIENT fall through to "Client", as does a row with no type.
QString kindWord(const QVariantMap &row)
{
    return row.value(QStringLiteral("type")).toString().toUpper() == u"ASSOCIATE" ? QStringLiteral("Associate")
                                                                                    : QStringLiteral("Client");
}

// Takes the first text that is not empty, name before code, so the dialog and the notices always
// have something to call the customer by: a row with an empty name and code "C-17" gives "C-17", a
// row with neither gives "this customer".
QString nameOf(const QVariantMap &row)
{
    for (const char *k : {"name", "code"}) {
        const QString t = row.value(QLatin1String(k)).toString();
        if (!t.isEmpty())
            return t;
    }
    return QStringLiteral("this customer");
}

// Only a real boolean false makes a row inactive. A missing or null is_active, or one of another
// type such as the number 0, counts as active.
bool isActive(const QVariantMap &row)
{
    const QVariant v = row.value(QStringLiteral("is_active"));
    return !(v.typeId() == QMetaType::Bool && !v.toBool());
}

// Whether error is a send that got no answer (the server out of reach, a broken connection).
bool isUnanswered(std::exception_ptr error)
{
    // The exception has to be rethrown to learn its type. The pointer must not be null, which is
    // why changeStatus asks only once it holds an error. Anything other than an AppError is
    // swallowed here and answers false.
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.kind() == ErrorKind::Transport;
    } catch (...) {
    }
    return false;
}

// Shorthand for a wrapped label that takes the style straight after the text.
QLabel *line(const QString &t, const QString &style, QWidget *parent)
{
    return wrappedLabel(t, style, {}, parent);
}

// The round avatar of a result: the first letter of its kind code.
QLabel *kindAvatar(const QString &type, bool active, QWidget *parent)
{
    // A type of CLIENT gives "C" and one of ASSOCIATE_CLIENT gives "A"; an empty type leaves the
    // circle blank. The 20-pixel radius is half of the fixed 40-pixel side, so changing one
    // without the other loses the round shape.
    auto *a = new QLabel(type.left(1).toUpper(), parent);
    a->setObjectName(QStringLiteral("customerAvatar"));
    a->setFixedSize(40, 40);
    a->setAlignment(Qt::AlignCenter);
    a->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:20px;font-weight:700;font-size:16px;")
                         .arg(active ? QStringLiteral("#004B93") : QStringLiteral("#BDBDBD")));
    return a;
}

// One colour gives the whole chip: full strength for the text, alpha 31 of 255 (about 12%) for the
// fill and 102 of 255 (40%) for the border.
PillLabel *statusChip(bool active, QWidget *parent)
{
    const QColor c = active ? QColor(0x00, 0xB8, 0x53) : QColor(0xE5, 0x39, 0x35);
    pill::Style style;
    style.foreground = c;
    style.background = QColor(c.red(), c.green(), c.blue(), 31);
    style.border = QColor(c.red(), c.green(), c.blue(), 102);
    style.height = 18;
    style.padding = 6;
    auto *chip = new PillLabel(active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"), style, parent);
    chip->setObjectName(QStringLiteral("customerStatusChip"));
    QFont f = chip->font();
    f.setPixelSize(10);
    f.setBold(true);
    chip->setFont(f);
    return chip;
}

// Shows an 18-pixel spinner in place of the button's icon while busy.
void setExportBusy(QPushButton *button, bool busy)
{
    // This property is the busy flag itself, not just a styling hook: exportData refuses a second
    // run while it is set, and updateExportButtons leaves a button that has it alone.
    button->setProperty("busy", busy);
    // The spinner is made on first use and found again by its object name, so a button never
    // gathers more than one. It lets mouse events through to the button beneath it.
    auto *spinner = button->findChild<Spinner *>(QStringLiteral("exportSpinner"));
    if (!spinner) {
        spinner = new Spinner(18, 2, QColor(0x1D, 0x4E, 0xD8), button);
        spinner->setObjectName(QStringLiteral("exportSpinner"));
        spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        spinner->hide();
    }
    // The real icon is read from the property because the button's own icon is replaced by a blank
    // one while busy and could not be restored from there.
    const QIcon icon = button->property("exportIcon").value<QIcon>();
    if (busy) {
        QPixmap blank(button->iconSize());
        blank.fill(Qt::transparent);
        button->setIcon(QIcon(blank)); // keeps the text where it was
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        const int whole = button->iconSize().width() + 4 + textWidth;
        // Places the spinner over the icon, taking icon, 4-pixel gap and text as one centred
        // block. With a 140-pixel button, an 18-pixel icon and 80 pixels of text the block is 102
        // wide, so x is (140 - 102) / 2 = 19. A text too wide for the button would give a smaller
        // or negative x, hence the floor of 4.
        const int x = std::max(4, (button->width() - whole) / 2 + (button->iconSize().width() - 18) / 2);
        spinner->move(x, (button->height() - 18) / 2);
        spinner->show();
        spinner->raise();
    } else {
        spinner->hide();
        button->setIcon(icon);
    }
}

} // namespace

// Builds the whole page up front with the export panel hidden, then starts loadPermissions as the
// last step. A QCoro task begins running at once, before it is awaited, so the panel, the card
// layout and the product box it works on must already exist by then.
CustomerSearchScreen::CustomerSearchScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customerSearch"));
    m_live = new LiveState(this, this);
    m_statusGuard = new send::SendGuard(this, {QStringLiteral("the status change"), QStringLiteral("saved")});
    // The guard's own error display is off because changeStatus reports a failed send itself, in a
    // notice and, for a deactivation asked in the dialog, in the reopened dialog.
    m_statusGuard->setShowsErrors(false);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    aq_desk::titleBar(this, col, QStringLiteral("customerSearchBar"),
                      QStringLiteral("Customer Search"), 16);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(16, 12, 16, 12);
    inner->setSpacing(10);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("customerQuery"));
    m_field->setPlaceholderText(QStringLiteral("Search name, PAN, phone, email..."));
    m_field->setClearButtonEnabled(true);
    // Every change of the text starts a search at once, with no delay for typing; search itself
    // discards the answers that come back for an older text.
    connect(m_field, &QLineEdit::textChanged, this, [this] { detach(search()); });
    inner->addWidget(m_field);
    auto *all = new QPushButton(QStringLiteral("All Customers"), this);
    all->setObjectName(QStringLiteral("allCustomers"));
    all->setMinimumHeight(50);
    connect(all, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            detach(nav->push(approval_queues_routes::customerList));
    });
    inner->addWidget(all);
    m_exportPanel = new QWidget(this);
    m_exportPanel->setObjectName(QStringLiteral("exportPanel"));
    m_exportPanel->setAttribute(Qt::WA_StyledBackground);
    m_exportPanel->setStyleSheet(QStringLiteral("#exportPanel{background:#F1F5F9;border-radius:10px;}"));
    auto *el = new QVBoxLayout(m_exportPanel);
    el->addWidget(line(QStringLiteral("Export Data"), QStringLiteral("font-weight:700;"), m_exportPanel));
    auto *choices = new QHBoxLayout;
    m_type = new QComboBox(m_exportPanel);
    m_type->setObjectName(QStringLiteral("exportType"));
    m_type->setToolTip(QStringLiteral("Type"));
    // The empty code stands for no narrowing. updateExportButtons tests for it, and exportData
    // passes it on as the type.
    m_type->addItem(QStringLiteral("All types"), QString());
    for (const char *code : {"CLIENT", "ASSOCIATE_CLIENT", "ASSOCIATE", "ASSOCIATE_AS_CLIENT"})
        m_type->addItem(OnboardingTypeOptions::label(QLatin1String(code)), QLatin1String(code));
    m_product = new QComboBox(m_exportPanel);
    m_product->setObjectName(QStringLiteral("exportProduct"));
    m_product->setToolTip(QStringLiteral("Product"));
    m_product->addItem(QStringLiteral("All products"), QString());
    // The box is sized for 24 characters and not for its longest entry, so a long product label
    // cannot stretch the panel.
    m_product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_product->setMinimumContentsLength(24);
    choices->addWidget(m_type);
    choices->addWidget(m_product);
    choices->addStretch(1);
    el->addLayout(choices);
    // A failed load of the products: the failure and Retry, never "All products" as if there
    // were none.
    m_productsFailure =
        new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), m_exportPanel);
    m_productsFailure->setObjectName(QStringLiteral("exportProductsFailure"));
    m_productsFailure->hide();
    connect(m_productsFailure, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(loadProducts()); });
    el->addWidget(m_productsFailure);
    auto *note = line(QStringLiteral("Clients buttons: their client records. Associates buttons: their associate records."),
                      QStringLiteral("color:#64748B;font-size:11px;"), m_exportPanel);
    note->hide();
    el->addWidget(note);
    auto *buttons = new QHBoxLayout;
    const QStringList names{QStringLiteral("Clients Excel"), QStringLiteral("Clients PDF"), QStringLiteral("Associates Excel"),
                            QStringLiteral("Associates PDF")};
    // The position in this loop is cast to Export, and exportData and exportButton index m_exports
    // by the same number. The names, the enum and the append order must therefore agree;
    // updateExportButtons also relies on the two Clients buttons coming first.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(names.at(i), m_exportPanel);
        b->setObjectName(QStringLiteral("export%1").arg(i));
        const QIcon icon = style()->standardIcon(i % 2 == 0 ? QStyle::SP_FileDialogDetailedView : QStyle::SP_FileIcon);
        // Keeps the icon aside so setExportBusy can put it back after the spinner.
        b->setProperty("exportIcon", icon);
        b->setIcon(icon);
        b->setIconSize(QSize(18, 18));
        connect(b, &QPushButton::clicked, this, [this, i] { detach(exportData(static_cast<Export>(i))); });
        m_exports.append(b);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    el->addLayout(buttons);
    // The note explains which records the two pairs of buttons export, and is shown only for
    // ASSOCIATE_AS_CLIENT, the one single type that enables both pairs.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this, note] {
        note->setVisible(m_type->currentData().toString() == u"ASSOCIATE_AS_CLIENT");
        updateExportButtons();
    });
    m_exportPanel->hide();
    inner->addWidget(m_exportPanel);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget;
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(cards);
    // Each text is its own view: a failed search shows the failure with Retry, never the
    // cards of an earlier text nor "No Results".
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("customerSearchState"));
    m_state->setEmptyWidget(line(
        QStringLiteral("No Results"),
        QStringLiteral("color:#64748B;font-size:15px;qproperty-alignment:AlignCenter;"), m_state));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(search()); });
    m_state->succeed(m_state->beginView(QString()), 0); // "No Results" before the first search
    inner->addWidget(m_state, 1);
    col->addLayout(inner, 1);
    updateExportButtons();
    screen_openers::declare(this, QStringLiteral("status dialog"), [this] { detach(openFirstStatus()); });
    detach(loadPermissions());
}

// Opens the status dialog of the first result without a click, searching for something first if
// the list is empty. It ends quietly when the user may not manage statuses or the search brought
// no rows.
QCoro::Task<> CustomerSearchScreen::openFirstStatus()
{
    QPointer<CustomerSearchScreen> self(this);
    if (m_results.isEmpty()) {
        // With signals on, setText would start a search of its own through textChanged. Blocking
        // them leaves one search, the one awaited below, so its rows are in place when the wait
        // ends. Some text is needed because search asks the service nothing for an empty field.
        const QSignalBlocker quiet(m_field);
        m_field->setText(QStringLiteral("a"));
        QCoro::Task<> searching = search();
        co_await std::move(searching);
    }
    if (!self || !m_mayManage || m_results.isEmpty())
        co_return;
    // Triggering the menu's action takes the same path as a user's choice, so the dialog offers
    // the change that fits the row: Deactivate for an active customer, Activate for one on hold.
    if (auto *menu = findChild<QToolButton *>(QStringLiteral("changeStatus"))) {
        const QList<QAction *> actions = menu->menu() ? menu->menu()->actions() : QList<QAction *>();
        if (!actions.isEmpty())
            actions.first()->trigger();
    }
}

// Asks for the three permissions one after the other and touches the screen only after the last.
// Until then the answers live in locals, so one check that the screen still exists is enough.
QCoro::Task<> CustomerSearchScreen::loadPermissions()
{
    QPointer<CustomerSearchScreen> self(this);
    QCoro::Task<bool> manage = TokenStorage::hasCrmPermission(QStringLiteral("manage_customer_status"));
    const bool mayManage = co_await std::move(manage);
    QCoro::Task<bool> superUser = TokenStorage::isSuperUser();
    const bool isSuper = co_await std::move(superUser);
    QCoro::Task<bool> exporting = TokenStorage::hasPermission(QStringLiteral("export_customer_data"));
    const bool mayExport = co_await std::move(exporting);
    if (!self)
        co_return;
    m_mayManage = mayManage;
    // Being a super user opens the export only; the status menu depends on manage_customer_status
    // alone.
    m_exportAllowed = isSuper || mayExport;
    m_exportPanel->setVisible(m_exportAllowed);
    // A search may have finished before the permissions came, and its cards were then built
    // without status menus. Building them again adds the menus.
    renderResults();
    if (!m_exportAllowed)
        co_return;
    // The products serve the export panel alone, so they are not requested for a user who cannot
    // see it.
    co_await loadProducts();
}

QCoro::Task<> CustomerSearchScreen::loadProducts()
{
    QPointer<CustomerSearchScreen> self(this);
    // Retry is locked while a load runs, so repeated clicks cannot start loads side by side that
    // would each append their products.
    m_productsFailure->setRetryEnabled(false);
    QCoro::Task<Fetched<QList<QVariantMap>>> asking =
        fetched<QList<QVariantMap>>([] { return ClientService::fetchExportProducts(); });
    const Fetched<QList<QVariantMap>> products = co_await std::move(asking);
    if (!self)
        co_return;
    m_productsFailure->setRetryEnabled(true);
    // On failure the product box is disabled and the reason appears with Retry. A later successful
    // load takes both back.
    if (!products.value) {
        m_productsFailure->setMessage(failure_text::readable(products.failure));
        m_productsFailure->show();
        m_product->setEnabled(false);
        co_return;
    }
    m_productsFailure->hide();
    m_product->setEnabled(true);
    // Removes from the end down to the first entry, "All products", which the constructor added
    // and which must stay. Without this a second load would list the products twice.
    while (m_product->count() > 1)
        m_product->removeItem(m_product->count() - 1);
    for (const QVariantMap &p : *products.value) {
        // A product labelled "Gold" with 12 clients and 3 associates reads "Gold  (12 clients, 3
        // BAs)"; without a label its code stands in. Missing counts show as 0. The code is the
        // item's data, and that is what exportData sends.
        const QString label = p.value(QStringLiteral("label")).toString();
        m_product->addItem(QStringLiteral("%1  (%2 clients, %3 BAs)")
                               .arg(label.isEmpty() ? p.value(QStringLiteral("code")).toString() : label)
                               .arg(qint64(p.value(QStringLiteral("clients")).toDouble()))
                               .arg(qint64(p.value(QStringLiteral("associates")).toDouble())),
                           p.value(QStringLiteral("code")).toString());
    }
}

void CustomerSearchScreen::updateExportButtons()
{
    // A type narrows one side: clients' kinds enable only the Clients buttons, ASSOCIATE only
    // the Associates ones; all types and associates-as-clients enable both.
    const QString type = m_type->currentData().toString();
    // For CLIENT, clients is true and associates false, so buttons 0 and 1 are enabled and 2 and 3
    // disabled. For ASSOCIATE it is the reverse.
    const bool clients = type != u"ASSOCIATE";
    const bool associates = type.isEmpty() || type == u"ASSOCIATE" || type == u"ASSOCIATE_AS_CLIENT";
    // A busy button is skipped so that changing the type during an export cannot enable it again;
    // exportData calls this method once the export has ended to bring it up to date.
    for (int i = 0; i < m_exports.size(); ++i)
        if (!m_exports.at(i)->property("busy").toBool())
            m_exports.at(i)->setEnabled(i < 2 ? clients : associates);
}

QPushButton *CustomerSearchScreen::exportButton(Export which) const
{
    // An index outside the list gives a null pointer, not a failed assertion.
    return m_exports.value(int(which));
}

// Runs for each change of the text and for Retry. Several calls can be waiting at once, and only
// the latest may change the screen.
QCoro::Task<> CustomerSearchScreen::search()
{
    QPointer<CustomerSearchScreen> self(this);
    const QString text = m_field->text().trimmed();
    // Numbers this call. If "ra" is request 1 and "ram" becomes request 2 before the first answer,
    // the answer for "ra" finds 1 != 2 and is dropped, however late it comes. An empty text takes
    // a number too, so clearing the field also discards a search under way.
    const quint64 request = ++m_request;
    if (text.isEmpty()) {
        m_results.clear();
        m_loading = false;
        renderResults();
        m_state->succeed(m_state->beginView(QString()), 0);
        co_return;
    }
    m_loading = true;
    // The view is keyed by the text, and the returned number ties the later fail or succeed to
    // this load.
    const int load = m_state->beginView(text);
    QCoro::Task<Fetched<QList<QVariantMap>>> fetching = fetched<QList<QVariantMap>>(
        [text] { return ClientService::searchCustomers(text); });
    Fetched<QList<QVariantMap>> asked = co_await std::move(fetching);
    std::optional<QList<QVariantMap>> &got = asked.value;
    const QString &failure = asked.failure;
    // An outdated call leaves m_loading as it is, since that flag now belongs to the newer
    // request.
    if (!self || request != m_request)
        co_return;
    m_loading = false;
    if (!got) {
        // The earlier results stay behind the failure, not shown as this text's.
        m_state->fail(load, failure_text::readable(failure));
        // The message is for a user who is on this screen; the state view keeps the failure and
        // Retry in either case.
        if (m_live->isLive()) {
            SnackBar::Options o;
            o.kind = SnackBar::Kind::Error;
            o.title = QStringLiteral("Error");
            SnackBar::show(this, failure_text::readable(failure), o);
        }
        co_return;
    }
    // The new cards are built before the state view is told of success, so it does not uncover the
    // cards of the earlier text.
    m_results = std::move(*got);
    renderResults();
    m_state->succeed(load, m_results.size());
}

// Rebuilds all cards from m_results and the current permission. With no rows it leaves the layout
// empty, and "No Results" comes from the state view.
void CustomerSearchScreen::renderResults()
{
    clearLayout(m_cards, LayoutClear::DeleteLater);
    if (m_results.isEmpty())
        return;
    QWidget *host = m_cards->parentWidget();
    for (int i = 0; i < m_results.size(); ++i) {
        const QVariantMap &r = m_results.at(i);
        const bool active = isActive(r);
        const qint64 id = r.value(QStringLiteral("id")).toLongLong();
        const QString type = r.value(QStringLiteral("type")).toString();
        // Id and type are captured by value because the row they come from may be gone from
        // m_results by the time the card is tapped.
        auto *card = new TapArea([this, id, type] {
            if (Navigator *nav = Navigator::of(this))
                detach(nav->push(approval_queues_routes::customerDetail,
                                 {{approval_queues_routes::argId, id}, {approval_queues_routes::argType, type}}));
        }, host);
        card->setObjectName(QStringLiteral("customerCard"));
        card->setCursor(Qt::PointingHandCursor);
        // The rule names the card by its id so that the border and background do not spread to the
        // labels inside it.
        card->setStyleSheet(QStringLiteral("#customerCard{background:%1;border:1px solid #E2E8F0;border-radius:12px;}")
                                .arg(active ? QStringLiteral("white") : QStringLiteral("#F5F5F5")));
        auto *cl = new QHBoxLayout(card);
        cl->setSpacing(12);
        cl->addWidget(kindAvatar(type, active, card), 0, Qt::AlignTop);
        auto *text = new QVBoxLayout;
        auto *title = new QHBoxLayout;
        title->addWidget(line(r.value(QStringLiteral("name")).toString(),
                              QStringLiteral("font-weight:700;font-size:14px;color:%1;").arg(active ? "#1E293B" : "#64748B"), card));
        title->addWidget(statusChip(active, card));
        title->addStretch(1);
        text->addLayout(title);
        QStringList lines{r.value(QStringLiteral("code")).toString()};
        if (!r.value(QStringLiteral("pan")).toString().isEmpty())
            lines << QStringLiteral("PAN: ") + r.value(QStringLiteral("pan")).toString();
        lines << r.value(QStringLiteral("phone")).toString() << r.value(QStringLiteral("email")).toString();
        // Drops the empty entries, so a customer without a phone number does not get a blank line
        // between the others.
        lines.removeAll(QString());
        text->addWidget(line(lines.join(QLatin1Char('\n')), QStringLiteral("color:#475569;"), card));
        if (!active) {
            // A reason made only of spaces counts as none and gives way to the standard wording.
            const QString reason = r.value(QStringLiteral("deactivation_reason")).toString().trimmed();
            text->addWidget(line(QStringLiteral("On hold — ")
                                     + (reason.isEmpty() ? QStringLiteral("no new work allowed. Existing records are unchanged.") : reason),
                                 QStringLiteral("color:#DC2626;font-style:italic;"), card));
        }
        cl->addLayout(text, 1);
        auto *kind = new PillLabel(type, card);
        kind->setObjectName(QStringLiteral("customerType"));
        cl->addWidget(kind, 0, Qt::AlignVCenter);
        if (m_mayManage) {
            auto *menu = new QToolButton(card);
            menu->setObjectName(QStringLiteral("changeStatus"));
            menu->setToolTip(QStringLiteral("Change status"));
            menu->setText(QStringLiteral("⋮"));
            menu->setPopupMode(QToolButton::InstantPopup);
            auto *m = new QMenu(menu);
            // The menu holds the one change that makes sense for the row's state, and asks for the
            // opposite of it. The index i stays valid because the cards are rebuilt whenever
            // m_results changes.
            m->addAction(active ? QStringLiteral("Deactivate — Stop new work (not a delete)")
                                : QStringLiteral("Activate — Resume work on this customer"),
                         this, [this, i, active] { detach(changeStatus(i, !active)); });
            menu->setMenu(m);
            // The buttons are new after each rebuild, so each has to be registered with the guard
            // again.
            m_statusGuard->addControl(menu);
            cl->addWidget(menu);
        }
        m_cards->addWidget(card);
    }
    m_cards->addStretch(1);
}

// Asks for confirmation, sends the change and updates the row in place. A reason passed in given
// skips the dialog. The loop goes round again only for a deactivation asked in the dialog whose
// send was refused or failed; every other path leaves it by co_return.
QCoro::Task<> CustomerSearchScreen::changeStatus(int row, bool activate, std::optional<QString> given)
{
    if (row < 0 || row >= m_results.size())
        co_return;
    QPointer<CustomerSearchScreen> self(this);
    // Works on a copy, because a search may replace m_results while the dialog is open or the send
    // is running, and the index would then point at another customer or past the end.
    const QVariantMap r = m_results.at(row);
    const QString word = kindWord(r);
    const QString name = nameOf(r);
    // A deactivation asked here whose send fails comes back with the reason typed and why.
    QString typed;
    QString failure;
    for (;;) {
        QString written;
        QString reason;
        if (given) {
            reason = given->trimmed();
        } else {
            auto *dialog = new QDialog;
            dialog->setObjectName(QStringLiteral("statusDialog"));
            dialog->setWindowTitle((activate ? QStringLiteral("Activate ") : QStringLiteral("Deactivate ")) + word);
            auto *dl = new QVBoxLayout(dialog);
            dl->addWidget(line(dialog->windowTitle(), QStringLiteral("font-weight:700;font-size:16px;"), dialog));
            dl->addWidget(line(name, QStringLiteral("font-weight:600;"), dialog));
            if (!failure.isEmpty()) {
                QLabel *why = line(failure, QStringLiteral("color:#E53935;font-weight:600;"), dialog);
                why->setObjectName(QStringLiteral("statusFailure"));
                dl->addWidget(why);
            }
            QPlainTextEdit *field = nullptr;
            if (activate) {
                dl->addWidget(line(QStringLiteral("Work on this ") + word
                                       + QStringLiteral(" will resume. Deals, payments, transfers and edits will be allowed again."),
                                   {}, dialog));
            } else {
                dl->addWidget(line(QStringLiteral("No new work will be allowed on this ") + word
                                       + QStringLiteral(" — no buy, sale, payment, TDS or stamp settlement, share transfer, meeting, follow-up or master edit.\n\n"
                                                        "Nothing is deleted. The record and all existing deals, payments and reports stay exactly as they are, and you can activate again any time."),
                                   {}, dialog));
                dl->addWidget(line(QStringLiteral("Reason"), QStringLiteral("color:#64748B;"), dialog));
                field = new QPlainTextEdit(typed, dialog);
                field->setObjectName(QStringLiteral("statusReason"));
                field->setPlaceholderText(QStringLiteral("Why is this ") + word + QStringLiteral(" being put on hold?"));
                field->setFixedHeight(60);
                dl->addWidget(field);
            }
            // "Cancel" as text, the choice filled in its colour.
            auto *box = new QHBoxLayout;
            box->addStretch(1);
            auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
            cancel->setObjectName(QStringLiteral("statusCancel"));
            cancel->setAutoDefault(false);
            cancel->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:#334155;border:none;padding:8px 14px;font-weight:600;}"));
            auto *ok = new QPushButton(activate ? QStringLiteral("Activate") : QStringLiteral("Deactivate"), dialog);
            ok->setObjectName(QStringLiteral("statusConfirm"));
            ok->setDefault(true);
            ok->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:8px 16px;font-weight:700;}")
                                  .arg(activate ? "#00B853" : "#E53935"));
            connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
            connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog_leave::cancel(dialog); });
            // Only a deactivation has a text that could be lost, so only its dialog gets the leave
            // guard.
            if (field) {
                LeaveGuard *leave = dialog_leave::guard(dialog);
                if (!typed.isEmpty())
                    leave->markDirty(); // typed before, not sent
            }
            box->addWidget(cancel);
            box->addWidget(ok);
            dl->addLayout(box);
            Navigator *nav = Navigator::of(this);
            // The dialog has no parent, so without a navigator to hand it to it must be deleted
            // here or it would leak.
            if (!nav) {
                delete dialog;
                co_return;
            }
            QCoro::Task<int> showing = nav->showDialog(dialog, QStringLiteral("customerStatus"));
            const int answer = co_await std::move(showing);
            if (!self || answer != QDialog::Accepted)
                co_return;
            // The text is kept as written for a possible second round, while the trimmed form is
            // what gets checked and sent. An activation has no field and sends an empty reason.
            written = field ? field->toPlainText() : QString();
            reason = written.trimmed();
        }
        // A deactivation needs a reason whether it came from the dialog or from the caller; one of
        // only spaces is empty after trimming and stops here, before anything is sent.
        if (!activate && reason.isEmpty()) {
            SnackBar::Options o;
            o.kind = SnackBar::Kind::Warning;
            o.title = QStringLiteral("Reason Required");
            SnackBar::show(this, QStringLiteral("Please give a reason for deactivating."), o);
            co_return;
        }
        bool whole = false;
        // Reads the id through its text so that the whole of it must be a number: "12" passes,
        // while "12a", "12.5" and a missing id set whole to false. Together with the checks for a
        // positive id and a known kind this stops a malformed row before it reaches the service.
        const qint64 id = r.value(QStringLiteral("id")).toString().toLongLong(&whole);
        const QString type = r.value(QStringLiteral("type")).toString();
        if (!whole || id <= 0 || !customer_rules::isCustomerKind(type)) {
            aq_notice::updateFailed(this, QStringLiteral("This customer's record cannot be changed from here."));
            co_return;
        }
        // The step can return only an Outcome, so the server's reply travels through this holder.
        // It is shared because both the step and this method use it.
        auto replyHolder = std::make_shared<QVariantMap>();
        const bool asksAgain = !given && !activate;
        send::SendStep step = [id, type, activate, reason, replyHolder, asksAgain](QString) -> QCoro::Task<send::Outcome> {
            std::exception_ptr error;
            try {
                QCoro::Task<QVariantMap> sending = ClientService::setCustomerActive(id, type, activate, reason);
                QVariantMap reply = co_await std::move(sending);
                *replyHolder = std::move(reply);
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                send::Outcome failed = send::Outcome::fromError(error);
                // With no answer from the server the message says that what was typed is kept.
                // That is true only where the dialog comes back with the reason in it, hence the
                // asksAgain condition.
                if (asksAgain && isUnanswered(error))
                    failed.message = net::unsentText(net::Typed::Kept);
                co_return failed;
            }
            co_return send::Outcome::done();
        };
        // The fingerprint is made of the customer's id, the wanted state and the trimmed reason,
        // so a retry with an edited reason differs from the first attempt.
        QCoro::Task<send::Outcome> running = m_statusGuard->run(
            send::fingerprint(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("active"), activate}, {QStringLiteral("reason"), reason}}), step);
        const send::Outcome outcome = co_await std::move(running);
        // An ignored send, or a screen no longer live, ends without a notice and without touching
        // the rows.
        if (!self || !m_live->isLive() || outcome.kind == send::Outcome::Kind::Ignored)
            co_return;
        if (!outcome.ok()) {
            aq_notice::updateFailed(this, outcome.message);
            // Of the outcomes that are not ok, only Refused and Failed bring the dialog back; any
            // other kind ends with the notice just shown.
            const bool again = outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed;
            if (!asksAgain || !again)
                co_return;
            typed = written;
            failure = failure_text::readable(outcome.message);
            continue;
        }
        // Finds the row again by id and type together, as the list may have changed during the
        // send. If a newer search no longer includes the customer, nothing is updated here, but
        // the success notice is still shown.
        for (QVariantMap &row : m_results)
            if (row.value(QStringLiteral("id")).toLongLong() == id && row.value(QStringLiteral("type")).toString() == type) {
                // The state the server reports wins over the one asked for; the asked one is used
                // only when the reply does not mention it.
                row.insert(QStringLiteral("is_active"), replyHolder->contains(QStringLiteral("is_active"))
                                                            ? replyHolder->value(QStringLiteral("is_active")).toBool() : activate);
                row.insert(QStringLiteral("deactivation_reason"), replyHolder->value(QStringLiteral("deactivation_reason")).toString());
            }
        // Colours, chip, hold text and menu action all follow from the active state, so the cards
        // are built anew.
        renderResults();
        aq_notice::success(this, word + (activate ? QStringLiteral(" Activated") : QStringLiteral(" Deactivated")),
                           activate ? name + QStringLiteral(" can be worked on again.")
                                    : name + QStringLiteral(" is on hold. Existing records are unchanged."));
        co_return;
    }
}

// Takes the base name from the header but always uses the given extension, since that follows from
// the button pressed. For example, filename="report.v2.xlsx" loses its last suffix, becomes
// "report_v2" and returns as "report_v2.xlsx".
QString CustomerSearchScreen::exportFileName(const QByteArray &contentDisposition, const QString &fallback,
                                             const QString &extension)
{
    QString name;
    // Accepts filename= and filename*=, with or without the UTF-8'' prefix and quotes, and reads
    // up to the next quote or semicolon. When a header carries both forms, the first one counts.
    const QRegularExpression re(QStringLiteral("filename\\*?=\\s*(?:UTF-8'')?\"?([^\";]+)\"?"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(contentDisposition));
    if (m.hasMatch())
        name = m.captured(1).trimmed();
    // A name that contains a path is dropped whole, not trimmed down to its last part: "../a.xlsx"
    // ends up as the fallback, such as "clients.xlsx".
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral("..")))
        name.clear();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is not taken for the start of a suffix, as cutting there would leave
    // nothing.
    if (dot > 0)
        name = name.left(dot);
    // Everything but ASCII letters, digits, spaces, underscores, round brackets and hyphens
    // becomes an underscore, including letters with accents and any dots still left.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 _()\\-]"));
    name.replace(unsafe, QStringLiteral("_"));
    name = name.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = fallback;
    return name + QLatin1Char('.') + extension;
}

// Fetches one export and hands it to the file saver. Each button has its own busy flag, so
// different exports may run at the same time, but not the same one twice.
QCoro::Task<> CustomerSearchScreen::exportData(Export which)
{
    QPointer<CustomerSearchScreen> self(this);
    QPushButton *button = m_exports.value(int(which));
    if (!button || button->property("busy").toBool())
        co_return;
    // The choices are read before the first wait, so changing the boxes during the download does
    // not affect it.
    const QString type = m_type->currentData().toString();
    const QString product = m_product->currentData().toString();
    const bool excel = which == Export::ClientsExcel || which == Export::AssociatesExcel;
    const bool clients = which == Export::ClientsExcel || which == Export::ClientsPdf;
    setExportBusy(button, true);
    button->setEnabled(false);
    QCoro::Task<Fetched<net::Response>> fetching =
        fetched<net::Response>([which, product, type] {
            return which == Export::ClientsExcel ? ClientService::exportClientsExcel(product, type)
                   : which == Export::ClientsPdf ? ClientService::exportClientsPdf(product, type)
                   : which == Export::AssociatesExcel
                       ? ClientService::exportAssociatesExcel(product, type)
                       : ClientService::exportAssociatesPdf(product, type);
        });
    Fetched<net::Response> asked = co_await std::move(fetching);
    std::optional<net::Response> &got = asked.value;
    QString &failure = asked.failure;
    if (!self)
        co_return;
    if (got) {
        const QString fileName = exportFileName(got->header("Content-Disposition"),
                                                clients ? QStringLiteral("clients") : QStringLiteral("associates"),
                                                excel ? QStringLiteral("xlsx") : QStringLiteral("pdf"));
        // A failed save goes into the same failure text as a failed download, so both end in the
        // one message below.
        try {
            auto saver = bytes_file_saver_io::getBytesFileSaver();
            QCoro::Task<QString> saving = saver->save(this, got->body, fileName);
            co_await std::move(saving);
        } catch (const AppError &e) {
            failure = e.message();
        }
    }
    // Saving is another wait during which the screen may have been closed, so the earlier check
    // does not cover what follows.
    if (!self)
        co_return;
    // The busy flag must be cleared first: updateExportButtons skips busy buttons, and in the
    // other order this one would stay disabled. It then enables the button only if the type chosen
    // by now allows it.
    setExportBusy(button, false);
    updateExportButtons();
    // The button is restored in any case, but the error is shown only while the screen is live.
    if (!failure.isEmpty() && m_live->isLive()) {
        SnackBar::Options o;
        o.kind = SnackBar::Kind::Error;
        o.title = QStringLiteral("Export Failed");
        o.durationMs = aq_notice::kFailureMs;
        SnackBar::show(this, failure_text::readable(failure), o);
    }
}
