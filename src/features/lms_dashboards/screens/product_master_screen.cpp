/*
 * Builds a tree of categories, platforms and products as cards and, for a user who may manage it,
 * carries out changes to it. load() reads the whole tree into m_rows and render() rebuilds the
 * cards from that; a change is not patched into m_rows but shown by loading again. A change is
 * wrapped as a closure and passed to run() or runKeyed(), which send it through m_send one at a
 * time, report it and reload. Most actions ask through a dialog first, so they work on copies of
 * the row: a reload may replace m_rows and the cards while the dialog is open.
 */
#include "features/lms_dashboards/screens/product_master_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/product_catalog_service.h"
#include "features/lms_dashboards/widgets/fetched.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pm_ui {

// One input line of formDialog(). The texts come back in the order the fields were given, so a
// caller that lists Name before Code reads Name at index 0 and Code at index 1.
struct Field
{
    // Shown above the input and also the end of its object name: the label "Code" gives
    // pmField_Code, so rewording a label renames the widget.
    QString label;
    // The text the input starts with; empty for a new entry.
    QString text;
    // Small text under the input; no label is made for an empty hint.
    QString hint;
    // Only a hint to the input method. The typed text is not converted, so lower case can still
    // come back from the dialog.
    bool capitals = false;
    // Shows the value but disables the input. A locked field is exempt from the check for empty
    // text, yet its text is still returned, which keeps the result's indexes in step with the
    // fields.
    bool locked = false;
};

// A dialog of text fields (and an optional choice); the trimmed texts, or none when cancelled
// or while a required field is empty.
QCoro::Task<std::optional<QStringList>> formDialog(QWidget *context, QString title, QList<Field> fields,
                                                   QString explanation, QString confirm,
                                                   QList<ProductFieldFlag> choices = {},
                                                   QString chosen = {}, QString *choice = nullptr)
{
    // The arguments of this coroutine are taken by value, so they live in its frame while the
    // dialog is open. The exceptions are the context and choice pointers: what choice points at
    // must outlive the task, as a local of the awaiting coroutine does.
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("productMasterDialog"));
    dialog->setMinimumWidth(380);
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(20, 18, 20, 14);
    col->addWidget(lm_look::label(title, lm_look::display(16), lm_look::ink, dialog, QStringLiteral("pmDialogTitle")));
    QList<QLineEdit *> edits;
    for (const Field &f : fields) {
        col->addWidget(lm_look::label(f.label, lm_look::ui(12, 600), lm_look::ink, dialog));
        auto *e = new QLineEdit(f.text, dialog);
        e->setObjectName(QStringLiteral("pmField_") + f.label);
        e->setEnabled(!f.locked);
        if (f.capitals)
            e->setInputMethodHints(Qt::ImhPreferUppercase);
        col->addWidget(e);
        if (!f.hint.isEmpty()) {
            auto *h = lm_look::label(f.hint, lm_look::ui(11.5), lm_look::muted, dialog);
            h->setWordWrap(true);
            col->addWidget(h);
        }
        edits << e;
    }
    QComboBox *box = nullptr;
    if (!choices.isEmpty()) {
        col->addWidget(lm_look::label(QStringLiteral("Onboarding form"), lm_look::ui(12, 600), lm_look::ink, dialog));
        box = new QComboBox(dialog);
        box->setObjectName(QStringLiteral("pmFlag"));
        for (const ProductFieldFlag &f : choices)
            box->addItem(f.label, f.value);
        // findData() gives -1 when no entry has the chosen value, and -1 would leave the box with
        // nothing selected. The max turns that into 0, the first entry.
        box->setCurrentIndex(std::max(0, box->findData(chosen)));
        col->addWidget(box);
        col->addWidget(lm_look::label(QStringLiteral("Which fields this product asks for"), lm_look::ui(11.5),
                                      lm_look::muted, dialog));
    }
    if (!explanation.isEmpty()) {
        auto *x = lm_look::label(explanation, lm_look::ui(12), lm_look::muted, dialog, QStringLiteral("pmExplanation"));
        x->setWordWrap(true);
        col->addWidget(x);
    }
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = lm_look::textButton(QStringLiteral("Cancel"), lm_look::muted, dialog, QStringLiteral("pmCancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *ok = lm_look::button(confirm, QString(), lm_look::brandBlue, true, dialog, QStringLiteral("pmConfirm"));
    // An enabled input that is blank after trimming keeps the dialog open without a message; "   "
    // counts as blank. The edits are captured by value because the list is a local, while the
    // inputs belong to the dialog.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, edits] {
        for (QLineEdit *e : edits)
            if (e->isEnabled() && e->text().trimmed().isEmpty())
                return;
        dialog->accept();
    });
    row->addWidget(cancel);
    row->addWidget(ok);
    col->addLayout(row);
    if (!edits.isEmpty())
        edits.first()->setFocus();
    // Taken before the dialog runs, because the dialog may be gone when the await returns, and its
    // inputs and combo box with it.
    QPointer<QDialog> guard(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, context);
    const int result = co_await std::move(running);
    // The inputs below may be read only if the dialog was accepted and still exists. Every other
    // end of the dialog, Cancel included, gives no value, on which the callers simply stop.
    if (result != QDialog::Accepted || !guard)
        co_return std::nullopt;
    QStringList out;
    for (QLineEdit *e : edits)
        out << e->text().trimmed();
    // The choice is written only on acceptance, so after a cancelled dialog the caller's variable
    // keeps its earlier value.
    if (box && choice)
        *choice = box->currentData().toString();
    co_return out;
}

// The badge for a switched-off category or platform. Products have none; their state shows in the
// mark and the text colour.
QLabel *offPill(QWidget *parent)
{
    auto *p = lm_look::label(QStringLiteral("Off"), lm_look::ui(10.5, 700), 0xFF64748B, parent, QStringLiteral("pmOff"));
    p->setStyleSheet(QStringLiteral("background:#E2E8F0;border-radius:8px;padding:1px 8px;"));
    return p;
}

// Looks the flag up among the offered ones and returns the raw value when it is not there, so a
// flag without a label still shows on the card.
QString flagLabel(const QString &flag)
{
    for (const ProductFieldFlag &f : ProductCatalogService::fieldFlags())
        if (f.value == flag)
            return f.label;
    return flag;
}

} // namespace pm_ui

// The order of the steps matters. m_column, m_send and m_addCategory must exist before render()
// uses them, and m_state before load() calls beginReload() on it.
ProductMasterScreen::ProductMasterScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productMaster"));
    m_live = new LiveState(this, this);
    m_send = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    // Messages that m_send itself has for the user arrive here. The tone decides between the error
    // and the success form of the toast.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        toast(text, send::toldAsFailure(tone));
    });
    // The menu and add buttons take their enabled state once, while they are built. Drawing again
    // on each busy change is what disables them during a send and enables them afterwards.
    connect(m_send, &send::SendGuard::busyChanged, this, [this] { render(); });
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("productMasterContent"));
    m_column = new QVBoxLayout(content);
    // The 80 at the bottom lets the last card scroll clear of the Category button, which floats
    // over the page 24 pixels from its lower edge.
    m_column->setContentsMargins(20, 16, 20, 80);
    m_column->setSpacing(12);
    PortalPageShell::Options o;
    o.title = QStringLiteral("Product Master");
    // The page shell keeps the callbacks below, so they hold a guarded pointer and do nothing once
    // the screen is gone.
    QPointer<ProductMasterScreen> self(this);
    // Awaits load(), so the refresh task ends when the load has ended, not when it has been
    // started.
    o.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    };
    // The catalogue's load: a spinner, the failure with a cloud-off icon and "Try again", no
    // category, or the tree; a failed reload keeps the tree under the not-current notice.
    m_state = new LoadedStateView(content);
    m_state->setFailureIcon(QStringLiteral("cloud_off"));
    m_state->setRetryText(QStringLiteral("Try again"));
    m_state->setEmptyText(QStringLiteral("📦 No products yet. Add a category to start."));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    o.builder = lms_frame::scrolling(m_state, [self] {
        if (self)
            detach(self->load());
    });
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PortalPageShell(o, this));
    // A direct child of the screen that is put in no layout. It therefore floats over the page,
    // and resizeEvent() has to place it.
    m_addCategory = lm_look::button(QStringLiteral("Category"), QStringLiteral("add"), lm_look::brandBlue, true, this,
                                    QStringLiteral("pmAddCategory"));
    m_addCategory->raise();
    connect(m_addCategory, &QPushButton::clicked, this, [this] { detach(addCategory()); });
    m_send->addControl(m_addCategory);
    // Draws once before any answer is there. This hides the Category button from users who may not
    // manage the catalogue and keeps it disabled until the first successful load.
    render();
    detach(load());
}

// Pins the Category button to the lower right corner. On a screen 800 wide with a button 120 wide,
// x becomes 800 - 120 - 24 = 656.
void ProductMasterScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Must come before the move, which computes the position from the button's current size.
    m_addCategory->adjustSize();
    m_addCategory->move(width() - m_addCategory->width() - 24, height() - m_addCategory->height() - 24);
    m_addCategory->raise();
}

// Drops the message when the screen is no longer live. Errors stay for 6 seconds and successes for
// 3.
void ProductMasterScreen::toast(const QString &text, bool error)
{
    if (!m_live->isLive())
        return;
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.durationMs = error ? 6000 : 3000;
    SnackBar::show(this, text, o);
}

QCoro::Task<> ProductMasterScreen::load()
{
    QPointer<ProductMasterScreen> self(this);
    // Numbers this load so that only the newest one may write its answer. If load 4 is still
    // waiting when load 5 starts, m_request is 5, and the answer to 4 is dropped further down
    // without touching the rows or the loading state.
    const quint64 request = ++m_request;
    m_loading = true;
    // Has to be empty before the request, because an empty m_error is read as success once the
    // answer is in.
    m_error.clear();
    // Every load after the first reads the same catalogue again.
    m_stateLoad = m_state->beginReload();
    // m_rows is not cleared for a reload, so this draws the tree of the last answer again while
    // the new one is on its way.
    render();
    using Tree = json::ListResult<CatalogCategoryRow>;
    QCoro::Task<Fetched<Tree>> fetching =
        fetched<Tree>([] { return ProductCatalogService::fetchAdminTree(); });
    Fetched<Tree> answer = co_await std::move(fetching);
    std::optional<Tree> &got = answer.value;
    const QString &failure = answer.failure;
    // self is tested first, since the other two conditions read members of the screen. A load that
    // was overtaken leaves here and does not emit loaded().
    if (!self || !m_live->isLive() || request != m_request)
        co_return;
    // Only a successful answer replaces the rows and the skipped count; after a failure both still
    // describe the last catalogue that was read.
    if (got) {
        m_rows = std::move(got->items);
        m_skipped = got->skipped;
        // Kept apart from m_rows because an empty catalogue that was read must still allow its
        // first category. A later failed load does not set it back.
        m_haveCatalogue = true;
    } else
        m_error = AppError::userText(failure.isEmpty() ? QStringLiteral("Could not load the catalogue.") : failure);
    m_loading = false;
    // The cards are rebuilt from the new rows before m_state is told how the load ended.
    render();
    if (m_error.isEmpty())
        m_state->succeed(m_stateLoad, m_rows.size(), m_skipped);
    else
        m_state->fail(m_stateLoad, m_error);
    // Emitted after a failure as well as a success, so a listener must not take it as proof of new
    // rows.
    emit loaded();
}

bool ProductMasterScreen::isBusy() const
{
    return m_send->isBusy();
}

// For changes that need no key: wraps the change in a closure that ignores the key and goes on
// through runKeyed(). The result is true only for a confirmed change.
QCoro::Task<bool> ProductMasterScreen::run(std::function<QCoro::Task<>()> change, QString successText)
{
    // Only creates carry the key; a change is told apart by its text.
    const QByteArray fp = send::fingerprint(successText.toUtf8());
    // fp was computed first on purpose: successText is moved away here and can't be relied on
    // afterwards.
    QCoro::Task<bool> running =
        runKeyed([change](QString) { return change(); }, fp, std::move(successText));
    co_return co_await std::move(running);
}

// The one path by which changes reach the server. Returns true only when the send succeeded; busy,
// ignored, failed and timed-out sends all give false, as does a screen that has gone in the
// meantime.
QCoro::Task<bool> ProductMasterScreen::runKeyed(std::function<QCoro::Task<>(QString key)> change,
                                            QByteArray fingerprint, QString successText)
{
    // A change asked for while another is being sent is dropped here without a message. The
    // disabled buttons normally keep it from getting this far, but a dialog opened earlier can
    // still end in a send.
    if (m_send->isBusy())
        co_return false;
    QPointer<ProductMasterScreen> self(this);
    // m_send supplies the key, and outcomeOf() turns the task into an outcome, so the code below
    // looks at a result instead of catching exceptions.
    send::SendStep step = [change](QString key) { return send::outcomeOf(change(key)); };
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step);
    const send::Outcome outcome = co_await std::move(sending);
    // An ignored send changes nothing, so it gets neither a toast nor a reload.
    if (!self || !m_live->isLive() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return false;
    // The message comes before the reload, so the user need not wait for the new tree to learn
    // that the change went through. Failures get no toast here; m_send reports through the
    // notifier set in the constructor.
    if (outcome.ok()) {
        toast(successText, false);
        co_await load();
    } else if (outcome.timedOut) {
        // Not confirmed: show what the server holds now.
        co_await load();
    }
    // load() suspended above, so the screen may have gone since the last check.
    if (self)
        render();
    co_return outcome.ok();
}

// Returns no value when the question failed, after showing the reason in a toast. Callers can
// therefore stop without a message of their own.
QCoro::Task<std::optional<ProductUsage>> ProductMasterScreen::usageOrNull(qint64 productId)
{
    QString failure;
    std::optional<ProductUsage> got;
    // The failure text is carried out of the handlers, so both kinds of error share the toast
    // below. AppError is caught first so that its own message() is used.
    try {
        QCoro::Task<ProductUsage> asking = ProductCatalogService::usage(productId);
        ProductUsage u = co_await std::move(asking);
        got = u;
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!got)
        toast(AppError::userText(failure), true);
    co_return got;
}

// Asks for name and code, then sends a create that carries the key from runKeyed(), so that a
// repeated send can be told from a new one.
QCoro::Task<> ProductMasterScreen::addCategory()
{
    QCoro::Task<std::optional<QStringList>> asking = pm_ui::formDialog(
        this, QStringLiteral("New category"),
        {{QStringLiteral("Name"), {}, QStringLiteral("What everyone reads")},
         {QStringLiteral("Code"), {}, QStringLiteral("Stored on records. Letters and _ only"), true}},
        QStringLiteral("A group of product lines -- what the picker shows as a heading."), QStringLiteral("Add"));
    const std::optional<QStringList> got = co_await std::move(asking);
    if (!got)
        co_return;
    const QString name = got->at(0), code = got->at(1);
    // The fingerprint is made from what was typed: code BONDS with name Bonds gives "category
    // BONDS Bonds". Entering the same pair again gives the same fingerprint, and a different code
    // or name gives another.
    QCoro::Task<bool> running = runKeyed(
        [code, name](QString key) { return ProductCatalogService::createCategory(code, name, key); },
        send::fingerprint(QStringLiteral("category %1 %2").arg(code, name).toUtf8()),
        name + QStringLiteral(" added"));
    co_await std::move(running);
}

// Shared by categories and platforms. The caller binds the id into update, and this method adds
// only the label field, so no other field of the entry is sent.
QCoro::Task<> ProductMasterScreen::renameEntry(QString title, QString current, QString note,
                                               std::function<QCoro::Task<>(QJsonObject)> update)
{
    QCoro::Task<std::optional<QStringList>> asking =
        pm_ui::formDialog(this, title, {{QStringLiteral("Name"), current, {}}}, note, QStringLiteral("Save"));
    const std::optional<QStringList> got = co_await std::move(asking);
    if (!got)
        co_return;
    const QString name = got->first();
    QCoro::Task<bool> running = run([update, name] { return update({{QStringLiteral("label"), name}}); },
                                    QStringLiteral("Renamed to ") + name);
    co_await std::move(running);
}

// Flips an entry and is shared by categories and platforms. active is the state before the switch:
// an active entry with 3 live products asks first and then sends is_active false, while an
// inactive one, or one with no live products, is sent at once.
QCoro::Task<> ProductMasterScreen::switchEntry(QString label, bool active, int liveProducts, QString hides,
                                               std::function<QCoro::Task<>(QJsonObject)> update, QString offText)
{
    QPointer<ProductMasterScreen> self(this);
    // Switching off what still offers products asks first.
    if (active && liveProducts > 0) {
        // hides and offText follow a number and a label directly, so the callers' texts begin with
        // a space.
        QCoro::Task<bool> asking = confirm_dialog::ask(
            this, QStringLiteral("Switch off ") + label + QStringLiteral("?"),
            QStringLiteral("This hides ") + QString::number(liveProducts) + hides, QStringLiteral("Continue"));
        const bool yes = co_await std::move(asking);
        if (!self || !yes)
            co_return;
    }
    const bool on = !active;
    QCoro::Task<bool> running = run([update, on] { return update({{QStringLiteral("is_active"), on}}); },
                                    label + (on ? QStringLiteral(" is being offered again") : offText));
    co_await std::move(running);
}

// Shared by categories and platforms. The count comes from the row as it was last loaded; if it is
// above zero the method ends with a toast and sends nothing.
QCoro::Task<> ProductMasterScreen::deleteEntry(QString label, int products, QString stillHolds, QString holdsNothing,
                                               std::function<QCoro::Task<>()> remove)
{
    QPointer<ProductMasterScreen> self(this);
    // Only what holds no product can go.
    if (products > 0) {
        // With label Bonds and 2 products the text begins "Bonds still holds 2 product(s).";
        // stillHolds brings its own leading space.
        toast(label + QStringLiteral(" still holds ") + QString::number(products) + stillHolds, true);
        co_return;
    }
    QCoro::Task<bool> asking = confirm_dialog::ask(this, QStringLiteral("Delete ") + label + QStringLiteral("?"), holdsNothing,
                                                   QStringLiteral("Continue"));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    QCoro::Task<bool> running = run(remove, label + QStringLiteral(" deleted"));
    co_await std::move(running);
}

// Not a coroutine itself: it returns the task of renameEntry(). That works although row ends with
// this call, because renameEntry() takes its arguments by value and the closure holds a copy of
// the id.
QCoro::Task<> ProductMasterScreen::renameCategory(CatalogCategoryRow row)
{
    const qint64 id = row.id;
    return renameEntry(QStringLiteral("Rename category"), row.label,
                       QStringLiteral("Only the wording changes -- nothing stored is touched."),
                       [id](QJsonObject fields) { return ProductCatalogService::updateCategory(id, fields); });
}

// Passes the count of active products, since the question before switching off is about what would
// vanish from the forms.
QCoro::Task<> ProductMasterScreen::toggleCategory(CatalogCategoryRow row)
{
    const qint64 id = row.id;
    return switchEntry(row.label, row.isActive, row.activeProductCount(),
                       QStringLiteral(" product(s) across every platform under it from onboarding and lead forms app-wide, not just this one."),
                       [id](QJsonObject fields) { return ProductCatalogService::updateCategory(id, fields); },
                       QStringLiteral(" is no longer offered"));
}

// Passes productCount() where toggleCategory() passes activeProductCount(): what blocks a deletion
// is holding products, not offering them.
QCoro::Task<> ProductMasterScreen::deleteCategory(CatalogCategoryRow row)
{
    const qint64 id = row.id;
    return deleteEntry(row.label, row.productCount(),
                       QStringLiteral(" product(s). Move or delete them first, or switch the category off."),
                       QStringLiteral("It holds no products, so nothing is stored under it."),
                       [id] { return ProductCatalogService::deleteCategory(id); });
}

// Like addCategory(), but the new entry goes under the given category, whose id is sent along.
QCoro::Task<> ProductMasterScreen::addPlatform(CatalogCategoryRow category)
{
    QCoro::Task<std::optional<QStringList>> asking = pm_ui::formDialog(
        this, QStringLiteral("New platform in ") + category.label,
        {{QStringLiteral("Name"), {}, QStringLiteral("What everyone reads")},
         {QStringLiteral("Code"), {}, QStringLiteral("Stored on records. Letters and _ only"), true}},
        QStringLiteral("The house that issues the account code -- RIDAV, another brokerage house, or Kestrom. Add one "
                       "only when the same product is sold on more than one of them."),
        QStringLiteral("Add"));
    const std::optional<QStringList> got = co_await std::move(asking);
    if (!got)
        co_return;
    const QString name = got->at(0), code = got->at(1);
    const qint64 id = category.id;
    // The category id is part of the fingerprint, so the same code and name under two categories
    // count as two entries. The id is filled in first; arg(code, name) then replaces both
    // remaining markers in one pass, so a "%3" typed as the code is not taken for a marker.
    QCoro::Task<bool> running = runKeyed(
        [id, code, name](QString key) { return ProductCatalogService::createPlatform(id, code, name, key); },
        send::fingerprint(QStringLiteral("platform %1 %2 %3").arg(id).arg(code, name).toUtf8()),
        name + QStringLiteral(" added"));
    co_await std::move(running);
}

QCoro::Task<> ProductMasterScreen::renamePlatform(CatalogPlatformRow row)
{
    const qint64 id = row.id;
    return renameEntry(QStringLiteral("Rename platform"), row.label,
                       QStringLiteral("Its products read as \"<name> <product>\" everywhere."),
                       [id](QJsonObject fields) { return ProductCatalogService::updatePlatform(id, fields); });
}

// Switching a platform leaves the is_active flags of its products alone. The card shows them as
// off because it combines both flags.
QCoro::Task<> ProductMasterScreen::togglePlatform(CatalogPlatformRow row)
{
    const qint64 id = row.id;
    return switchEntry(row.label, row.isActive, row.activeProductCount(),
                       QStringLiteral(" product(s) from onboarding and lead forms app-wide, not just this one."),
                       [id](QJsonObject fields) { return ProductCatalogService::updatePlatform(id, fields); },
                       QStringLiteral(" and its products are no longer offered"));
}

QCoro::Task<> ProductMasterScreen::deletePlatform(CatalogPlatformRow row)
{
    const qint64 id = row.id;
    // Counts all product rows of the platform, switched-off ones included, so a platform whose
    // products are all retired still can't be deleted here.
    return deleteEntry(row.label, int(row.products.size()),
                       QStringLiteral(" product(s). Move or delete them first, or switch it off."),
                       QStringLiteral("It holds no products."), [id] { return ProductCatalogService::deletePlatform(id); });
}

// The platform may be the one without a code, whose products stand directly under the category;
// the dialog title then leaves out the platform name.
QCoro::Task<> ProductMasterScreen::addProduct(CatalogPlatformRow platform)
{
    // Filled by formDialog() through the pointer passed below. It lives in this coroutine's frame,
    // so it stays valid while the dialog is open.
    QString flag;
    QCoro::Task<std::optional<QStringList>> asking = pm_ui::formDialog(
        this, platform.code.isEmpty() ? QStringLiteral("New product") : QStringLiteral("New ") + platform.label + QStringLiteral(" product"),
        {{QStringLiteral("Name"), {}, QStringLiteral("Shown on every chip, screen and download")},
         {QStringLiteral("Code"), {}, QStringLiteral("Stored on records. Letters and _ only"), true}},
        {}, QStringLiteral("Save"), ProductCatalogService::fieldFlags(), {}, &flag);
    const std::optional<QStringList> got = co_await std::move(asking);
    if (!got)
        co_return;
    const QString name = got->at(0), code = got->at(1);
    const qint64 id = platform.id;
    // The closure is made after the dialog has ended, so its copy of flag holds the accepted
    // choice and not the empty start value.
    QCoro::Task<bool> running = runKeyed(
        [id, code, name, flag](QString key) { return ProductCatalogService::createProduct(id, code, name, flag, key); },
        send::fingerprint(QStringLiteral("product %1 %2 %3 %4").arg(id).arg(code, name, flag).toUtf8()),
        name + QStringLiteral(" added -- every picker offers it now"));
    co_await std::move(running);
}

// Changes the name and the onboarding form only. The code is shown locked, because changing it has
// its own path in changeCode().
QCoro::Task<> ProductMasterScreen::editProduct(CatalogProductRow row)
{
    QString flag;
    QCoro::Task<std::optional<QStringList>> asking = pm_ui::formDialog(
        this, QStringLiteral("Edit product"),
        {{QStringLiteral("Name"), row.label, QStringLiteral("Shown on every chip, screen and download")},
         {QStringLiteral("Code"), row.code, QStringLiteral("Use \"Change code\" -- it rewrites live records"), true, true}},
        {}, QStringLiteral("Save"), ProductCatalogService::fieldFlags(), row.fieldFlag, &flag);
    const std::optional<QStringList> got = co_await std::move(asking);
    if (!got)
        co_return;
    // The result also holds the locked code at index 1, which is not sent.
    const QString name = got->at(0);
    const qint64 id = row.id;
    // Both fields are sent together, even when only one of them was changed.
    QCoro::Task<bool> running = run(
        [id, name, flag] { return ProductCatalogService::updateProduct(id, {{QStringLiteral("label"), name}, {QStringLiteral("field_flag"), flag}}); },
        QStringLiteral("Saved -- ") + name + QStringLiteral(" reads that way everywhere now"));
    co_await std::move(running);
}

// Unlike switchEntry() this asks no question first, in either direction.
QCoro::Task<> ProductMasterScreen::toggleProduct(CatalogProductRow row)
{
    const bool on = !row.isActive;
    const qint64 id = row.id;
    QCoro::Task<bool> running = run(
        [id, on] { return ProductCatalogService::updateProduct(id, {{QStringLiteral("is_active"), on}}); },
        row.label + (on ? QStringLiteral(" is being offered again")
                        : QStringLiteral(" retired -- it is no longer offered, and records holding it still read correctly")));
    co_await std::move(running);
}

// Runs in four steps: ask what holds the code, take the new one, confirm, send. The usage comes
// first because both dialogs tell the user how much will be rewritten.
QCoro::Task<> ProductMasterScreen::changeCode(CatalogProductRow row)
{
    QPointer<ProductMasterScreen> self(this);
    QCoro::Task<std::optional<ProductUsage>> asking = usageOrNull(row.id);
    const std::optional<ProductUsage> usage = co_await std::move(asking);
    if (!self || !usage)
        co_return;
    const QString note = usage->total > 0
                             ? usage->summary() + QStringLiteral(" hold this code. They will all be rewritten to the new one, in one go.")
                             : QStringLiteral("Nothing holds this code yet, so this is just a rename.");
    QCoro::Task<std::optional<QStringList>> typing = pm_ui::formDialog(
        this, QStringLiteral("Change code"), {{QStringLiteral("Code"), row.code, {}, true}},
        QStringLiteral("The code is what every record stores -- it is not shown to anyone. ") + note, QStringLiteral("Save"));
    const std::optional<QStringList> got = co_await std::move(typing);
    // An unchanged code ends here without a message. The comparison is case-sensitive and uses the
    // trimmed text from the dialog.
    if (!self || !got || got->first().isEmpty() || got->first() == row.code)
        co_return;
    // Sent as typed; toUpper() is applied only in the question and in the success message.
    const QString code = got->first();
    QCoro::Task<bool> confirming = confirm_dialog::ask(
        this, QStringLiteral("Change ") + row.code + QStringLiteral(" to ") + code.toUpper() + QStringLiteral("?"),
        usage->total > 0 ? usage->summary() + QStringLiteral(" will be rewritten. This cannot be undone from here -- changing it back is another rewrite.")
                         : QStringLiteral("Nothing stored has to change."),
        QStringLiteral("Continue"));
    const bool yes = co_await std::move(confirming);
    if (!self || !yes)
        co_return;
    const qint64 id = row.id;
    QCoro::Task<bool> running = run([id, code] { return ProductCatalogService::updateProduct(id, {{QStringLiteral("code"), code}}); },
                                    QStringLiteral("Code changed to ") + code.toUpper());
    co_await std::move(running);
}

// Only reads and shows the usage; nothing goes through run(), so there is no reload afterwards.
QCoro::Task<> ProductMasterScreen::showUsage(CatalogProductRow row)
{
    QPointer<ProductMasterScreen> self(this);
    QCoro::Task<std::optional<ProductUsage>> asking = usageOrNull(row.id);
    const std::optional<ProductUsage> usage = co_await std::move(asking);
    if (!self || !usage)
        co_return;
    QString text;
    if (usage->total == 0) {
        text = QStringLiteral("Nothing holds this product yet.");
    } else {
        text = QStringLiteral("Held by:\n");
        // Adds one line per kind of record, so a count of 3 for the kind "Leads" reads "3 leads".
        for (const auto &[kind, n] : usage->counts)
            text += QStringLiteral("\n  ·  ") + QString::number(n) + QLatin1Char(' ') + kind.toLower();
    }
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("productUsageDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(20, 18, 20, 14);
    // fullLabel() may give an empty text for a code; the title then falls back to the row's own
    // label.
    const QString title = ProductOptions::fullLabel(row.code);
    col->addWidget(lm_look::label(title.isEmpty() ? row.label : title, lm_look::display(16), lm_look::ink, dialog));
    auto *body = lm_look::label(text, lm_look::ui(13), lm_look::ink, dialog, QStringLiteral("usageText"));
    body->setWordWrap(true);
    col->addWidget(body);
    auto *close = lm_look::button(QStringLiteral("Close"), QString(), lm_look::brandBlue, false, dialog, QStringLiteral("usageClose"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    col->addWidget(close, 0, Qt::AlignRight);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    co_await std::move(running);
}

// Asks for the usage at the time of the click and lets canDelete choose the path: a confirmed
// deletion, or a dialog that offers to switch the product off instead.
QCoro::Task<> ProductMasterScreen::deleteProduct(CatalogProductRow row)
{
    QPointer<ProductMasterScreen> self(this);
    QCoro::Task<std::optional<ProductUsage>> asking = usageOrNull(row.id);
    const std::optional<ProductUsage> usage = co_await std::move(asking);
    if (!self || !usage)
        co_return;
    const qint64 id = row.id;
    if (usage->canDelete) {
        QCoro::Task<bool> confirming = confirm_dialog::ask(this, QStringLiteral("Delete ") + row.label + QStringLiteral("?"),
                                                           QStringLiteral("Nothing holds this code, so nothing is lost."),
                                                           QStringLiteral("Continue"));
        const bool yes = co_await std::move(confirming);
        if (!self || !yes)
            co_return;
        QCoro::Task<bool> running = run([id] { return ProductCatalogService::deleteProduct(id); }, row.label + QStringLiteral(" deleted"));
        co_await std::move(running);
        co_return;
    }
    // In use: it can only be switched off.
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("productInUseDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(20, 18, 20, 14);
    col->addWidget(lm_look::label(row.label + QStringLiteral(" is in use"), lm_look::display(16), lm_look::ink, dialog));
    auto *body = lm_look::label(usage->summary() + QStringLiteral(" hold this product.\n\nDeleting it would leave them holding a code "
                                                                  "nothing can name. Switch it off instead: it stops being offered, "
                                                                  "and every one of those records keeps reading correctly."),
                                lm_look::ui(13), lm_look::ink, dialog);
    body->setWordWrap(true);
    col->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = lm_look::textButton(QStringLiteral("Close"), lm_look::muted, dialog, QStringLiteral("inUseClose"));
    auto *off = lm_look::button(QStringLiteral("Switch off"), QString(), lm_look::brandBlue, true, dialog, QStringLiteral("inUseSwitchOff"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(off, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(close);
    buttons->addWidget(off);
    col->addLayout(buttons);
    QCoro::Task<int> showing = dialog_run::run(dialog, this);
    // Close rejects and "Switch off" accepts, so any other way of ending this dialog also leaves
    // the product as it is.
    const int result = co_await std::move(showing);
    if (!self || result != QDialog::Accepted)
        co_return;
    // Sends is_active false outright instead of flipping the row's state, so a product that is
    // already off does not come back on.
    QCoro::Task<bool> running = run([id] { return ProductCatalogService::updateProduct(id, {{QStringLiteral("is_active"), false}}); },
                                    row.label + QStringLiteral(" retired"));
    co_await std::move(running);
}

// Rebuilds the whole tree from m_rows and keeps no reference to earlier cards. It may be called at
// any time after construction, also when nothing has been loaded yet.
void ProductMasterScreen::render()
{
    // The old widgets are hidden now and deleted later, because render() can run from inside a
    // click: a menu action starts a send, the busy change calls render(), and the clicked menu is
    // among the widgets being cleared. Deleting it at once would destroy an object that is still
    // delivering its signal.
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    // The content widget from the constructor, on which m_column was installed; the new cards
    // become its children.
    QWidget *host = m_column->parentWidget();
    // Read on each draw, so a changed permission takes effect at the next render().
    const bool manage = ProductCatalogService::canManage();
    m_addCategory->setVisible(manage);
    // No category is added over a catalogue that has not been read.
    m_addCategory->setEnabled(!isBusy() && m_haveCatalogue);
    m_addCategory->raise();
    // The loaded-state block shows the load, its failure and an empty catalogue; the tree of the
    // last answer stays built for a reload that keeps it.
    if (m_rows.isEmpty())
        return;
    auto *intro = new QFrame(host);
    intro->setObjectName(QStringLiteral("pmIntro"));
    intro->setStyleSheet(QStringLiteral("QFrame#pmIntro{background:#EFF6FF;border:1px solid #BFDBFE;border-radius:12px;}"));
    auto *ic = new QVBoxLayout(intro);
    ic->setContentsMargins(14, 10, 14, 10);
    const auto introLine = [&](const QString &t, qreal size) {
        auto *l = lm_look::label(t, lm_look::ui(size), lm_look::ink, intro);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
        ic->addWidget(l);
    };
    if (manage) {
        introLine(QStringLiteral("This list is what every product picker, approval screen and download in the CRM offers. A "
                                 "change here shows up everywhere immediately."),
                  13);
        introLine(QStringLiteral("Switching a product OFF stops it being offered but keeps every record that already holds it "
                                 "readable. That is the safe way to retire something -- deleting is only offered when nothing "
                                 "holds it at all."),
                  11.5);
    } else {
        introLine(QStringLiteral("This is the product list the whole CRM reads from. You can see it here; changing it needs the "
                                 "Manage Products permission."),
                  13);
    }
    m_column->addWidget(intro);
    for (const CatalogCategoryRow &c : m_rows)
        m_column->addWidget(categoryCard(c, host));
    // Takes up the spare height, so a few cards stay at the top instead of being spread over the
    // page.
    m_column->addStretch(1);
}

// Builds one card: the category's head, then each platform with its products and an add button.
// Users who may not manage the catalogue get the same card without menus and add buttons.
QWidget *ProductMasterScreen::categoryCard(const CatalogCategoryRow &c, QWidget *parent)
{
    const bool manage = ProductCatalogService::canManage();
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("pmCategory"));
    card->setProperty("categoryId", c.id);
    card->setStyleSheet(QStringLiteral("QFrame#pmCategory{background:white;border:1px solid #E2E8F0;border-radius:16px;}"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    // Captures by reference and is used only while this card is being built. The actions
    // themselves are copied into the menu, which belongs to the button and goes away with it.
    const auto menuButton = [&](QWidget *owner, const QList<QPair<QString, std::function<void()>>> &items) {
        auto *b = new QToolButton(owner);
        b->setObjectName(QStringLiteral("pmMenu"));
        b->setText(QStringLiteral("⋮"));
        b->setPopupMode(QToolButton::InstantPopup);
        b->setEnabled(!isBusy());
        b->setStyleSheet(QStringLiteral("QToolButton{border:none;font-size:16px;padding:2px 8px;}QToolButton::menu-indicator{image:none;}"));
        auto *menu = new QMenu(b);
        for (const auto &[text, act] : items)
            menu->addAction(text, act);
        b->setMenu(menu);
        return b;
    };
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(lm_look::label(c.label, lm_look::ui(14.5, 700), lm_look::ink, card));
    if (!c.isActive)
        titleRow->addWidget(pm_ui::offPill(card));
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    titles->addWidget(lm_look::label(c.code, lm_look::ui(11.5), lm_look::muted, card));
    head->addLayout(titles, 1);
    // The actions capture the row by value. c refers to an element of m_rows, which the next load
    // replaces while this menu, or a dialog opened from it, may still be in use.
    if (manage)
        head->addWidget(menuButton(card, {{QStringLiteral("Rename"), [this, c] { detach(renameCategory(c)); }},
                                          {c.isActive ? QStringLiteral("Switch off") : QStringLiteral("Switch on"),
                                           [this, c] { detach(toggleCategory(c)); }},
                                          {QStringLiteral("Delete"), [this, c] { detach(deleteCategory(c)); }}}));
    col->addLayout(head);
    auto *rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    col->addWidget(rule);
    for (const CatalogPlatformRow &p : c.platforms) {
        // A platform without a code is the unnamed holder of products that sit directly in the
        // category. It gets no heading and no menu, and its products are indented by 8 instead of
        // 28.
        const bool named = !p.code.isEmpty();
        const int indent = named ? 28 : 8;
        if (named) {
            auto *ph = new QHBoxLayout;
            ph->addWidget(lm_look::label(QStringLiteral("🏦 ") + p.label, lm_look::ui(13, 700), lm_look::ink, card));
            ph->addWidget(lm_look::label(p.code, lm_look::ui(11), lm_look::muted, card));
            if (!p.isActive)
                ph->addWidget(pm_ui::offPill(card));
            ph->addStretch(1);
            if (manage)
                ph->addWidget(menuButton(card, {{QStringLiteral("Rename"), [this, p] { detach(renamePlatform(p)); }},
                                                {p.isActive ? QStringLiteral("Switch off") : QStringLiteral("Switch on"),
                                                 [this, p] { detach(togglePlatform(p)); }},
                                                {QStringLiteral("Delete"), [this, p] { detach(deletePlatform(p)); }}}));
            col->addLayout(ph);
        }
        for (const CatalogProductRow &r : p.products) {
            // A product counts as live only if its platform is on too: one that is on under a
            // switched-off platform shows the stop mark and faint text. The menu entry below
            // follows r.isActive alone, since that is the flag it flips.
            const bool live = r.isActive && p.isActive;
            auto *row = new QHBoxLayout;
            row->setContentsMargins(indent, 0, 0, 0);
            row->addWidget(lm_look::label(live ? QStringLiteral("✔") : QStringLiteral("⏹"), lm_look::ui(13, 700),
                                          live ? lm_look::green : lm_look::faint, card));
            auto *texts = new QVBoxLayout;
            texts->setSpacing(0);
            // Prefers the full label found for the code and falls back to the row's label when
            // there is none.
            const QString full = ProductOptions::fullLabel(r.code);
            texts->addWidget(lm_look::label(full.isEmpty() ? r.label : full, lm_look::ui(13, 600),
                                            live ? lm_look::ink : lm_look::faint, card, QStringLiteral("pmProductTitle")));
            // The second line is the code, followed by the readable flag if the product has one.
            texts->addWidget(lm_look::label(r.code + (r.fieldFlag.isEmpty() ? QString() : QStringLiteral("  ·  ") + pm_ui::flagLabel(r.fieldFlag)),
                                            lm_look::ui(11.5), lm_look::muted, card));
            row->addLayout(texts, 1);
            if (manage)
                row->addWidget(menuButton(card, {{QStringLiteral("Edit"), [this, r] { detach(editProduct(r)); }},
                                                 {r.isActive ? QStringLiteral("Switch off (retire)") : QStringLiteral("Switch on"),
                                                  [this, r] { detach(toggleProduct(r)); }},
                                                 {QStringLiteral("Change code"), [this, r] { detach(changeCode(r)); }},
                                                 {QStringLiteral("Where is it used?"), [this, r] { detach(showUsage(r)); }},
                                                 {QStringLiteral("Delete"), [this, r] { detach(deleteProduct(r)); }}}));
            col->addLayout(row);
        }
        // Stands outside the product loop, so a platform with no products yet also gets its add
        // button.
        if (manage) {
            auto *add = lm_look::textButton(named ? QStringLiteral("+ Add ") + p.label + QStringLiteral(" product")
                                                  : QStringLiteral("+ Add product"),
                                            lm_look::brandBlue, card, QStringLiteral("pmAddProduct"));
            add->setEnabled(!isBusy());
            // p is copied for the same reason as the rows in the menus: the dialog may outlast the
            // current m_rows.
            connect(add, &QPushButton::clicked, this, [this, p] { detach(addProduct(p)); });
            auto *addRow = new QHBoxLayout;
            addRow->setContentsMargins(indent, 0, 0, 0);
            addRow->addWidget(add);
            addRow->addStretch(1);
            col->addLayout(addRow);
        }
    }
    if (manage) {
        auto *addPlat = lm_look::textButton(QStringLiteral("+ Add platform"), lm_look::brandBlue, card, QStringLiteral("pmAddPlatform"));
        addPlat->setEnabled(!isBusy());
        connect(addPlat, &QPushButton::clicked, this, [this, c] { detach(addPlatform(c)); });
        col->addWidget(addPlat, 0, Qt::AlignLeft);
    }
    return card;
}
