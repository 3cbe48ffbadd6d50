/*
 * Shows the asset requests employees have raised, lets them be approved or rejected, and reads out
 * the asset record of one picked employee. A change of status or employee ends in load() or, when
 * the record is already here, in a local refilter; rebuild() then draws the page afresh from the
 * stored rows, the record and the phase of the state view. decide() takes one request through its
 * dialog and the send guard, and loads again once the answer is good. Overlapping loads are told
 * apart by a generation number, and a coroutine must check its QPointer after a wait before it
 * touches the screen.
 */
#include "features/assets/screens/asset_request_queue_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_requests.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/assets/widgets/asset_request_sheet.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/employee_picker_field.h"
#include "features/hrms_client/widgets/my_space_ui.h"
#include "features/hrms_client/widgets/reject_reason_dialog.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace asset_common;

namespace {

// A value that is not an array gives an empty list, since toArray() then returns an empty array,
// and entries that are not objects are dropped. Callers can therefore pass a missing key's value
// straight in, as the record's "requests", "assets" and "returned" are.
QList<QJsonObject> queueObjects(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const QJsonValue &x : v.toArray())
        if (x.isObject())
            out.append(x.toObject());
    return out;
}

// The dates are compared as text, so the order is by time only while applied_on has its largest
// unit first, as in 2024-03-09 before 2024-03-10. The sort is stable: requests with the same text
// keep the order in which they arrived.
void queueNewestFirst(QList<QJsonObject> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return text(a.value(QStringLiteral("applied_on"))) > text(b.value(QStringLiteral("applied_on")));
    });
}

// An invalid colour, which is what {} gives, selects the white outlined look; a valid one fills
// the button and gives it a grey disabled state. The button has no parent yet, so the caller must
// put it into a layout or a dialog. A double ampersand in the text is shown by Qt as one, where a
// single one would mark a shortcut key.
QPushButton *queueDialogButton(const QString &text, const QString &name, const QColor &fill)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setMinimumHeight(36);
    b->setStyleSheet(fill.isValid()
                         ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:9px;padding:0 14px;font-weight:700;}"
                                          "QPushButton:disabled{background:#CBD5E1;}").arg(fill.name())
                         : QStringLiteral("QPushButton{background:white;color:#334155;border:1px solid #E3E9F2;border-radius:9px;padding:0 14px;}"));
    return b;
}

// The order here is the order of the filter chips. ALL is a filter and not a status that a request
// is matched against: refilter() and the chip counts test for it by name before they compare
// statuses, and load() passes it on to the service as it stands.
const QStringList kStatuses{QStringLiteral("PENDING"), QStringLiteral("APPROVED"), QStringLiteral("REJECTED"),
                            QStringLiteral("CANCELLED"), QStringLiteral("ALL")};

// Roles of a stock row.
enum StockRole { StockId = Qt::UserRole, StockHay, StockRecord, StockAsked };

// A stock row: category tile, name over tag and category, an "Asked for" pill for the asked
// category, then a "No photo" pill (the row cannot be chosen) or a radio mark.
class StockRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kHeight = 60;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), kHeight);
    }

    // Draws the row by hand from the asset object stored under StockRecord. The right side is laid
    // out first, from the edge inwards, because the text at the left gets whatever width remains.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QJsonObject a = index.data(StockRecord).toJsonObject();
        // The same test takes the selectable and enabled flags off the item in pickAsset(), so the
        // grey look and the missing radio mark go with a row that cannot be picked. Both places
        // must keep using one rule.
        const bool noPhoto = assetHasNoPhoto(a);
        const bool asked = index.data(StockAsked).toBool();
        const bool chosen = !noPhoto && (option.state & QStyle::State_Selected);
        // QColor built from a number like this ignores the top byte and is opaque, so the
        // translucent fills below need their own setAlphaF call on a copy.
        const QColor green(0xFF00B853);
        const QColor grey(0xFF94A3B8);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect.adjusted(2, 3, -2, -3);
        QPainterPath path;
        // The half pixel inset puts the centre of a one pixel border on pixel centres, which keeps
        // the line sharp under antialiasing.
        path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        QColor fill = chosen ? green : QColor(Qt::white);
        if (chosen)
            fill.setAlphaF(0.08);
        p->fillPath(path, fill);
        QColor border = chosen ? green : QColor(0xFFE3E9F2);
        p->strokePath(path, QPen(border, chosen ? 1.6 : 1));

        // category tile
        const QColor tileTint = noPhoto ? grey : QColor(0xFF004B93);
        // The tile is centred in the box: with a height of 54 it starts 9 below the top. Its icon
        // of 18 is set in by 9 on each side, which fills the 36.
        const QRect tile(box.left() + 10, box.top() + (box.height() - 36) / 2, 36, 36);
        QPainterPath tp;
        tp.addRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        QColor tf = tileTint;
        tf.setAlphaF(0.10);
        p->fillPath(tp, tf);
        QColor ts = tileTint;
        ts.setAlphaF(0.16);
        p->strokePath(tp, QPen(ts, 1));
        p->drawPixmap(tile.left() + 9, tile.top() + 9,
                      icons::icon(assetCategoryIcon(text(a.value(QStringLiteral("category")))), tileTint, 18).pixmap(18, 18));

        // at the right: radio or "No photo", then "Asked for" before it
        QFont pillFont = option.font;
        pillFont.setPixelSize(11);
        pillFont.setWeight(QFont::DemiBold);
        // From here on, right is the last pixel still free, and each mark moves it left by its own
        // width and a gap of 8. For a row 400 wide starting at 0, the box ends at 397 and right is
        // 385; the radio covers 366 to 385 and leaves 358. The text starts at 59, so the name has
        // 299 pixels when there is no "Asked for" pill.
        int right = box.right() - 12;
        if (noPhoto) {
            const QColor amber(0xFFB45309);
            pill::Style ps;
            ps.background = QColor(0xFFFEF3C7);
            ps.foreground = amber;
            ps.height = 22;
            ps.leading = 16;
            p->setFont(pillFont);
            const QSize ns = pill::sizeFor(pillFont, QStringLiteral("No photo"), ps);
            const QRect pr = pill::paint(p, QRect(right - ns.width() + 1, box.center().y() - 11, ns.width(), 22),
                                         QStringLiteral("No photo"), ps);
            // The icon goes on after the pill, as the pill's background would otherwise cover it.
            p->drawPixmap(pr.left() + 6, pr.top() + 4, icons::icon(QStringLiteral("no_photography"), amber, 14).pixmap(14, 14));
            right = pr.left() - 8;
        } else {
            const QRect radio(right - 19, box.center().y() - 10, 20, 20);
            p->drawPixmap(radio, icons::icon(chosen ? QStringLiteral("radio_button_checked")
                                                    : QStringLiteral("radio_button_unchecked"),
                                             chosen ? green : grey, 20)
                                     .pixmap(20, 20));
            right = radio.left() - 8;
        }
        if (asked) {
            pill::Style ps;
            ps.background = QColor(0xFFDCFCE7);
            ps.foreground = QColor(0xFF0E9F6E);
            ps.height = 22;
            // The font has to be set here as well, since the radio branch above leaves the painter
            // with the font it came with.
            p->setFont(pillFont);
            const QSize as = pill::sizeFor(pillFont, QStringLiteral("Asked for"), ps);
            const QRect pr = pill::paint(p, QRect(right - as.width() + 1, box.center().y() - 11, as.width(), 22),
                                         QStringLiteral("Asked for"), ps);
            right = pr.left() - 8;
        }

        // name over tag · category
        const int tx = tile.right() + 12;
        // Both lines are cut with an ellipsis to this width, so a long name stops before the pills
        // instead of running under them.
        const int tw = right - tx;
        QFont bold = option.font;
        bold.setPixelSize(13);
        bold.setWeight(QFont::Bold);
        p->setFont(bold);
        p->setPen(noPhoto ? grey : QColor(0xFF0F172A));
        p->drawText(QRect(tx, box.top() + 10, tw, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(text(a.value(QStringLiteral("name"))), Qt::ElideRight, tw));
        QFont small = option.font;
        small.setPixelSize(12);
        p->setFont(small);
        p->setPen(noPhoto ? grey : QColor(0xFF64748B));
        const QString sub = text(a.value(QStringLiteral("asset_tag"))) + QStringLiteral(" · ")
                            + assetLabel(text(a.value(QStringLiteral("category"))));
        p->drawText(QRect(tx, box.top() + 29, tw, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(sub, Qt::ElideRight, tw));
        // The view uses one painter for its rows, so the font, pen and render hint changed above
        // must not carry over to the next row.
        p->restore();
    }
};

} // namespace

// The server's outcome text, when there is one, follows the verdict as it is and gets no full
// stop: true with "LT-014 allocated" gives "Approved — LT-014 allocated". An outcome that is empty
// or only spaces gives "Approved." or "Rejected.".
QString asset_queue::decisionSnack(bool approve, const QString &outcome)
{
    const QString verdict = approve ? QStringLiteral("Approved") : QStringLiteral("Rejected");
    const QString o = outcome.trimmed();
    return o.isEmpty() ? verdict + QStringLiteral(".") : verdict + QStringLiteral(" — ") + o;
}

// The send guard, the state view, the reload button and the scaffold must all exist before the
// first rebuild(), which uses them without a check. The fetches are started afterwards from the
// event loop.
AssetRequestQueueScreen::AssetRequestQueueScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("assetRequestQueue"));
    m_send = new send::SendGuard(this, {QStringLiteral("the decision"), QStringLiteral("sent")});
    // What the guard has to say about a send reaches the user through this snack, which is why
    // decide() shows no message of its own when an outcome is not ok.
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, t, send::toldAsFailure(tone));
    });
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_rowsBox = state_holder::make(QStringLiteral("queueRows"));
    m_state = new LoadedStateView(m_rowsBox, body);
    m_state->setObjectName(QStringLiteral("queueState"));
    m_state->setLoadingWidget(new WfSkeletonList(4, 150));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase != LoadedStateView::Phase::Failed && phase != LoadedStateView::Phase::Stale)
            return;
        // load() clears m_loading before it reports a failure, so this branch is skipped for that.
        // It is taken when the phase changes while a fetch is still out; the raised number then
        // makes load() drop that fetch's answer when it comes.
        if (m_loading) { // the view's time limit: no late answer
            ++m_generation;
            m_loading = false;
        }
        // Never the requests or the record of another status or employee behind the failure.
        if (phase == LoadedStateView::Phase::Failed) {
            m_rows.clear();
            m_record.reset();
        }
        // load() returns right after fail() without drawing, so this is the redraw for a failed
        // load. For a stale one the rows and the record were kept above and are drawn again.
        rebuild();
    });
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("queueReload"), nullptr,
                                               [this] { detach(load()); });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Asset Requests");
    o.subtitle = QStringLiteral("Asks, returns and repairs raised from My Assets");
    o.body = body;
    o.actions = {m_reload};
    m_scaffold = WorkforceScaffold::fill(this, o);
    rebuild();
    // Runs once the event loop is reached, with the screen as context, so nothing fires if the
    // screen is destroyed first. The two loads are independent: the requests can be shown while
    // the employee list is still on its way.
    QTimer::singleShot(0, this, [this] {
        detach(load());
        detach(loadEmployees());
    });
    screen_openers::declare(this, QStringLiteral("all requests"), [this] { setStatusFilter(QStringLiteral("ALL")); });
}

// Fills the employee picker. The result is collected in locals and copied to members only after
// the screen is known to exist. A failed fetch leaves the employees from an earlier success in
// m_employees, but the picker stays off as long as the failure text is set.
QCoro::Task<> AssetRequestQueueScreen::loadEmployees()
{
    QPointer<AssetRequestQueueScreen> self(this);
    // Set before the wait and cleared after it. The retry handler in rebuild() reads it, so a
    // second press during a running fetch starts nothing.
    m_employeesLoading = true;
    m_employeesFailure.clear();
    QString failure;
    QList<QJsonObject> employees;
    try {
        auto t = HrmsService::fetchEmployees();
        const QJsonArray got = co_await std::move(t);
        employees = queueObjects(got);
    } catch (...) {
        failure = app_messages::userErrorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_employeesLoading = false;
    m_employeesFailure = failure;
    if (failure.isEmpty())
        m_employees = employees;
    rebuild();
}

// Keeps the picked employee. For one employee the switch is a local filter of the record; for
// everyone it is a new fetch.
void AssetRequestQueueScreen::setStatusFilter(const QString &status)
{
    m_status = status;
    refilter();
}

// An empty value goes back to the queue of everyone. The old record is dropped at once, so the
// subtitle says "this employee" and not the previous person's name until the new record arrives.
void AssetRequestQueueScreen::setEmployee(std::optional<qint64> employee)
{
    m_employee = employee;
    m_record.reset();
    detach(load());
}

// Without an employee the rows held are those of one status, so another status has to be fetched.
// With one, the record carries that person's requests of every status and m_rows is cut from it.
// While the record is still loading m_rows stays empty, and load() calls this again when it has
// the record.
void AssetRequestQueueScreen::refilter()
{
    if (!m_employee) {
        detach(load());
        return;
    }
    m_rows.clear();
    if (m_record)
        for (const QJsonObject &r : queueObjects(m_record->value(QStringLiteral("requests"))))
            if (m_status == u"ALL" || text(r.value(QStringLiteral("status"))) == m_status)
                m_rows.append(r);
    queueNewestFirst(m_rows);
    rebuild();
}

// Fetches what the current filter asks for. The employee and status are copied before the wait, so
// the request and its view key stay consistent even if the members change meanwhile. In employee
// mode the key leaves the status out, since the record does not depend on it.
QCoro::Task<> AssetRequestQueueScreen::load()
{
    QPointer<AssetRequestQueueScreen> self(this);
    // Each load takes a new number, which makes any earlier one still waiting out of date. Pick
    // employee 7 and then 9 quickly: the answer for 7 carries number 1 while the member is at 2,
    // so it is thrown away whichever comes first.
    const int generation = ++m_generation;
    const std::optional<qint64> employee = m_employee;
    const QString status = m_status;
    // The status or employee on show again is a reload: its failure keeps the list, not current.
    const int ticket = m_state->beginView(employee ? QStringLiteral("employee:%1").arg(*employee)
                                                   : QStringLiteral("status:") + status);
    m_loading = true;
    // Drawn again before the fetch, so the reload button goes off and the filter bar shows the new
    // choice while the answer is awaited.
    rebuild();
    QString error;
    QList<QJsonObject> rows;
    std::optional<QJsonObject> record;
    try {
        if (!employee) {
            auto t = HrmsService::fetchAssetRequestQueue(status);
            const QJsonArray got = co_await std::move(t);
            rows = queueObjects(got);
        } else {
            auto t = HrmsService::fetchEmployeeAssetRecord(*employee);
            const QJsonObject got = co_await std::move(t);
            record = got;
        }
    } catch (...) {
        error = app_messages::userErrorText(std::current_exception());
    }
    // An answer for an earlier filter or employee never replaces the current one.
    if (!self || generation != m_generation)
        co_return;
    // Must come before fail(): the phase handler takes a set m_loading to mean that the view's
    // time limit struck, and would raise the generation.
    m_loading = false;
    if (!error.isEmpty()) {
        workforce_ui::wfSnack(this, error, true);
        m_state->fail(ticket, error); // drawn through the state's phase
        co_return;
    }
    // Each mode draws its own empty state.
    m_state->succeed(ticket, 1);
    // m_employee is still the one this answer is for, because setEmployee() starts a load and so
    // raises the generation. refilter() therefore filters locally and does not load again, and it
    // uses the status chosen by now, which may differ from the one at the start.
    if (employee) {
        m_record = record;
        refilter();
        co_return;
    }
    // The queue of everyone must not keep a record, as the name, the figures and the counts are
    // read from it when it is set.
    m_record.reset();
    queueNewestFirst(rows);
    m_rows = rows;
    rebuild();
}

// Gives the header figures as texts of the form number, space, caption. rebuild() splits them at
// the first space and compares some captions word for word, so a changed caption must be changed
// there too.
QStringList AssetRequestQueueScreen::statTexts() const
{
    QStringList out;
    // Figures only of requests on show (a reload runs over them), never of another status's
    // or a failed load.
    if (!state_holder::drawn(m_state))
        return out;
    if (m_employee && m_record) {
        const QJsonObject s = m_record->value(QStringLiteral("summary")).toObject();
        // A count that is missing or not a JSON number reads as 0, so the figure is there from the
        // moment the record is.
        out << (s.value(QStringLiteral("held")).isDouble() ? text(s.value(QStringLiteral("held"))) : QStringLiteral("0"))
                     + QStringLiteral(" held now");
        out << (s.value(QStringLiteral("pending")).isDouble() ? text(s.value(QStringLiteral("pending"))) : QStringLiteral("0"))
                   + QStringLiteral(" pending asks");
        // Counts the whole record and not m_rows, so the figure stays the same when another status
        // is chosen.
        const int n = int(m_record->value(QStringLiteral("requests")).toArray().size());
        out << QString::number(n) + (n == 1 ? QStringLiteral(" request") : QStringLiteral(" requests"));
        return out;
    }
    // For the PENDING queue with five rows, of which three are NEW and two RETURN, the texts are
    // "5 to decide", "3 asks" and "2 returns"; "repairs" is left out because its count is zero. A
    // row of another type counts in the first figure alone.
    const int n = int(m_rows.size());
    QString label = m_status == u"PENDING" ? QStringLiteral("to decide")
                    : m_status == u"ALL"   ? (n == 1 ? QStringLiteral("request") : QStringLiteral("requests"))
                                           : assetLabel(m_status).toLower();
    out << QString::number(n) + QStringLiteral(" ") + label;
    const QList<std::pair<QString, QString>> kinds{{QStringLiteral("NEW"), QStringLiteral("asks")},
                                                   {QStringLiteral("RETURN"), QStringLiteral("returns")},
                                                   {QStringLiteral("REPAIR"), QStringLiteral("repairs")}};
    for (const auto &[kind, caption] : kinds) {
        const int c = int(std::count_if(m_rows.begin(), m_rows.end(), [&](const QJsonObject &r) {
            return text(r.value(QStringLiteral("request_type"))) == kind;
        }));
        if (c > 0)
            out << QString::number(c) + QStringLiteral(" ") + caption;
    }
    if (m_status == u"PENDING") {
        // A request applied for three days ago counts, one from two days ago does not. Where no
        // number of days can be told from the date, 0 is taken, so the request is not called late.
        const int late = int(std::count_if(m_rows.begin(), m_rows.end(), [](const QJsonObject &r) {
            return assetWaitingDays(r.value(QStringLiteral("applied_on"))).value_or(0) >= 3;
        }));
        if (late > 0)
            out << QString::number(late) + QStringLiteral(" waiting 3+ days");
    }
    return out;
}

// Throws the page away and builds it again from the members, so a change of state needs nothing
// more than setting the members and calling this. The state view, its rows box, the scaffold and
// the reload button live on across calls; the toolbar, the cards and the decision buttons do not,
// so no pointer to them may be kept. The width is read here and decides the layout until the next
// call.
void AssetRequestQueueScreen::rebuild()
{
    m_reload->setEnabled(!m_loading);
    QList<WfStat> stats;
    for (const QString &t : statTexts()) {
        // "2 waiting 3+ days" becomes the value "2" and the caption "waiting 3+ days": the split
        // is at the first space, so later ones stay in the caption.
        const int sp = t.indexOf(QLatin1Char(' '));
        const QString caption = t.mid(sp + 1);
        std::optional<QColor> color;
        // Late requests get the warning colour whenever they are listed, as their figure is left
        // out at zero. The pending asks of an employee are listed at zero too, so the number has
        // to be tested.
        if (caption == u"waiting 3+ days" || (caption == u"pending asks" && t.left(sp) != u"0"))
            color = QColor(0xFFFFD9A8);
        stats.append({t.left(sp), caption, color});
    }
    m_scaffold->setStats(stats);
    const QString who = m_record ? person_name::personName(m_record->value(QStringLiteral("employee")).toObject(),
                                                           QStringLiteral("full_name"), QStringLiteral("username"),
                                                           QStringLiteral("this employee"))
                                 : QStringLiteral("this employee");
    if (m_scaffold->subtitleLabel())
        m_scaffold->subtitleLabel()->setText(m_employee ? QStringLiteral("The asset record of ") + who
                                                        : QStringLiteral("Asks, returns and repairs raised from My Assets"));
    // The state view is a child of the old page after the last rebuild, and deleting that page
    // would delete it as well. It has to be taken out first and is put into the new page at the
    // end.
    m_state->setParent(nullptr);
    state_holder::clear(m_rowsBox);
    delete m_current;
    // The requests on show stay while a reload of them runs.
    const bool shown = state_holder::drawn(m_state);
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(16, 10, 16, 16);
    col->setSpacing(12);
    // Toolbar
    const int width = qMax(320, this->width() - 32);
    EmployeePickerField::Options po;
    po.employees = m_employees;
    po.value = m_employee;
    po.title = QStringLiteral("Employee");
    po.placeholder = QStringLiteral("Everyone");
    po.decoration = asset_ui::assetInput(QStringLiteral("Employee"), QStringLiteral("person_search"), QStringLiteral("Everyone"));
    // The change is handled one turn of the event loop later. setEmployee() leads to rebuild(),
    // which deletes this very picker, and that must not happen while the picker is still inside
    // its own callback. The filter bar below is treated the same way.
    po.onChange = [this](std::optional<qint64> id) { QTimer::singleShot(0, this, [this, id] { setEmployee(id); }); };
    auto *picker = new EmployeePickerField(po);
    picker->setObjectName(QStringLiteral("queueEmployee"));
    // Off until the employee list has come: a failed list is told below, never an empty picker.
    picker->setEnabled(!m_employeesLoading && m_employeesFailure.isEmpty());
    // For one employee the record holds the requests of all statuses, so each chip can carry its
    // count. In the queue of everyone just the fetched status is known, so the chosen chip alone
    // has a number and the others stay without one instead of showing a false 0.
    QList<AssetFilter> filters;
    for (const QString &s : kStatuses) {
        std::optional<int> count;
        if (!shown) {
            // a chip over a load or a failure reads its name alone
        } else if (m_employee && m_record) {
            const QList<QJsonObject> all = queueObjects(m_record->value(QStringLiteral("requests")));
            count = s == u"ALL" ? int(all.size())
                                : int(std::count_if(all.begin(), all.end(), [&](const QJsonObject &r) {
                                      return text(r.value(QStringLiteral("status"))) == s;
                                  }));
        } else if (s == m_status) {
            count = int(m_rows.size());
        }
        filters.append({s, s == u"ALL" ? QStringLiteral("All") : assetLabel(s), count,
                        s == u"ALL" ? QColor() : asset_requests::statusTint(s), {}});
    }
    auto *bar = new AssetFilterBar(filters, m_status, [this](const QString &v) {
        QTimer::singleShot(0, this, [this, v] { setStatusFilter(v); });
    });
    bar->setObjectName(QStringLiteral("queueFilters"));
    // The page is built afresh: the new bar shows the change from what the last one showed.
    bar->animateFrom(m_barStatus.value_or(m_status));
    // Remembered for the next rebuild, whose bar starts its animation from here. On the first
    // build nothing is remembered and the bar starts at the current status, so nothing moves.
    m_barStatus = m_status;
    // The measured width already leaves out the page's margins of 16 on each side: a screen 900
    // wide gives 868 and puts the picker and the chips in one row, one of 880 gives 848 and stacks
    // them.
    if (width >= 860) {
        auto *row = new QHBoxLayout;
        picker->setFixedWidth(360);
        row->addWidget(picker);
        row->addWidget(bar, 1);
        col->addLayout(row);
    } else {
        col->addWidget(picker);
        col->addWidget(bar);
    }
    if (!m_employeesFailure.isEmpty()) {
        auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                            QStringLiteral("Employees could not be loaded: ") + m_employeesFailure);
        failure->setObjectName(QStringLiteral("queueEmployeesFailure"));
        // The block stays on screen during the retry, because loadEmployees() redraws after its
        // answer and not before. The flag keeps repeated presses from starting several fetches.
        connect(failure, &ErrorRetryBlock::retryRequested, this, [this] {
            if (!m_employeesLoading)
                detach(loadEmployees());
        });
        col->addWidget(failure);
    }
    auto *scroll = state_page::scrolled();
    auto *list = new QWidget;
    auto *ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(12);
    // While nothing may be shown the list stays empty and is deleted further down, so the state
    // view has the space to itself for its loading or failure look.
    if (shown) {
        if (m_employee && m_record) {
            ll->addWidget(employeeAssetRecordPanel(*m_record, width));
            ll->addWidget(new WfSectionLabel(QStringLiteral("What they have asked for"), QString::number(m_rows.size()), QColor(0xFF004B93)));
        }
        // Three cases are told apart: an employee without matching requests gets a note with the
        // name, an empty PENDING queue reads as good news, and any other empty status suggests
        // another filter. The wording for an employee under ALL says "never", which holds because
        // the rows then are the whole list of the record.
        if (m_rows.isEmpty()) {
            const QString name = m_record ? person_name::personName(m_record->value(QStringLiteral("employee")).toObject(),
                                                                    QStringLiteral("full_name"), QStringLiteral("username"),
                                                                    QStringLiteral("They"))
                                          : QStringLiteral("They");
            if (m_employee) {
                ll->addWidget(new WfNote(m_status == u"ALL" ? name + QStringLiteral(" has never raised an asset request.")
                                                            : QStringLiteral("No ") + assetLabel(m_status).toLower()
                                                                  + QStringLiteral(" requests from ") + name + QStringLiteral("."),
                                         WfTone::Info));
            } else if (m_status == u"PENDING") {
                ll->addWidget(new WfEmpty(QStringLiteral("task_alt"), QStringLiteral("Nothing waiting on you"),
                                          QStringLiteral("Every asset request has been decided. New ones land here the moment an employee raises them from My Assets."),
                                          nullptr, QColor(0xFF00B853)));
            } else {
                ll->addWidget(new WfEmpty(QStringLiteral("inbox"),
                                          m_status == u"ALL" ? QStringLiteral("No requests yet")
                                                             : QStringLiteral("No ") + assetLabel(m_status).toLower() + QStringLiteral(" requests"),
                                          QStringLiteral("Try another status, or pick an employee to read their whole asset record.")));
            }
        } else {
            // With two columns the fifth card, index 4, lands in row 2, column 0. The columns get
            // equal stretch below, so a single card in the last row keeps the width of the others.
            const int columns = width >= 1560 ? 3 : width >= 1040 ? 2 : 1;
            auto *gridHolder = new QWidget;
            auto *g = new QGridLayout(gridHolder);
            g->setContentsMargins(0, 0, 0, 0);
            g->setSpacing(12);
            for (int i = 0; i < m_rows.size(); ++i) {
                const QJsonObject row = m_rows.at(i);
                QWidget *actions = nullptr;
                // Requests that are already decided get no buttons, and the card is then made with
                // a null actions widget.
                if (text(row.value(QStringLiteral("status"))) == u"PENDING") {
                    actions = new QWidget;
                    auto *al = new QHBoxLayout(actions);
                    al->setContentsMargins(0, 0, 0, 0);
                    auto *reject = queueDialogButton(QStringLiteral("Reject"), QStringLiteral("queueReject"), {});
                    reject->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFFDC2626), 16));
                    reject->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#DC2626;border:1px solid #DC2626;border-radius:9px;padding:0 14px;font-weight:600;}"
                                                         "QPushButton:disabled{color:#CBD5E1;border-color:#E3E9F2;}"));
                    const bool ask = text(row.value(QStringLiteral("request_type"))) == u"NEW";
                    auto *approve = queueDialogButton(ask ? QStringLiteral("Approve && allocate") : QStringLiteral("Approve"),
                                                 QStringLiteral("queueApprove"), QColor(0xFF00B853));
                    approve->setIcon(icons::icon(ask ? QStringLiteral("inventory_2") : QStringLiteral("check"), Qt::white, 16));
                    // The row is captured by value, so the press decides the request that was
                    // drawn on this card, even though m_rows may be replaced and the card deleted
                    // before the decision is through.
                    connect(reject, &QPushButton::clicked, this, [this, row] { detach(decide(row, false)); });
                    connect(approve, &QPushButton::clicked, this, [this, row] { detach(decide(row, true)); });
                    // The buttons are new after each rebuild, so they have to be handed to the
                    // guard each time for it to govern them.
                    m_send->addControls({reject, approve});
                    al->addWidget(reject, 1);
                    al->addWidget(approve, 1);
                }
                g->addWidget(asset_request::requestCard(row, !m_employee, actions), i / columns, i % columns, Qt::AlignTop);
            }
            for (int c = 0; c < columns; ++c)
                g->setColumnStretch(c, 1);
            ll->addWidget(gridHolder);
        }
    }
    ll->addStretch(1);
    scroll->setWidget(list);
    if (shown) {
        m_rowsBox->layout()->addWidget(scroll);
        // The load is put off to the event loop because it rebuilds the page at once and would
        // delete the scroll area that the gesture is being handled in.
        pull_to_refresh::attach(scroll, [this] { QTimer::singleShot(0, this, [this] { detach(load()); }); });
    } else {
        delete scroll;
    }
    // Puts the surviving state view into the new page, which becomes its parent. That is why the
    // next rebuild has to take it out before it deletes m_current.
    col->addWidget(m_state, 1);
    m_current = page;
    m_body->addWidget(page);
    page->show();
}

// Asks which asset to hand over for a NEW request. The result has two layers: an empty outer value
// means stop, after a cancel or a failed fetch; a set outer value with an empty inner one means
// approve without an asset; an inner id means approve and allocate that asset. The caller must
// test the outer layer before it reads the inner.
QCoro::Task<std::optional<std::optional<qint64>>> AssetRequestQueueScreen::pickAsset(QJsonObject row)
{
    QPointer<AssetRequestQueueScreen> self(this);
    QList<QJsonObject> stock;
    try {
        // Both fetches are created before the first wait, so the second does not have to wait for
        // the first answer. If either fails the dialog does not open and the decision is dropped,
        // instead of offering half of the stock.
        auto repaired = HrmsService::fetchAssets(QStringLiteral("REPAIRED"));
        auto inStock = HrmsService::fetchAssets(QStringLiteral("IN_STOCK"));
        const QJsonArray a = co_await std::move(inStock);
        const QJsonArray b = co_await std::move(repaired);
        stock = queueObjects(a) + queueObjects(b);
    } catch (...) {
        if (self)
            workforce_ui::wfSnack(self, app_messages::userErrorText(std::current_exception()), true);
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    const QString asked = text(row.value(QStringLiteral("category")));
    // Assets of the asked category come first, and the stable sort keeps the rest of the order.
    // Asked for B, with A1, B1, B2 in stock, the list reads B1, B2, A1. Within each group the
    // in-stock ones stay ahead of the repaired ones.
    std::stable_sort(stock.begin(), stock.end(), [&](const QJsonObject &x, const QJsonObject &y) {
        return (text(x.value(QStringLiteral("category"))) == asked) > (text(y.value(QStringLiteral("category"))) == asked);
    });
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    // Shared between this coroutine and the list's handler, so both see the same value and it
    // lives as long as either holds it.
    auto chosen = std::make_shared<std::optional<qint64>>();
    QPushButton *allocate = nullptr;
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("stockList"));
    if (!stock.isEmpty()) {
        auto *search = new AssetSearchField(QStringLiteral("Search stock"), {});
        search->setObjectName(QStringLiteral("stockSearch"));
        col->addWidget(search);
        list->setFixedHeight(260);
        auto *none = asset_ui::smallNote(QStringLiteral("Nothing in stock matches."));
        none->setAlignment(Qt::AlignCenter);
        none->hide();
        list->setItemDelegate(new StockRowDelegate(list));
        list->setFrameShape(QFrame::NoFrame);
        list->setStyleSheet(QStringLiteral("QListWidget{background:transparent;}"));
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        for (const QJsonObject &a : stock) {
            const bool noPhoto = assetHasNoPhoto(a);
            auto *item = new QListWidgetItem(text(a.value(QStringLiteral("name"))), list);
            item->setData(StockId, a.value(QStringLiteral("id")).toVariant());
            item->setData(StockRecord, a);
            // The check for an empty category keeps a request that names none from marking assets
            // that have no category either.
            item->setData(StockAsked, !asked.isEmpty() && text(a.value(QStringLiteral("category"))) == asked);
            // The searched text is lowered here once and the typed text in the handler below,
            // which makes the search blind to case. As the fields are joined with spaces, a search
            // can run from the end of one into the next, such as the end of the tag and the start
            // of the name.
            const QString hay = QStringList{text(a.value(QStringLiteral("asset_tag"))), text(a.value(QStringLiteral("name"))),
                                            text(a.value(QStringLiteral("brand_model"))),
                                            text(a.value(QStringLiteral("serial_number")))}
                                    .join(QLatin1Char(' '))
                                    .toLower();
            item->setData(StockHay, hay);
            if (noPhoto) {
                // Without these flags the row can be neither selected nor pressed, while it stays
                // in the list so that the tooltip can say what it needs.
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                item->setToolTip(QStringLiteral("Add a photo in the Asset Register to assign it"));
            }
        }
        // Rows are hidden and not removed, so clearing the search brings the full list back in the
        // same order. The note shows when the count of matches is zero.
        QObject::connect(search->lineEdit(), &QLineEdit::textChanged, list, [list, none](const QString &t) {
            const QString q = t.trimmed().toLower();
            int shown = 0;
            for (int i = 0; i < list->count(); ++i) {
                const bool match = q.isEmpty() || list->item(i)->data(StockHay).toString().contains(q);
                list->item(i)->setHidden(!match);
                shown += match;
            }
            none->setVisible(shown == 0);
        });
        col->addWidget(list);
        col->addWidget(none);
    } else {
        col->addWidget(new WfNote(QStringLiteral("Nothing is in stock. You can still approve the request — allocate from the register once something is free."),
                                  WfTone::Warn));
    }
    auto *cancel = queueDialogButton(QStringLiteral("Cancel"), QStringLiteral("stockCancel"), {});
    auto *without = queueDialogButton(QStringLiteral("Approve without allocating"), QStringLiteral("stockWithout"), {});
    QList<QAbstractButton *> actions{cancel, without};
    if (!stock.isEmpty()) {
        allocate = queueDialogButton(QStringLiteral("Allocate && approve"), QStringLiteral("stockAllocate"), QColor(0xFF00B853));
        allocate->setEnabled(false);
        actions << allocate;
        // The allocate button starts disabled and goes on with the first valid choice. A null or
        // disabled item leaves the earlier choice as it was.
        QObject::connect(list, &QListWidget::currentItemChanged, allocate, [allocate, chosen](QListWidgetItem *item) {
            if (item && (item->flags() & Qt::ItemIsEnabled))
                *chosen = item->data(StockId).toLongLong();
            allocate->setEnabled(chosen->has_value());
        });
    }
    const QString who = person_name::personName(row, QStringLiteral("full_name"), QStringLiteral("username"), QStringLiteral("They"));
    asset_ui::DialogOptions o;
    o.title = QStringLiteral("Allocate an asset");
    o.subtitle = who + QStringLiteral(" asked for ") + (asked.isEmpty() ? QStringLiteral("an asset") : assetLabel(asked)) + QStringLiteral(".");
    o.icon = QStringLiteral("inventory_2");
    o.tint = QColor(0xFF00B853);
    o.content = content;
    o.actions = actions;
    QDialog *dialog = asset_ui::assetDialog(o, this);
    dialog->setObjectName(QStringLiteral("allocateDialog"));
    auto answer = std::make_shared<int>(0); // 0 cancel, 1 without, 2 allocate
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(without, &QPushButton::clicked, dialog, [dialog, answer] { *answer = 1; dialog->accept(); });
    if (allocate)
        QObject::connect(allocate, &QPushButton::clicked, dialog, [dialog, answer] { *answer = 2; dialog->accept(); });
    auto showing = workforce_ui::wfShowDialog(dialog, this);
    co_await std::move(showing);
    dialog->deleteLater();
    if (!self || *answer == 0)
        co_return std::nullopt;
    // The wrapping is spelled out so that the outer value is set and the inner one empty.
    // Returning std::nullopt here would read as a cancel in decide().
    if (*answer == 1)
        co_return std::optional<std::optional<qint64>>(std::optional<qint64>());
    // The inner value is set here, because the allocate button cannot be pressed before a choice
    // has been made.
    co_return std::optional<std::optional<qint64>>(*chosen);
}

// Asks who repairs the asset before a REPAIR request is approved. An empty optional means
// cancelled, an empty object means approve without naming anyone, and a filled object carries
// vendor, contact and expected date. decide() reads the empty object without a special case, as
// its missing keys turn into empty strings.
QCoro::Task<std::optional<QJsonObject>> AssetRequestQueueScreen::repairDetails(QJsonObject row)
{
    QPointer<AssetRequestQueueScreen> self(this);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *vendor = new QLineEdit;
    vendor->setObjectName(QStringLiteral("repairVendor"));
    vendor->setPlaceholderText(QStringLiteral("Given to — Vendor / technician"));
    asset_ui::assetHintedInput(QStringLiteral("Given to"), QStringLiteral("storefront"), QStringLiteral("Vendor / technician")).apply(vendor);
    auto *contact = new QLineEdit;
    contact->setObjectName(QStringLiteral("repairContact"));
    contact->setPlaceholderText(QStringLiteral("Contact"));
    asset_ui::assetInput(QStringLiteral("Contact"), QStringLiteral("call")).apply(contact);
    // Written by the date field's callback and read after the dialog closes; it stays empty when
    // no date was picked.
    auto expected = std::make_shared<QString>();
    auto *date = new AssetDateField(QStringLiteral("Expected back"), QStringLiteral("event_repeat"), QStringLiteral("Not set"), true,
                                    [expected](const QString &d) { *expected = d; });
    date->setObjectName(QStringLiteral("repairExpected"));
    col->addWidget(vendor);
    col->addWidget(contact);
    col->addWidget(date);
    col->addWidget(new WfNote(QStringLiteral("Not decided yet? Approve without naming — the asset still goes Under Repair, and the register asks for the shop the next time it is edited."),
                              WfTone::Info));
    auto *cancel = queueDialogButton(QStringLiteral("Cancel"), QStringLiteral("repairCancel"), {});
    auto *without = queueDialogButton(QStringLiteral("Approve without naming"), QStringLiteral("repairWithout"), {});
    auto *approve = queueDialogButton(QStringLiteral("Approve"), QStringLiteral("repairApprove"), QColor(0xFF00B853));
    approve->setEnabled(false);
    // Approve needs a vendor that is more than spaces, so an answer of 2 comes with a name.
    // Without one there is the separate button, which sends none of the three fields.
    QObject::connect(vendor, &QLineEdit::textChanged, approve, [approve](const QString &t) { approve->setEnabled(!t.trimmed().isEmpty()); });
    const QString tag = text(row.value(QStringLiteral("asset_tag")));
    asset_ui::DialogOptions o;
    o.title = QStringLiteral("Send for repair");
    o.subtitle = (tag.isEmpty() ? QStringLiteral("The asset") : tag) + QStringLiteral(" goes under repair. Who is fixing it?");
    o.icon = QStringLiteral("build");
    o.tint = QColor(0xFFB45309);
    o.content = content;
    o.actions = {cancel, without, approve};
    QDialog *dialog = asset_ui::assetDialog(o, this);
    dialog->setObjectName(QStringLiteral("repairDialog"));
    // The numbers mean the same as in pickAsset(): 0 stays when the dialog is cancelled or closed,
    // 1 is without details, 2 is with them.
    auto answer = std::make_shared<int>(0);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(without, &QPushButton::clicked, dialog, [dialog, answer] { *answer = 1; dialog->accept(); });
    QObject::connect(approve, &QPushButton::clicked, dialog, [dialog, answer] { *answer = 2; dialog->accept(); });
    auto showing = workforce_ui::wfShowDialog(dialog, this);
    co_await std::move(showing);
    const QString v = vendor->text().trimmed();
    const QString c = contact->text().trimmed();
    dialog->deleteLater();
    if (!self || *answer == 0)
        co_return std::nullopt;
    if (*answer == 1)
        co_return QJsonObject{};
    co_return QJsonObject{{"vendor", v}, {"contact", c}, {"expected", *expected}};
}

// Runs one decision from the press to the redraw. Approving a NEW request asks for an asset,
// approving a REPAIR asks for the repairer, and rejecting asks for a reason; approving any other
// type goes straight to sending. Cancelling a dialog ends it with nothing sent.
QCoro::Task<> AssetRequestQueueScreen::decide(QJsonObject row, bool approve)
{
    if (m_deciding || m_send->isBusy())
        co_return; // one decision at a time, from the first press to its answer
    // The guard is busy only while sending, so this flag covers the time the dialogs are open.
    // Each way out that leaves the screen alive has to clear it, or no further decision could be
    // started.
    m_deciding = true;
    QPointer<AssetRequestQueueScreen> self(this);
    const QString kind = text(row.value(QStringLiteral("request_type")));
    std::optional<qint64> asset;
    QString remarks, vendor, contact, expected;
    bool go = true;
    if (approve && kind == u"NEW") {
        auto picking = pickAsset(row);
        // The outer layer says whether to go on. The inner one is passed on as it is, so approving
        // without an asset leaves asset empty.
        const auto picked = co_await std::move(picking);
        if (!picked)
            go = false;
        else
            asset = *picked;
    } else if (approve && kind == u"REPAIR") {
        auto asking = repairDetails(row);
        const auto details = co_await std::move(asking);
        if (!details) {
            go = false;
        } else {
            vendor = details->value(QStringLiteral("vendor")).toString();
            contact = details->value(QStringLiteral("contact")).toString();
            expected = details->value(QStringLiteral("expected")).toString();
        }
    } else if (!approve) {
        if (!self)
            co_return;
        auto asking = reject_reason_dialog::showRejectReasonDialog(
            this, QStringLiteral("Reject request"),
            person_name::personName(row, QStringLiteral("full_name"), QStringLiteral("username"), QString())
                + QStringLiteral(" — ") + assetRequestTypeLabel(kind),
            QStringLiteral("The employee reads this reason on their My Assets screen."));
        // A missing value is a cancel and stops the decision; a given reason travels as the
        // remarks.
        const auto reason = co_await std::move(asking);
        if (!reason)
            go = false;
        else
            remarks = *reason;
    }
    if (!self)
        co_return;
    if (!go) {
        m_deciding = false;
        co_return;
    }
    // Read through a variant, which converts an id that comes as a number as well as one that
    // comes as a string of digits.
    const qint64 id = row.value(QStringLiteral("id")).toVariant().toLongLong();
    // Captures copies of the values and no member, so the step does not depend on the screen or on
    // the locals of this coroutine.
    send::SendStep step = [=](QString) {
        return send::outcomeOf(HrmsService::decideAssetRequest(id, approve, remarks, asset, vendor, contact, expected));
    };
    // The key joins the request and the verdict: request 41 gives "41a" when approved and "41r"
    // when rejected, so the two are never the same send.
    auto sending = m_send->run(QByteArray::number(id) + (approve ? "a" : "r"), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Cleared before the outcome is looked at, so a failed send can be tried again from the same
    // card.
    m_deciding = false;
    if (!outcome.ok())
        co_return;
    workforce_ui::wfSnack(this, asset_queue::decisionSnack(approve, text(outcome.reply.value(QStringLiteral("outcome")))));
    // The card is not changed by hand; the list is fetched anew, so what is shown next is the
    // server's state after the decision.
    co_await load();
}

// Builds the read-only view of one employee's record: who they are, four figures, the assets they
// hold and those they gave back. The caller owns the returned panel. The width is taken as given
// at the time of the call and picks the number of columns, so another width needs a new panel.
QWidget *employeeAssetRecordPanel(const QJsonObject &record, int width)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("employeeAssetRecord"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    const QJsonObject e = record.value(QStringLiteral("employee")).toObject();
    const person_name::Person person(e);
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("recordHeader"));
    // Makes Qt paint the style sheet's background on this plain widget. The rule is tied to the
    // object name, so its border does not repeat on the widgets inside.
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(QStringLiteral("#recordHeader{background:white;border:1px solid #E3E9F2;border-radius:14px;}"));
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(14, 12, 14, 12);
    hl->addWidget(new WfAvatar(person, 44));
    auto *names = new QVBoxLayout;
    auto *name = new QLabel(person_name::personName(person, QStringLiteral("full_name"), QStringLiteral("username"), QStringLiteral("Employee")));
    name->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;background:transparent;"));
    names->addWidget(name);
    const QString email = person_name::personEmail(person);
    if (!email.isEmpty())
        names->addWidget(asset_ui::smallNote(email));
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[key, icon] : {std::pair{"employee_code", "push_pin"}, std::pair{"designation", "badge"},
                                     std::pair{"department", "apartment"}}) {
        // A blank value gets no chip, so an employee without a designation shows no empty badge.
        const QString v = text(e.value(QLatin1String(key))).trimmed();
        if (!v.isEmpty())
            flow->addWidget(new WfMetaChip(v, QString::fromLatin1(icon)));
    }
    if (!text(e.value(QStringLiteral("date_of_joining"))).trimmed().isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("Joined ") + assetDate(e.value(QStringLiteral("date_of_joining"))),
                                       QStringLiteral("calendar_month")));
    names->addWidget(chips);
    hl->addLayout(names, 1);
    col->addWidget(head);

    const QJsonObject s = record.value(QStringLiteral("summary")).toObject();
    // A figure that is missing or null reads as 0. Anything else is shown as the record gives it,
    // so a count sent as a string is shown too.
    const auto number = [&](const char *key) {
        const QJsonValue v = s.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? QStringLiteral("0") : text(v);
    };
    const QList<std::tuple<QString, QString, QString, QColor>> tiles{
        {QStringLiteral("Held now"), number("held"), QStringLiteral("devices"), QColor(0xFF004B93)},
        {QStringLiteral("Worth"), payroll_common::payrollInr(decimal(s.value(QStringLiteral("value")))), QStringLiteral("currency_rupee"),
         QColor(0xFF0E9F6E)},
        {QStringLiteral("Pending asks"), number("pending"), QStringLiteral("hourglass_empty"), QColor(0xFFB45309)},
        {QStringLiteral("Under repair"), number("under_repair"), QStringLiteral("build_circle"), QColor(0xFFEA580C)},
    };
    QList<QWidget *> figureTiles;
    for (const auto &[caption, value, icon, color] : tiles) {
        auto *f = new AssetFigure(caption, value, icon, color);
        f->setObjectName(QStringLiteral("recordFigure"));
        figureTiles << f;
    }
    // one row of four from 640 wide, else two rows of two
    if (width >= 640) {
        col->addWidget(new WfLine(figureTiles, 10));
    } else {
        col->addWidget(new WfLine(figureTiles.mid(0, 2), 10));
        col->addWidget(new WfLine(figureTiles.mid(2, 2), 10));
    }
    // the asset grids: two columns from 1000 wide
    const int columns = width >= 1000 ? 2 : 1;
    // Lays cards out in lines of equal cells. Five cards in two columns give lines of cards 0 and
    // 1, 2 and 3, then 4 with a free cell; an empty list adds nothing.
    const auto grid = [col, columns](const QList<QWidget *> &items) {
        for (int i = 0; i < items.size(); i += columns) {
            QList<QWidget *> cells = items.mid(i, columns);
            while (cells.size() < columns)
                cells << nullptr; // the free cells of the last row stay empty
            col->addWidget(new WfLine(cells, 10));
        }
    };

    const QList<QJsonObject> held = queueObjects(record.value(QStringLiteral("assets")));
    col->addWidget(new WfSectionLabel(QStringLiteral("With them now"), QString::number(held.size()), QColor(0xFF0E9F6E)));
    if (held.isEmpty())
        col->addWidget(new WfNote(QStringLiteral("Nothing is assigned to them at the moment."), WfTone::Info));
    QList<QWidget *> heldCards;
    for (const QJsonObject &a : held) {
        const QString status = text(a.value(QStringLiteral("status")));
        auto *row = new QWidget;
        auto *rl = new QVBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        auto *top = new QHBoxLayout;
        top->addWidget(new AssetIconTile(assetCategoryIcon(text(a.value(QStringLiteral("category")))), QColor(0xFF004B93), 34));
        // Blank parts are left out before joining, so no separator stands at the start, at the end
        // or twice in a row.
        QStringList parts;
        for (const QString &p : {text(a.value(QStringLiteral("asset_tag"))), assetLabel(text(a.value(QStringLiteral("category")))),
                                 text(a.value(QStringLiteral("issue_date"))).isEmpty()
                                     ? QString()
                                     : QStringLiteral("since ") + assetDate(a.value(QStringLiteral("issue_date")))})
            if (!p.isEmpty())
                parts << p;
        // The label is rich text, so the values are escaped and a name with < or & shows as it was
        // typed. The two values go into one arg() call, which replaces both places in a single
        // pass; chained calls would also replace a %2 that happens to be part of the name.
        auto *t = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:#64748B'>%2</span>")
                                 .arg(text(a.value(QStringLiteral("name"))).toHtmlEscaped(), parts.join(QStringLiteral(" · ")).toHtmlEscaped()));
        t->setStyleSheet(QStringLiteral("background:transparent;color:#0F172A;"));
        top->addWidget(t, 1);
        top->addWidget(new WfPill(assetLabel(status), assetStatusTint(status), {}, true), 0, Qt::AlignTop);
        auto *expand = new QToolButton;
        expand->setObjectName(QStringLiteral("heldAssetExpand"));
        expand->setCheckable(true);
        expand->setAutoRaise(true);
        expand->setIcon(icons::icon(QStringLiteral("expand_more"), QColor(0xFF64748B), 20));
        top->addWidget(expand, 0, Qt::AlignTop);
        rl->addLayout(top);
        if (status == u"UNDER_REPAIR") {
            const QString vendor = text(a.value(QStringLiteral("repair_vendor"))).trimmed();
            const QString back = text(a.value(QStringLiteral("repair_expected_return")));
            rl->addWidget(new WfNote(QStringLiteral("With ") + (vendor.isEmpty() ? QStringLiteral("a repair vendor") : vendor)
                                         + QStringLiteral(" for repair")
                                         + (back.isEmpty() ? QStringLiteral(".")
                                                           : QStringLiteral(" — expected back ") + assetDate(QJsonValue(back)) + QStringLiteral(".")),
                                     WfTone::Warn, QStringLiteral("build")));
        }
        const QJsonArray incidentList = a.value(QStringLiteral("incidents")).toArray();
        const int incidents = int(incidentList.size());
        // Stays null for an asset without incidents, which the toggle handler below has to check
        // for.
        QWidget *collapsedNote = nullptr;
        if (incidents > 0) {
            collapsedNote = new WfNote(incidents == 1 ? QStringLiteral("1 incident on record — open the card to read it.")
                                                      : QStringLiteral("%1 incidents on record — open the card to read them.").arg(incidents),
                                       WfTone::Warn);
            rl->addWidget(collapsedNote);
        }
        // Opened: the facts and what has happened to it.
        auto *more = new QWidget;
        more->setObjectName(QStringLiteral("heldAssetMore"));
        auto *ml = new QGridLayout(more);
        ml->setContentsMargins(0, 6, 0, 0);
        const double value = decimal(a.value(QStringLiteral("asset_value")));
        const QList<std::pair<QString, QString>> facts{
            {QStringLiteral("Brand / model"), text(a.value(QStringLiteral("brand_model")))},
            {QStringLiteral("Serial number"), text(a.value(QStringLiteral("serial_number")))},
            {QStringLiteral("Condition"), assetLabel(text(a.value(QStringLiteral("condition"))))},
            {QStringLiteral("Value"), value > 0 ? payroll_common::payrollInr(value) : QString()},
            {QStringLiteral("Warranty until"), assetDate(a.value(QStringLiteral("warranty_expiry")))},
            {QStringLiteral("Department"), text(a.value(QStringLiteral("department_name")))}};
        // Six facts fill three rows of two: index 4 goes to row 2, column 0. A value of zero or
        // less is passed as an empty text, not as an amount.
        for (int i = 0; i < facts.size(); ++i)
            ml->addWidget(new MsFact(facts.at(i).first, QJsonValue(facts.at(i).second)), i / 2, i % 2);
        // The first row below the facts, rounded up so that an odd number of facts would not be
        // overwritten: six give 3, and seven would give 4. What follows spans both columns and
        // moves the number on by one each time.
        int nextRow = int(facts.size() + 1) / 2;
        const QString notes = text(a.value(QStringLiteral("notes"))).trimmed();
        if (!notes.isEmpty())
            ml->addWidget(new MsFact(QStringLiteral("Notes"), QJsonValue(notes)), nextRow++, 0, 1, 2);
        if (incidents > 0) {
            ml->addWidget(asset_ui::smallNote(QStringLiteral("WHAT HAS HAPPENED TO IT")), nextRow++, 0, 1, 2);
            for (const QJsonValue &v : incidentList) {
                const QJsonObject in = v.toObject();
                const QString inv = text(in.value(QStringLiteral("investigation_status")));
                auto *line = new QWidget;
                auto *ll = new QHBoxLayout(line);
                ll->setContentsMargins(0, 0, 0, 0);
                auto *lt = new QLabel(QStringLiteral("<b>%1 · %2</b><br>%3")
                                          .arg(assetLabel(text(in.value(QStringLiteral("incident_type")))).toHtmlEscaped(),
                                               assetDate(in.value(QStringLiteral("incident_date"))).toHtmlEscaped(),
                                               text(in.value(QStringLiteral("employee_explanation"))).trimmed().toHtmlEscaped()));
                lt->setWordWrap(true);
                ll->addWidget(lt, 1);
                ll->addWidget(new WfPill(assetLabel(inv), inv == u"CLOSED" ? QColor(0xFF64748B) : QColor(0xFFB45309), {}, true));
                ml->addWidget(line, nextRow++, 0, 1, 2);
            }
        }
        // Starts closed, in step with the unchecked button.
        more->hide();
        rl->addWidget(more);
        // The one place where the card changes. The arrow and a tap on the card both go through
        // the button's checked state, so the details, the note and the icon cannot get out of
        // step. The note asks the reader to open the card, so it is hidden while the card is open.
        QObject::connect(expand, &QToolButton::toggled, more, [more, collapsedNote, expand](bool open) {
            more->setVisible(open);
            if (collapsedNote)
                collapsedNote->setVisible(!open);
            expand->setIcon(icons::icon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), QColor(0xFF64748B), 20));
        });
        // a tap anywhere on the card turns it open or shut
        WfCard::Options co;
        co.padding = QMargins(12, 10, 12, 10);
        co.margin = QMargins(2, 2, 2, 6); // room for the card's shadow
        co.accent = assetStatusTint(status);
        co.onTap = [expand] { expand->toggle(); };
        auto *card = new WfCard(row, co);
        card->setObjectName(QStringLiteral("heldAsset"));
        heldCards << card;
    }
    grid(heldCards);
    const QList<QJsonObject> returned = queueObjects(record.value(QStringLiteral("returned")));
    if (!returned.isEmpty()) {
        col->addWidget(new WfSectionLabel(QStringLiteral("Handed back"), QString::number(returned.size()), QColor(),
                                          QStringLiteral("Read off their own approved requests — what the register once put in their hands and no longer has there.")));
        QList<QWidget *> rows;
        for (const QJsonObject &a : returned) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("returnedAsset"));
            row->setAttribute(Qt::WA_StyledBackground);
            row->setStyleSheet(QStringLiteral("#returnedAsset{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(12, 8, 12, 8);
            rl->addWidget(new AssetIconTile(QStringLiteral("assignment_return"), QColor(0xFF64748B), 30));
            // The category goes in without a check and is dropped afterwards if its label is
            // empty, so the date can stand alone without a separator before it.
            QStringList parts{assetLabel(text(a.value(QStringLiteral("category"))))};
            if (!text(a.value(QStringLiteral("return_date"))).trimmed().isEmpty())
                parts << QStringLiteral("back ") + assetDate(QJsonValue(text(a.value(QStringLiteral("return_date"))).trimmed()));
            parts.removeAll(QString());
            auto *t = new QLabel(QStringLiteral("<b>%1 · %2</b><br><span style='color:#64748B'>%3</span>")
                                     .arg(text(a.value(QStringLiteral("asset_tag"))).toHtmlEscaped(),
                                          text(a.value(QStringLiteral("name"))).toHtmlEscaped(),
                                          parts.join(QStringLiteral(" · ")).toHtmlEscaped()));
            rl->addWidget(t, 1);
            // Shows who has the asset today when the record names somebody, and otherwise the
            // status the asset has now.
            const QString now = text(a.value(QStringLiteral("assigned_to_name"))).trimmed();
            if (!now.isEmpty())
                rl->addWidget(new WfMetaChip(QStringLiteral("Now with ") + now, QStringLiteral("person")));
            else
                rl->addWidget(new WfPill(assetLabel(text(a.value(QStringLiteral("status")))),
                                         assetStatusTint(text(a.value(QStringLiteral("status")))), {}, true));
            rows << row;
        }
        grid(rows);
    }
    return panel;
}

void asset_queue::registerRoutes(Navigator &navigator)
{
    // Each visit to the route makes a new screen, so filters, rows and a picked employee do not
    // carry over from the last one.
    navigator.registerRoute(route(), [](const QVariantMap &) -> QWidget * { return new AssetRequestQueueScreen; });
}
