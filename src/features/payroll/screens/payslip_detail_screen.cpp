/*
 * Shows one payslip and, for a manager with the rights, changes it while it is a draft. load()
 * fetches the record into m_record and settles m_state; render() then rebuilds the page from
 * m_record rather than patching widgets. A draft action gathers its input in a dialog, builds a
 * send step and a check step, and hands both to change(), which runs them through m_send one at a
 * time and then reads the slip again. The coroutines hold a QPointer to the screen and test it
 * after a wait, because the screen may be deleted meanwhile.
 */
#include "features/payroll/screens/payslip_detail_screen.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "core/widgets/guarded_dialog.h"
#include "features/leave/widgets/workforce_send.h"
#include "features/payroll/models/payslip_adjustments.h"
#include "features/payroll/models/payslip_record.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/widgets/payslip_pdf.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

using payroll_common::payrollDays;
using payroll_common::payrollInr;
using payroll_common::payrollTitleCase;
namespace adj = payslip_adjustments;

constexpr QRgb kDetailGreen = 0xFF00B853;
constexpr QRgb kDetailRed = 0xFFDC2626;
constexpr QRgb kDetailBlue = 0xFF004B93;
// Tint of the unpaid-days tile in the header, which render() adds when lop_days is above zero.
constexpr QRgb kDetailUnpaidTile = 0xFFFFC9C9;
// Widest the panels may spread; beyond this plus two 16 px edges, sidePadding() turns the extra
// width into equal margins.
constexpr int kDetailMaxWidth = 1440;
// Least width between the paddings for two columns. With 16 px paddings the switch falls at a page
// width of 972: 972 - 32 = 940 gives two columns, 971 gives one.
constexpr int kDetailTwoColumns = 940;

// Both names are used in two places that should agree: the sections of the edit dialog, and the
// earnings rows, where they go to extraLabel().
const QString kArrearName = QStringLiteral("Arrear salary");
const QString kIncentiveName = QStringLiteral("Incentive / bonus");

// The failure as it reads: an AppError's message, else what the exception says.
QString errorText(const std::exception &e)
{
    // The parameter is the base class, so the cast recovers an AppError behind it. It works on a
    // pointer on purpose: a failed pointer cast gives null and falls through to what(), while a
    // failed reference cast would throw.
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

// The panels of the slip: two columns when the page leaves 940 or more beside its paddings.
class PayslipPanels : public QWidget
{
public:
    // left and right together must hold the same panels as single. Children are taken from single
    // alone, and relayout() places either single or the pair, so a panel missing from one set
    // would have no place in that arrangement.
    PayslipPanels(QList<QWidget *> single, QList<QWidget *> left, QList<QWidget *> right)
        : m_single(std::move(single)), m_left(std::move(left)), m_right(std::move(right))
    {
        setObjectName(QStringLiteral("payslipPanels"));
        for (QWidget *panel : m_single)
            panel->setParent(this);
        relayout(width());
    }

    bool twoColumns() const { return m_two; }

    // Above 1472 the content is held at 1440 and centred: a width of 1600 gives (1600 - 1440) / 2
    // = 80 on each side. At 1472 it is 16, and 1473 gives 33 / 2 = 16 too, so the padding does not
    // jump at the limit.
    static int sidePadding(int width)
    {
        return width > kDetailMaxWidth + 32 ? (width - kDetailMaxWidth) / 2 : 16;
    }

protected:
    // The panels follow the page width on their own, without a render() by the screen. A resize
    // that changes neither the column count nor the padding ends at the early return in
    // relayout().
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        relayout(event->size().width());
    }

private:
    void relayout(int width)
    {
        const int side = sidePadding(width);
        const bool two = width - 2 * side >= kDetailTwoColumns;
        // The first call has no layout yet and so goes through. Later calls stop here unless
        // something visible changes, which keeps a window drag from rebuilding the layouts for
        // each pixel.
        if (layout() && two == m_two && side == m_side)
            return;
        m_two = two;
        m_side = side;
        // The old layout must go first, because a QWidget that has a layout refuses a second one.
        // Deleting it also frees the nested row and columns but not the panels, which are children
        // of this widget and are placed again below.
        delete layout();
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(side, 16, side, 32);
        outer->setSpacing(16);
        if (two) {
            auto *row = new QHBoxLayout;
            row->setSpacing(16);
            for (const QList<QWidget *> &list : {m_left, m_right}) {
                auto *col = new QVBoxLayout;
                col->setSpacing(16);
                for (QWidget *panel : list)
                    col->addWidget(panel);
                // Holds the panels of the shorter column at the top instead of stretching them to
                // the height of the longer one.
                col->addStretch();
                row->addLayout(col, 1);
            }
            outer->addLayout(row);
        } else {
            for (QWidget *panel : m_single)
                outer->addWidget(panel);
        }
        outer->addStretch();
    }

    QList<QWidget *> m_single;
    QList<QWidget *> m_left;
    QList<QWidget *> m_right;
    bool m_two = false;
    // No padding applied yet. sidePadding() gives 16 or more, so this matches no real value.
    int m_side = -1;
};

// Plain text is set because a QLabel otherwise guesses the format, and a name or deduction label
// holding HTML tags would be rendered as rich text. Wrapping lets a long label grow downwards in a
// narrow column.
QLabel *detailText(const QString &text, qreal size, const QColor &color,
                   int weight = theme::weightRegular)
{
    QLabel *label = hr_look::label(text, size, color, weight);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A label at the left and an amount at the right.
QWidget *detailLine(const QString &label, double amount, bool negative = false, bool bold = false)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("line"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    const qreal size = bold ? 14 : 13;
    const int weight = bold ? theme::weightBold : theme::weightRegular;
    h->addWidget(detailText(label, size, hr_look::color(hr_look::slateDark), weight), 1);
    QString value = payrollInr(amount);
    // The sign is text before a positive figure; the amount itself is not negated. With negative
    // set, 250 gets the "- " and 0 stays bare, so a slip without deductions does not show a minus
    // before zero.
    if (negative && amount > 0)
        value = QStringLiteral("- ") + value;
    QLabel *figure = detailText(value, size, hr_look::color(hr_look::ink), weight);
    figure->setObjectName(QStringLiteral("lineAmount"));
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(figure);
    return row;
}

// Like detailLine(), but for a value that is already text, such as a count of days. The default
// tint is an invalid QColor, which selects the ink colour; loss of pay passes red.
QWidget *detailFact(const QString &label, const QString &text, const QColor &tint = {})
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    h->addWidget(detailText(label, 13, hr_look::color(hr_look::slate)), 1);
    QLabel *value = detailText(text, 13, tint.isValid() ? tint : hr_look::color(hr_look::ink),
                               theme::weightSemiBold);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(value);
    return row;
}

// The rule is the background of a frame one pixel high, with the border switched off so that the
// frame adds no edges of its own.
QFrame *detailRule()
{
    auto *rule = new QFrame;
    rule->setFixedHeight(1);
    rule->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(hr_look::color(hr_look::line).name()));
    return rule;
}

// A card with a tinted header strip: icon, upper-cased title and, when given, the total.
QWidget *detailPanel(const QString &key, const QString &title, const QString &icon,
                     const QColor &color, const QString &total, QWidget *content)
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("panel_") + key);
    // The sheet selects this frame by its object name. Without a selector, a Qt style sheet also
    // applies to the child widgets, and the labels inside would get the border and radius as well.
    panel->setStyleSheet(hr_look::boxSheet(QStringLiteral("#panel_") + key, Qt::white,
                                           hr_look::color(hr_look::line), 1, 16));
    auto *col = new QVBoxLayout(panel);
    // The one-pixel margin keeps the header strip off the panel's border. The strip's 15 px
    // corners follow from it: the 16 px outer radius less the 1 px border.
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    auto *head = new QFrame;
    head->setObjectName(QStringLiteral("panelHead"));
    head->setStyleSheet(
        QStringLiteral("#panelHead { background: %1; border: none; border-top-left-radius: 15px; "
                       "border-top-right-radius: 15px; }")
            .arg(hr_look::at(color.rgba(), 0.08).name(QColor::HexArgb)));
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(10);
    QLabel *glyph = hr_look::iconLabel(icon, 16, color);
    glyph->setFixedSize(28, 28);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                             .arg(hr_look::at(color.rgba(), 0.15).name(QColor::HexArgb)));
    h->addWidget(glyph);
    QLabel *caption = detailText(title.toUpper(), 12, color, theme::weightBold);
    caption->setObjectName(QStringLiteral("panelTitle"));
    h->addWidget(caption, 1);
    // The days and the actions have no sum to show and pass an empty total, which leaves the
    // figure out of the header.
    if (!total.isEmpty()) {
        QLabel *sum = detailText(total, 14, color, theme::weightBold);
        sum->setObjectName(QStringLiteral("panelTotal"));
        h->addWidget(sum);
    }
    col->addWidget(head);
    // Replaces the margins the content came with, so the bodies of the panels line up; a caller
    // needs to set only the spacing. Content without a layout is left as it is.
    if (content->layout())
        content->layout()->setContentsMargins(16, 12, 16, 14);
    col->addWidget(content);
    return panel;
}

QLineEdit *detailField(const QString &objectName, const QString &hint = {})
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    return field;
}

// A caption over a field, with "₹ " before amount fields and the error line under it.
QWidget *detailLabelled(const QString &caption, QLineEdit *field, QLabel *error, bool rupees)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(detailText(caption, 12, hr_look::color(hr_look::slate), theme::weightSemiBold));
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    if (rupees)
        row->addWidget(detailText(QStringLiteral("₹ "), 13, hr_look::color(hr_look::slate)));
    row->addWidget(field, 1);
    col->addLayout(row);
    // error may be null: the deduction dialog passes none, since it reports a refusal in a snack
    // after it has closed. A label that is given starts hidden and is switched by
    // showFieldError().
    if (error) {
        error->setStyleSheet(
            QStringLiteral("color: %1;").arg(hr_look::color(hr_look::danger).name()));
        error->setTextFormat(Qt::PlainText);
        error->hide();
        col->addWidget(error);
    }
    return box;
}

// One call both raises and clears a message: an empty error hides the label, so a valid field
// leaves no blank line in the form. The edit dialog calls it again on each change of text.
void showFieldError(QLabel *label, const QString &error)
{
    label->setText(error);
    label->setVisible(!error.isEmpty());
}

const QString kSlipWhat = QStringLiteral("the payslip");
const QString kLineWhat = QStringLiteral("the deduction line");

// The slip's sends: each id is checked before anything leaves.
QCoro::Task<send::Outcome> psFinalize(qint64 id)
{
    net::requireId(id, kSlipWhat);
    const QJsonObject answer = co_await HrmsService::finalizePayslip(id);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// Unpacks the body built by editAdjustments(), so the values sent are the ones the fingerprint was
// taken from. The parameters are copies because a coroutine can resume after the caller's locals
// are gone; a reference could dangle by then.
QCoro::Task<send::Outcome> psAdjust(qint64 id, QJsonObject body)
{
    net::requireId(id, kSlipWhat);
    const QJsonValue arrear = body.value(QStringLiteral("arrear"));
    const QString arrearLabel = body.value(QStringLiteral("arrear_label")).toString();
    const QJsonValue incentive = body.value(QStringLiteral("incentive"));
    const QString incentiveLabel = body.value(QStringLiteral("incentive_label")).toString();
    const QJsonObject answer = co_await HrmsService::setPayslipAdjustments(
        id, arrear, arrearLabel, incentive, incentiveLabel);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// The amount travels as whole paise and becomes JSON only for the call. Integers compare exactly,
// which the check in psLineAdded() depends on.
QCoro::Task<send::Outcome> psAddDeduction(qint64 id, QString label, qint64 paise)
{
    net::requireId(id, kSlipWhat);
    const QJsonValue amount = money::jsonFromPaise(paise);
    const QJsonObject answer = co_await HrmsService::addPayslipDeduction(id, label, amount);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// The slip and the line have separate ids, and both are checked before the call. The two
// descriptions passed along tell requireId() which of them it is looking at.
QCoro::Task<send::Outcome> psUpdateDeduction(qint64 id, qint64 lineId, QString label, qint64 paise)
{
    net::requireId(id, kSlipWhat);
    net::requireId(lineId, kLineWhat);
    const QJsonValue amount = money::jsonFromPaise(paise);
    const QJsonObject answer =
        co_await HrmsService::updatePayslipDeduction(id, lineId, label, amount);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

QCoro::Task<send::Outcome> psDeleteDeduction(qint64 id, qint64 lineId)
{
    net::requireId(id, kSlipWhat);
    net::requireId(lineId, kLineWhat);
    // The answer of the call is not used, so the outcome carries no record. The screen gets the
    // new figures from the reload in change().
    co_await HrmsService::deletePayslipDeduction(id, lineId);
    const send::Outcome outcome = send::Outcome::done();
    co_return outcome;
}

// Only the stored label is trimmed, so label must arrive without outer spaces or it will match
// nothing. An amount that can't be read gives an empty optional, which equals no number, so such a
// line does not match.
bool psLineMatches(const QJsonObject &line, const QString &label, qint64 paise)
{
    return person_name::text(line.value(QStringLiteral("label"))).trimmed() == label &&
           money::paiseFromJson(line.value(QStringLiteral("amount"))) == paise;
}

// Counts instead of merely finding, because a slip may hold several lines with the same label and
// amount. addDeduction() takes this count before sending and psLineAdded() compares against it.
int psCountLines(const QJsonObject &slip, const QString &label, qint64 paise)
{
    int n = 0;
    for (const QJsonObject &line : payslip_record::deductions(slip))
        n += psLineMatches(line, label, paise) ? 1 : 0;
    return n;
}

// Finds a line by its id, which stays the same when label and amount are edited. Nothing is
// returned when no line has the id; psLineGone() takes that as removed, psLineIs() as not saved.
std::optional<QJsonObject> psLine(const QJsonObject &slip, qint64 lineId)
{
    for (const QJsonObject &line : payslip_record::deductions(slip))
        if (payslip_record::integer(line, QStringLiteral("id")) == lineId)
            return line;
    return std::nullopt;
}

// The checks after a time-out read the slip again and look for the change.
QCoro::Task<send::CheckResult> psFinalized(qint64 id)
{
    // Asks whether the slip has stopped being a draft instead of looking for one particular
    // status.
    const workforce_send::Match match = [](const QJsonObject &slip) {
        return !payslip_adjustments::isDraft(slip);
    };
    const QJsonObject answer = co_await HrmsService::fetchPayslip(id);
    const send::CheckResult verdict = workforce_send::recordShows(answer, match);
    co_return verdict;
}

// Both amounts have to match, in paise: after saving an arrear of ₹1,500 and no incentive, the
// slip must show 150000 and 0.
QCoro::Task<send::CheckResult> psAdjusted(qint64 id, qint64 arrear, qint64 incentive)
{
    const workforce_send::Match match = [arrear, incentive](const QJsonObject &slip) {
        // An amount without a readable value counts as 0. Clearing an adjustment is therefore
        // confirmed whether the slip comes back with a zero or without the field.
        return money::paiseFromJson(slip.value(QStringLiteral("arrear"))).value_or(0) == arrear &&
               money::paiseFromJson(slip.value(QStringLiteral("incentive"))).value_or(0) ==
                   incentive;
    };
    const QJsonObject answer = co_await HrmsService::fetchPayslip(id);
    const send::CheckResult verdict = workforce_send::recordShows(answer, match);
    co_return verdict;
}

// A new line has no id known here, so it is recognised by the count going up. If the slip already
// had one "Advance" of ₹500, before is 1: finding two such lines proves the add arrived, finding
// one means it did not. Testing for mere presence would mistake the old line for the new one.
QCoro::Task<send::CheckResult> psLineAdded(qint64 id, QString label, qint64 paise, int before)
{
    const workforce_send::Match match = [label, paise, before](const QJsonObject &slip) {
        return psCountLines(slip, label, paise) > before;
    };
    const QJsonObject answer = co_await HrmsService::fetchPayslip(id);
    const send::CheckResult verdict = workforce_send::recordShows(answer, match);
    co_return verdict;
}

// The line must still exist and carry both the new label and the new amount. Looking it up by id
// keeps another line with equal content from confirming the edit.
QCoro::Task<send::CheckResult> psLineIs(qint64 id, qint64 lineId, QString label, qint64 paise)
{
    const workforce_send::Match match = [lineId, label, paise](const QJsonObject &slip) {
        const std::optional<QJsonObject> line = psLine(slip, lineId);
        return line && psLineMatches(*line, label, paise);
    };
    const QJsonObject answer = co_await HrmsService::fetchPayslip(id);
    const send::CheckResult verdict = workforce_send::recordShows(answer, match);
    co_return verdict;
}

// A slip that comes back without deduction lines matches too, since psLine() then has nothing to
// find.
QCoro::Task<send::CheckResult> psLineGone(qint64 id, qint64 lineId)
{
    const workforce_send::Match match = [lineId](const QJsonObject &slip) {
        return !psLine(slip, lineId).has_value();
    };
    const QJsonObject answer = co_await HrmsService::fetchPayslip(id);
    const send::CheckResult verdict = workforce_send::recordShows(answer, match);
    co_return verdict;
}

} // namespace

// Builds the parts that outlive a redraw: m_content holds the current body, m_state wraps it, and
// m_root takes the page that render() replaces. They and m_send are created before the hooks are
// wired, because load() and render() use them.
PayslipDetailScreen::PayslipDetailScreen(qint64 payslipId, bool manage, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_id(payslipId), m_manage(manage)
{
    setObjectName(QStringLiteral("payslipDetailScreen"));
    m_send = workforce_send::makeGuard(this, QStringLiteral("the change to the payslip"),
                                       QStringLiteral("saved"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_content = state_holder::make(QStringLiteral("payslipContent"));
    m_state = new LoadedStateView(m_content, this);
    m_state->setObjectName(QStringLiteral("payslipState"));
    // Every end of a load (its answer, or the view's time limit) shows through here.
    const auto onPhase = [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed)
            m_record.reset(); // never the slip of an earlier answer
    };
    // Gives the state page its callbacks: how to load, how to draw, what to announce when a load
    // ends, and the phase handler above. Captures of this are used in them, so they belong to this
    // screen alone.
    state_page::Hooks hooks{[this] { load(); }, [this] { render(); },
                            [this] { emit loadFinished(); }, onPhase};
    // Rights matter only for draft actions, and draftActions() is false without m_manage. A screen
    // opened for viewing therefore does not ask for them.
    if (m_manage)
        hooks.afterFirstDraw = [this] { resolveRights(); };
    state_page::wire(this, m_live, m_state, hooks);
}

bool PayslipDetailScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

// m_panels is null when the last render drew no panels, for instance for a slip that was not
// found; the answer is then false.
bool PayslipDetailScreen::twoColumns() const
{
    const auto *panels = dynamic_cast<const PayslipPanels *>(m_panels.data());
    return panels && panels->twoColumns();
}

// Asks for the edit and approve rights and redraws, since the page may already be on show without
// the draft buttons. It writes to the screen only after the wait and the check below.
QCoro::Task<> PayslipDetailScreen::resolveRights()
{
    QPointer<PayslipDetailScreen> self(this);
    QMap<QString, bool> rights;
    try {
        const QStringList keys{QStringLiteral("payroll.edit"), QStringLiteral("payroll.approve")};
        rights = co_await Hrms::resolve(keys);
    } catch (const std::exception &) {
        // Unresolved rights stay false: the draft actions stay hidden.
    }
    // The screen may have been closed during the wait. self is tested first, because m_live is a
    // member and can't be read once the screen is gone.
    if (!self || !m_live->isLive())
        co_return;
    // A key that is missing from the map reads as false, so after a failed request both rights are
    // off. m_rightsResolved then says that the asking is over, not that a right was granted.
    m_canEdit = rights.value(QStringLiteral("payroll.edit"));
    m_canApprove = rights.value(QStringLiteral("payroll.approve"));
    m_rightsResolved = true;
    render();
}

// Fetches the slip and settles m_state in one of two ways: fail() for an error, succeed() for an
// answer or a 404. The outcome is collected in locals first, so no member is written until the
// screen is known to be there and the load to be the current one.
QCoro::Task<> PayslipDetailScreen::load()
{
    QPointer<PayslipDetailScreen> self(this);
    // The screen shows one slip: a load over it is a reload, whose failure keeps it on show,
    // not current.
    const int stateLoad = m_state->beginReload();
    std::optional<QJsonObject> record;
    // Set only when the load counts as failed. A 404 fills said but leaves this empty, so the user
    // is told and the page still ends in its "not found" form.
    std::optional<QString> failure;
    std::optional<QString> said; // the snack, for a 404 too
    try {
        net::requireId(m_id, kSlipWhat);
        const QJsonObject answer = co_await HrmsService::fetchPayslip(m_id);
        record = answer;
    } catch (const AppError &e) {
        // Only a 404 means the slip is gone; any other failure is no "not found".
        said = errorText(e);
        if (e.status() != 404)
            failure = said;
    } catch (const std::exception &e) {
        failure = said = errorText(e);
    }
    // isCurrent() drops the answer of a load that another one has overtaken. Without it, a slow
    // earlier answer could put old figures over those read after a change.
    if (!self || !m_live->isLive() || !m_state->isCurrent(stateLoad))
        co_return;
    if (said)
        workforce_ui::wfSnack(this, *said, true);
    if (failure) {
        m_state->fail(stateLoad, *failure);
        co_return;
    }
    m_record = record; // none after a 404
    // A 404 comes through here too, with an empty m_record, and body() turns that into the
    // "Payslip not found" block.
    m_state->succeed(stateLoad, 1);
}

// The common gate for changes: the screen is open for managing, a slip is loaded and it is still a
// draft. Callers add the right they need, and may read m_record once this is true.
bool PayslipDetailScreen::draftActions() const
{
    return m_manage && m_record && adj::isDraft(*m_record);
}

bool PayslipDetailScreen::isBusy() const
{
    return m_send->isBusy();
}

// The one path for changes to the slip. step sends, check looks at the slip again when the result
// of the send is unclear, and body gives the fingerprint that identifies the change. Returns true
// when the outcome is ok, and false also when nothing was sent.
QCoro::Task<bool> PayslipDetailScreen::change(QJsonObject body, send::SendStep step,
                                              send::CheckStep check)
{
    if (m_send->isBusy())
        co_return false;
    QPointer<PayslipDetailScreen> self(this);
    // A QCoro task starts running when it is called, so the send is under way before the render()
    // below. That redraw is what disables the draft buttons while isBusy() holds; awaiting
    // directly would leave them enabled until the answer came.
    QCoro::Task<send::Outcome> running = m_send->run(send::fingerprint(body), step, check);
    render();
    const send::Outcome outcome = co_await std::move(running);
    // An ignored send changed nothing and ends without a reload or actionFinished().
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return false;
    // A refusal or failure leaves the slip as it was; anything else reads it again.
    if (outcome.kind != send::Outcome::Kind::Refused && outcome.kind != send::Outcome::Kind::Failed)
        co_await load();
    else if (m_live->isLive())
        render();
    // Tested again because load() waited as well, and the screen may have been closed during that
    // second wait.
    if (self)
        emit actionFinished();
    co_return outcome.ok();
}

// Releases the slip after a confirmation. It needs the approve right, not the edit right, so a
// manager may have this action without the deduction buttons, or the reverse.
QCoro::Task<> PayslipDetailScreen::finalize()
{
    if (!draftActions() || !m_canApprove || isBusy())
        co_return;
    QPointer<PayslipDetailScreen> self(this);
    workforce_ui::ConfirmOptions options;
    options.title = QStringLiteral("Finalize payslip?");
    options.message = QStringLiteral("Releasing shows the slip to the employee and locks its "
                                     "figures. It cannot be undone.");
    options.confirmLabel = QStringLiteral("Finalize");
    options.icon = QStringLiteral("verified");
    options.tint = QColor::fromRgba(kDetailGreen);
    const bool yes = co_await workforce_ui::wfConfirm(this, options);
    if (!self || !yes)
        co_return;
    // The steps capture a copy of the id and not this, so a send or check that is still running
    // does not depend on the screen being there.
    const qint64 id = m_id;
    // This object is used for the fingerprint; psFinalize() sends just the id. Its key sets a
    // release apart from a removal, whose body also holds a single number.
    const QJsonObject body{{QStringLiteral("finalize"), id}};
    const send::SendStep step = [id](QString) { return workforce_send::caught(psFinalize(id)); };
    const send::CheckStep check = [id]() { return workforce_send::caught(psFinalized(id)); };
    const bool done = co_await change(body, step, check);
    if (self && done)
        workforce_ui::wfSnack(this, QStringLiteral("Payslip finalized"));
}

// Opens the PDF page with a copy of the record, so a later reload here does not change what that
// page shows. Does nothing before a slip is loaded or when no navigator is found.
void PayslipDetailScreen::view()
{
    if (!m_record)
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    navigator->push(payroll_routes::payslipView(),
                    {{QLatin1String(payroll_routes::argPayslip), QVariant::fromValue(*m_record)},
                     {QLatin1String(payroll_routes::argTitle), QStringLiteral("Payslip")}});
}

// Saves the PDF of the loaded slip. The header icon and the button in the actions panel both lead
// here, and m_downloading turns a second click away while the first is running.
QCoro::Task<> PayslipDetailScreen::download()
{
    if (!m_record || m_downloading)
        co_return;
    QPointer<PayslipDetailScreen> self(this);
    m_downloading = true;
    // Swaps the header icon for the spinner and disables the panel's button before the wait
    // begins.
    render();
    co_await PayslipPdf::downloadOrReport(this, *m_record);
    if (!self || !m_live->isLive())
        co_return;
    m_downloading = false;
    render();
    emit actionFinished();
}

// Edits arrear and incentive together in one form and sends both amounts each time, changed or
// not. Needs a draft, the edit right and no send in progress; the first of these also ensures that
// m_record can be read.
QCoro::Task<> PayslipDetailScreen::editAdjustments()
{
    if (!draftActions() || !m_canEdit || isBusy())
        co_return;
    QPointer<PayslipDetailScreen> self(this);
    const QJsonObject record = *m_record;

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(detailText(
        QStringLiteral("Paid on top of the net after deductions, so unpaid days don't cut them. "
                       "Clear an amount to take it off the slip."),
        12.5, hr_look::color(hr_look::slate)));

    struct Section
    {
        QLineEdit *label;
        QLineEdit *amount;
        QLabel *labelError;
        QLabel *amountError;
    };
    // Builds one half of the form. key does double duty: it names the field of the record to
    // prefill from and starts the object names, so "arrear" gives arrearLabel, arrearAmount and
    // their two error labels.
    const auto section = [&](const QString &key, const QString &heading, const QString &line,
                             const QString &hint) {
        col->addWidget(
            detailText(heading.toUpper(), 12, hr_look::color(hr_look::ink), theme::weightBold));
        col->addWidget(detailText(line, 12, hr_look::color(hr_look::slate)));
        Section s{detailField(key + QStringLiteral("Label"), hint),
                  detailField(key + QStringLiteral("Amount")), new QLabel, new QLabel};
        s.label->setMaxLength(100);
        // A minus can be typed so that the field says why it is refused.
        amount_field::install(s.amount, 2, true);
        s.label->setText(adj::labelField(record, key, heading));
        s.amount->setText(adj::plainAmount(payslip_record::amount(record, key)));
        s.labelError->setObjectName(key + QStringLiteral("LabelError"));
        s.amountError->setObjectName(key + QStringLiteral("AmountError"));
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(detailLabelled(QStringLiteral("Label"), s.label, s.labelError, false), 3);
        row->addWidget(detailLabelled(QStringLiteral("Amount"), s.amount, s.amountError, true), 2);
        col->addLayout(row);
        return s;
    };
    const Section arrear = section(QStringLiteral("arrear"), kArrearName,
                                   QStringLiteral("Back pay owed from an earlier month"),
                                   QStringLiteral("e.g. Arrear for July 2026"));
    const Section incentive =
        section(QStringLiteral("incentive"), kIncentiveName, QStringLiteral("Earned in this month"),
                QStringLiteral("e.g. Sales incentive"));

    auto *totalRow = new QFrame;
    totalRow->setObjectName(QStringLiteral("adjustmentsTotalRow"));
    totalRow->setStyleSheet(hr_look::boxSheet(QStringLiteral("#adjustmentsTotalRow"),
                                              hr_look::at(kDetailGreen, 0.08),
                                              hr_look::at(kDetailGreen, 0.25), 1, 10));
    auto *totalH = new QHBoxLayout(totalRow);
    totalH->setContentsMargins(12, 8, 12, 8);
    totalH->addWidget(detailText(QStringLiteral("Added to net pay"), 13,
                                 hr_look::color(hr_look::ink), theme::weightSemiBold),
                      1);
    QLabel *total = detailText({}, 14, QColor::fromRgba(kDetailGreen), theme::weightBold);
    total->setObjectName(QStringLiteral("adjustmentsTotal"));
    totalH->addWidget(total);
    col->addWidget(totalRow);

    // Declared before the options because the submit handler refers to it, while the dialog can
    // only be made from those options. It is filled in right after construction, and the handler
    // tests it before use.
    QPointer<WfFormDialog> dialog;
    WfFormDialog::Options options;
    options.title = QStringLiteral("Arrears & Incentive");
    options.icon = QStringLiteral("credit_card");
    options.content = content;
    options.submitLabel = QStringLiteral("Save");
    options.tint = QColor::fromRgba(kDetailGreen);
    options.width = 480;
    options.onSubmit = [&dialog] {
        if (dialog)
            dialog->accept();
    };
    auto *guarded = new GuardedDialog<WfFormDialog>(options, this);
    guarded->guardInputs(content);
    dialog = guarded;

    // Reads both halves again on each change, shows their errors and keeps the total in step: 1500
    // and 500 give "+ " and the formatted 2000. Save is enabled only while both halves are valid,
    // so an error in one also holds back the other.
    const auto refresh = [arrear, incentive, total, d = dialog.data()] {
        const adj::Reading a = adj::readAdjustment(arrear.label->text(), arrear.amount->text());
        const adj::Reading i =
            adj::readAdjustment(incentive.label->text(), incentive.amount->text());
        showFieldError(arrear.labelError, a.labelError);
        showFieldError(arrear.amountError, a.amountError);
        showFieldError(incentive.labelError, i.labelError);
        showFieldError(incentive.amountError, i.amountError);
        total->setText(QStringLiteral("+ ") + payrollInr(a.amount + i.amount));
        d->submitButton()->setEnabled(a.ok() && i.ok());
    };
    // The dialog is the context object of these connections, so they end with it and the captured
    // pointers are not used after its widgets are gone.
    for (QLineEdit *field : {arrear.label, arrear.amount, incentive.label, incentive.amount})
        connect(field, &QLineEdit::textChanged, dialog, refresh);
    // No text changes when the form opens, so one direct call sets the total and the Save button
    // for the prefilled values.
    refresh();

    const int answer = co_await workforce_ui::wfShowDialog(dialog, this);
    // The fields are children of the dialog. If it was destroyed during the wait, they went with
    // it and must not be read.
    if (!self || !dialog)
        co_return;
    const adj::Reading a = adj::readAdjustment(arrear.label->text(), arrear.amount->text());
    const adj::Reading i = adj::readAdjustment(incentive.label->text(), incentive.amount->text());
    // A label is kept only with an amount above zero, so clearing the amount takes the text off
    // the slip as well.
    const QString arrearLabel = a.amount > 0 ? arrear.label->text().trimmed() : QString();
    const QString incentiveLabel = i.amount > 0 ? incentive.label->text().trimmed() : QString();
    // The fields have been read by now. deleteLater() leaves the dialog in place until control is
    // back in the event loop.
    dialog->deleteLater();
    // Both readings are tested again here, so an accept that did not come through the Save button
    // can't send a refused value.
    if (answer != QDialog::Accepted || !a.ok() || !i.ok())
        co_return;
    const qint64 id = m_id;
    // paise is the exact whole number that is sent and later checked; amount, in rupees, served
    // the display. ₹1,500.50 is 150050 paise.
    const QJsonObject body{{QStringLiteral("arrear"), money::jsonFromPaise(a.paise)},
                           {QStringLiteral("arrear_label"), arrearLabel},
                           {QStringLiteral("incentive"), money::jsonFromPaise(i.paise)},
                           {QStringLiteral("incentive_label"), incentiveLabel}};
    const send::SendStep step = [id, body](QString) { return workforce_send::caught(psAdjust(id, body)); };
    const qint64 arrearPaise = a.paise;
    const qint64 incentivePaise = i.paise;
    const send::CheckStep check = [id, arrearPaise, incentivePaise]() {
        return workforce_send::caught(psAdjusted(id, arrearPaise, incentivePaise));
    };
    co_await change(body, step, check);
}

// Asks for a label and an amount, for adding and editing alike; the callers differ in title,
// button text and prefilled values. Returns nothing when the dialog is cancelled, closed or
// refused, so a caller needs a single test before it sends.
QCoro::Task<std::optional<PayslipDetailScreen::DeductionInput>>
PayslipDetailScreen::deductionDialog(QString action, QString title, QString label, QString amount)
{
    QPointer<PayslipDetailScreen> self(this);
    auto *guarded = new GuardedDialog<QDialog>(this);
    QPointer<QDialog> dialog = guarded;
    dialog->setObjectName(QStringLiteral("deductionDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(24, 22, 24, 16);
    col->setSpacing(12);
    col->addWidget(detailText(title, 16, hr_look::color(hr_look::ink), theme::weightBold));
    QLineEdit *labelField = detailField(QStringLiteral("deductionLabel"));
    labelField->setText(label);
    QLineEdit *amountField = detailField(QStringLiteral("deductionAmount"));
    amount_field::install(amountField);
    amountField->setText(amount);
    col->addWidget(detailLabelled(QStringLiteral("Label"), labelField, nullptr, false));
    col->addWidget(detailLabelled(QStringLiteral("Amount"), amountField, nullptr, true));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("deductionCancel"));
    workforce_ui::wfSecondaryButton(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *submit = new QPushButton(action);
    submit->setObjectName(QStringLiteral("deductionSubmit"));
    workforce_ui::wfPrimaryButton(submit);
    connect(submit, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(submit);
    col->addLayout(buttons);
    guarded->guardInputs();
    labelField->setFocus();

    const int answer = co_await workforce_ui::wfShowDialog(dialog, this);
    // Closing the screen takes the dialog, its child, away too. Both are tested before the fields
    // are read.
    if (!self || !dialog)
        co_return std::nullopt;
    const adj::DeductionEntry entry = adj::readDeduction(labelField->text(), amountField->text());
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    // Unlike the adjustments form, this dialog checks its input after closing. A refusal is shown
    // as a snack and the entry is dropped, so the user has to open the dialog again.
    if (!entry.refusal.isEmpty()) {
        workforce_ui::wfSnack(this, entry.refusal, true);
        co_return std::nullopt;
    }
    co_return DeductionInput{entry.paise, entry.label};
}

// Adds a deduction typed by hand. The dialog starts empty, as both prefilled values are the empty
// string.
QCoro::Task<> PayslipDetailScreen::addDeduction()
{
    if (!draftActions() || !m_canEdit || isBusy())
        co_return;
    QPointer<PayslipDetailScreen> self(this);
    const QString action = QStringLiteral("Add");
    const QString title = QStringLiteral("Add Deduction");
    const QString none;
    const std::optional<DeductionInput> input = co_await deductionDialog(action, title, none, none);
    if (!self || !input)
        co_return;
    const qint64 id = m_id;
    const QString label = input->label;
    const qint64 paise = input->paise;
    const QJsonObject body{{QStringLiteral("label"), label},
                           {QStringLiteral("amount"), money::jsonFromPaise(paise)}};
    // Has to be counted before the send. Taken afterwards, the number would already include the
    // new line, and psLineAdded() would wait for a further one.
    const int before = psCountLines(*m_record, label, paise);
    const send::SendStep step = [id, label, paise](QString) {
        return workforce_send::caught(psAddDeduction(id, label, paise));
    };
    const send::CheckStep check = [id, label, paise, before]() {
        return workforce_send::caught(psLineAdded(id, label, paise, before));
    };
    co_await change(body, step, check);
}

// Changes the label and amount of one line. line is a copy, so it stays valid when a reload
// replaces m_record while the dialog is open.
QCoro::Task<> PayslipDetailScreen::editDeduction(QJsonObject line)
{
    // The second argument of mayEditLine() says that the slip is a draft; it can be a plain true
    // because draftActions() has just been tested. deductionRow() makes the same test when it
    // decides whether to offer the buttons.
    if (!draftActions() || !m_canEdit || isBusy() ||
        !adj::mayEditLine(m_manage, true, m_canEdit, line))
        co_return;
    QPointer<PayslipDetailScreen> self(this);
    const QString label = person_name::text(line.value(QStringLiteral("label")));
    const QString amount = adj::plainAmount(payslip_record::amount(line, QStringLiteral("amount")));
    const QString action = QStringLiteral("Save");
    const QString title = QStringLiteral("Edit Deduction");
    const std::optional<DeductionInput> input =
        co_await deductionDialog(action, title, label, amount);
    if (!self || !input)
        co_return;
    const qint64 id = m_id;
    const qint64 lineId = payslip_record::integer(line, QStringLiteral("id"));
    const QString newLabel = input->label;
    const qint64 paise = input->paise;
    // The line id is part of the body, so the same label and amount given to two different lines
    // yield two different fingerprints.
    const QJsonObject body{{QStringLiteral("line"), lineId},
                           {QStringLiteral("label"), newLabel},
                           {QStringLiteral("amount"), money::jsonFromPaise(paise)}};
    const send::SendStep step = [id, lineId, newLabel, paise](QString) {
        return workforce_send::caught(psUpdateDeduction(id, lineId, newLabel, paise));
    };
    const send::CheckStep check = [id, lineId, newLabel, paise]() {
        return workforce_send::caught(psLineIs(id, lineId, newLabel, paise));
    };
    co_await change(body, step, check);
}

// Removes one line after a confirmation that names it and its amount. The same conditions as for
// editing apply.
QCoro::Task<> PayslipDetailScreen::deleteDeduction(QJsonObject line)
{
    if (!draftActions() || !m_canEdit || isBusy() ||
        !adj::mayEditLine(m_manage, true, m_canEdit, line))
        co_return;
    QPointer<PayslipDetailScreen> self(this);
    const QString message =
        QLatin1Char('"') + person_name::text(line.value(QStringLiteral("label"))) +
        QStringLiteral("\" of ₹") + person_name::text(line.value(QStringLiteral("amount"))) +
        QStringLiteral(" comes off the slip and the net pay goes back up by it.");
    const QString title = QStringLiteral("Remove deduction?");
    const QString confirmLabel = QStringLiteral("Remove");
    const bool yes = co_await workforce_ui::wfConfirmDelete(this, title, message, confirmLabel);
    if (!self || !yes)
        co_return;
    const qint64 id = m_id;
    const qint64 lineId = payslip_record::integer(line, QStringLiteral("id"));
    // Only for the fingerprint; the call itself gets the slip id and the line id.
    const QJsonObject body{{QStringLiteral("remove"), lineId}};
    const send::SendStep step = [id, lineId](QString) { return workforce_send::caught(psDeleteDeduction(id, lineId)); };
    const send::CheckStep check = [id, lineId]() { return workforce_send::caught(psLineGone(id, lineId)); };
    co_await change(body, step, check);
}

// Builds the page anew from the current members: title, header actions, stats and body. It runs
// after loads, when rights arrive and around sends and downloads, so widgets must not keep state
// of their own between calls. Only m_state and m_content are carried over.
void PayslipDetailScreen::render()
{
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    // Removes the previous body before a new one is added; otherwise the panels of two renders
    // would stand in the same layout.
    state_holder::clear(m_content);
    // The old page is hidden and detached at once, so it does not show beside the new one, but it
    // is deleted later: a click on its download icon leads straight into render(), and the icon
    // must survive its own signal.
    if (m_page) {
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    // The panels belonged to the body just cleared. body() sets this again if it draws a slip.
    m_panels = nullptr;
    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Payslip");
    // Without a record the page keeps its plain title and gets no actions or stats, as there is
    // nothing to view or download.
    if (m_record) {
        const QJsonObject &r = *m_record;
        options.title = payslip_record::displayName(r);
        const QString code = person_name::str(r.value(QStringLiteral("employee_code")));
        options.subtitle = adj::monthName(r.value(QStringLiteral("month"))) + QLatin1Char(' ') +
                           person_name::text(r.value(QStringLiteral("year")));
        if (!code.isEmpty())
            options.subtitle += QStringLiteral(" · ") + code;

        auto *eye = new HeaderIconButton(QStringLiteral("visibility"), Qt::white);
        eye->setObjectName(QStringLiteral("viewAction"));
        eye->setToolTip(QStringLiteral("View the PDF"));
        connect(eye, &QAbstractButton::clicked, this, [this] { view(); });
        options.actions << eye;
        if (m_downloading) {
            auto *spinner = new Spinner(16, 2, Qt::white);
            spinner->setObjectName(QStringLiteral("downloadSpinner"));
            options.actions << spinner;
        } else {
            auto *down = new HeaderIconButton(QStringLiteral("download"), Qt::white);
            down->setObjectName(QStringLiteral("downloadAction"));
            down->setToolTip(QStringLiteral("Download the PDF"));
            connect(down, &QAbstractButton::clicked, this, [this] { download(); });
            options.actions << down;
        }

        const QString status = payslip_record::status(r);
        options.stats << WfStat{payrollInr(payslip_record::amount(r, QStringLiteral("net_pay"))),
                                QStringLiteral("net pay"),
                                {}}
                      << WfStat{payrollInr(
                                    payslip_record::amount(r, QStringLiteral("gross_earnings"))),
                                QStringLiteral("gross"),
                                {}}
                      << WfStat{payrollTitleCase(status), QStringLiteral("status"), {}};
        const double lop = payslip_record::amount(r, QStringLiteral("lop_days"));
        // The tile is left out when there are no unpaid days, so that its tint marks a slip with
        // loss of pay.
        if (lop > 0)
            options.stats << WfStat{payrollDays(lop), QStringLiteral("unpaid days"),
                                    QColor::fromRgba(kDetailUnpaidTile)};
    }
    // Holds body() back until there is something to draw. An empty m_record before the first
    // answer would otherwise show as "Payslip not found".
    if (state_holder::drawn(m_state))
        m_content->layout()->addWidget(body());
    options.body = m_state;
    m_page = new WorkforceScaffold(options);
    m_root->addWidget(m_page);
    m_page->show();
}

// Chooses between the not-found block and the panels. The panels are made once and listed twice,
// in reading order for one column and split in two for a wide page; PayslipPanels picks the list.
QWidget *PayslipDetailScreen::body()
{
    if (!m_record) {
        auto *empty =
            new WfEmpty(QStringLiteral("receipt_long"), QStringLiteral("Payslip not found"),
                        QStringLiteral("It may have been deleted since this screen was "
                                       "opened."));
        empty->setObjectName(QStringLiteral("payslipNotFound"));
        return empty;
    }
    QWidget *net = netPanel();
    QWidget *earnings = earningsPanel();
    QWidget *deductions = deductionsPanel();
    QWidget *days = daysPanel();
    QWidget *employer = employerPanel();
    QWidget *actions = actionsPanel();
    QList<QWidget *> single{net, earnings, deductions};
    // In two columns the net pay heads the right side, with the days, the employer's cost and the
    // actions under it, while earnings and deductions fill the left. In one column it comes first
    // of all.
    QList<QWidget *> right{net};
    // daysPanel() and employerPanel() return null when the slip has nothing for them. Both lists
    // skip the null, as PayslipPanels calls setParent() on what it is given.
    for (QWidget *panel : {days, employer})
        if (panel) {
            single << panel;
            right << panel;
        }
    single << actions;
    right << actions;
    auto *panels = new PayslipPanels(single, {earnings, deductions}, right);
    m_panels = panels;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("payslipScroll"));
    // Makes the panels follow the width of the viewport. Their resizeEvent(), and with it the
    // switch between one and two columns, depends on this.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(panels);
    return scroll;
}

// This and the other panels built from the slip read m_record without a test, so they may be
// called only after the check at the top of body().
QWidget *PayslipDetailScreen::netPanel()
{
    const QJsonObject &r = *m_record;
    const QString status = payslip_record::status(r);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("panel_net"));
    card->setStyleSheet(hr_look::boxSheet(QStringLiteral("#panel_net"), Qt::white,
                                          hr_look::color(hr_look::line), 1, 16));
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(18, 16, 18, 16);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(detailText(QStringLiteral("NET PAY"), 11.5, hr_look::color(hr_look::slate),
                              theme::weightBold));
    QLabel *net = detailText(payrollInr(payslip_record::amount(r, QStringLiteral("net_pay"))), 28,
                             QColor::fromRgba(kDetailBlue), theme::weightBold);
    net->setObjectName(QStringLiteral("netPay"));
    col->addWidget(net);
    col->addWidget(detailText(adj::monthName(r.value(QStringLiteral("month"))) + QLatin1Char(' ') +
                                  person_name::text(r.value(QStringLiteral("year"))),
                              13, hr_look::color(hr_look::slate)));
    // The text column takes the spare width, which puts the status pill at the right edge.
    h->addLayout(col, 1);
    auto *pill =
        new WfPill(payrollTitleCase(status), QColor::fromRgba(payslip_record::statusColor(status)));
    pill->setObjectName(QStringLiteral("statusPill"));
    h->addWidget(pill, 0, Qt::AlignTop);
    return card;
}

// Lists the parts of the pay. Basic, HRA and other earnings appear even at zero, while arrear and
// incentive get a row only above zero.
QWidget *PayslipDetailScreen::earningsPanel()
{
    const QJsonObject &r = *m_record;
    const auto amount = [&r](const char *key) {
        return payslip_record::amount(r, QLatin1String(key));
    };
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setSpacing(4);
    col->addWidget(detailLine(QStringLiteral("Basic"), amount("basic")));
    col->addWidget(detailLine(QStringLiteral("HRA"), amount("hra")));
    col->addWidget(detailLine(QStringLiteral("Other earnings"), amount("other_earnings")));
    if (amount("arrear") > 0)
        col->addWidget(detailLine(adj::extraLabel(r, QStringLiteral("arrear"), kArrearName),
                                  amount("arrear")));
    if (amount("incentive") > 0)
        col->addWidget(detailLine(adj::extraLabel(r, QStringLiteral("incentive"), kIncentiveName),
                                  amount("incentive")));
    col->addWidget(detailRule());
    // The gross is the record's own figure, not a sum of the rows above, so the screen shows what
    // the payroll calculated and adds no rounding of its own.
    col->addWidget(
        detailLine(QStringLiteral("Gross earnings"), amount("gross_earnings"), false, true));
    return detailPanel(QStringLiteral("earnings"), QStringLiteral("Earnings"),
                       QStringLiteral("trending_up"), QColor::fromRgba(kDetailGreen),
                       payrollInr(amount("gross_earnings")), content);
}

// Gives one deduction as a plain line or, when it may be edited, as a row with edit and remove
// buttons. The decision is made for each line, so both kinds can stand in the same panel.
QWidget *PayslipDetailScreen::deductionRow(const QJsonObject &line)
{
    const QString label = person_name::text(line.value(QStringLiteral("label")));
    const double amount = payslip_record::amount(line, QStringLiteral("amount"));
    if (!adj::mayEditLine(m_manage, adj::isDraft(*m_record), m_canEdit, line))
        return detailLine(label, amount, true);
    const QString id = person_name::text(line.value(QStringLiteral("id")));
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("manualDeduction_") + id);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(detailText(label, 13, hr_look::color(hr_look::slateDark)), 1);
    h->addWidget(
        detailText(QStringLiteral("- ") + payrollInr(amount), 13, hr_look::color(hr_look::ink)));
    auto *edit = new HeaderIconButton(QStringLiteral("edit"), hr_look::color(hr_look::slate));
    edit->setObjectName(QStringLiteral("editDeduction_") + id);
    edit->setToolTip(QStringLiteral("Edit"));
    // Disabled during a send. change() redraws when a send starts and again after it, which is how
    // the buttons follow isBusy().
    edit->setEnabled(!isBusy());
    // The handler keeps its own copy of the line, because the parameter is a reference that ends
    // with this call.
    connect(edit, &QAbstractButton::clicked, this, [this, line] { editDeduction(line); });
    auto *bin = new HeaderIconButton(QStringLiteral("delete"), QColor::fromRgba(kDetailRed));
    bin->setObjectName(QStringLiteral("removeDeduction_") + id);
    bin->setToolTip(QStringLiteral("Remove"));
    bin->setEnabled(!isBusy());
    connect(bin, &QAbstractButton::clicked, this, [this, line] { deleteDeduction(line); });
    h->addWidget(edit);
    h->addWidget(bin);
    return row;
}

// One row for each line of the slip, or a sentence when there are none, then the total. The total
// comes from the record and is not added up here.
QWidget *PayslipDetailScreen::deductionsPanel()
{
    const QJsonObject &r = *m_record;
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setSpacing(4);
    const QList<QJsonObject> lines = payslip_record::deductions(r);
    for (const QJsonObject &line : lines)
        col->addWidget(deductionRow(line));
    if (lines.isEmpty()) {
        QLabel *none = detailText(QStringLiteral("Nothing was deducted this month."), 13,
                                  hr_look::color(hr_look::muted));
        none->setObjectName(QStringLiteral("noDeductions"));
        col->addWidget(none);
    }
    col->addWidget(detailRule());
    const double total = payslip_record::amount(r, QStringLiteral("total_deductions"));
    col->addWidget(detailLine(QStringLiteral("Total deductions"), total, true, true));
    // The header total follows the rule of detailLine(): a minus before an amount above zero, none
    // before zero.
    return detailPanel(QStringLiteral("deductions"), QStringLiteral("Deductions"),
                       QStringLiteral("trending_down"), QColor::fromRgba(kDetailRed),
                       (total > 0 ? QStringLiteral("- ") : QString()) + payrollInr(total), content);
}

// Shows how many days of the month were paid. Returns null when the slip has no total of days,
// since "of 0" would say nothing; body() then leaves the panel out.
QWidget *PayslipDetailScreen::daysPanel()
{
    const QJsonObject &r = *m_record;
    const double total = payslip_record::amount(r, QStringLiteral("total_days"));
    if (total <= 0)
        return nullptr;
    const double paid = payslip_record::amount(r, QStringLiteral("paid_days"));
    const double lop = payslip_record::amount(r, QStringLiteral("lop_days"));
    const double payable = payslip_record::amount(r, QStringLiteral("payable_days"));
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setSpacing(4);
    col->addWidget(detailFact(QStringLiteral("Paid days"),
                              payrollDays(paid) + QStringLiteral(" of ") + payrollDays(total)));
    if (lop > 0) {
        // With lop_days 2 and payable_days 26 the text reads as 2 of 26 days. When payable_days is
        // 0 the second number is dropped and 2 days remains.
        const QString text = payable > 0 ? payrollDays(lop) + QStringLiteral(" of ") +
                                               payrollDays(payable) + QStringLiteral(" days")
                                         : payrollDays(lop) + QStringLiteral(" days");
        QWidget *fact =
            detailFact(QStringLiteral("Loss of pay"), text, QColor::fromRgba(kDetailRed));
        fact->setObjectName(QStringLiteral("lossOfPay"));
        col->addWidget(fact);
        auto *note = new WfNote(QStringLiteral("Week-offs and company holidays are paid days of "
                                               "the month. An unpaid day costs a day of the "
                                               "monthly salary."),
                                WfTone::Info);
        note->setObjectName(QStringLiteral("lossOfPayNote"));
        col->addWidget(note);
    }
    return detailPanel(QStringLiteral("days"), QStringLiteral("The month"),
                       QStringLiteral("calendar_month"), QColor::fromRgba(kDetailBlue), {},
                       content);
}

// What the employer pays on top, ending in the payable CTC. Null when the slip has no employer
// contribution. Within the panel the PF row is fixed, while ESI appears only above zero.
QWidget *PayslipDetailScreen::employerPanel()
{
    const QJsonObject &r = *m_record;
    if (payslip_record::amount(r, QStringLiteral("employer_contribution")) <= 0)
        return nullptr;
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setSpacing(4);
    col->addWidget(detailLine(QStringLiteral("Employer PF"),
                              payslip_record::amount(r, QStringLiteral("pf_employer"))));
    const double esi = payslip_record::amount(r, QStringLiteral("esi_employer"));
    if (esi > 0)
        col->addWidget(detailLine(QStringLiteral("Employer ESI"), esi));
    col->addWidget(detailRule());
    const double ctc = payslip_record::amount(r, QStringLiteral("payable_ctc"));
    col->addWidget(detailLine(QStringLiteral("Payable CTC"), ctc, false, true));
    return detailPanel(QStringLiteral("employer"), QStringLiteral("Cost to company"),
                       QStringLiteral("business"), QColor::fromRgba(kDetailBlue), payrollInr(ctc),
                       content);
}

// Offers viewing and downloading for any slip, then the draft actions by right: deductions and
// adjustments with the edit right, release with the approve right. A slip that is no longer a
// draft shows just the first two.
QWidget *PayslipDetailScreen::actionsPanel()
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setSpacing(8);
    auto *viewButton = new QPushButton(QStringLiteral("View Payslip"));
    viewButton->setObjectName(QStringLiteral("viewPayslip"));
    viewButton->setIcon(icons::icon(QStringLiteral("visibility"), Qt::white));
    workforce_ui::wfPrimaryButton(viewButton);
    connect(viewButton, &QPushButton::clicked, this, [this] { view(); });
    col->addWidget(viewButton);
    auto *downloadButton = new QPushButton(m_downloading ? QStringLiteral("Preparing…")
                                                         : QStringLiteral("Download PDF"));
    downloadButton->setObjectName(QStringLiteral("downloadPdf"));
    downloadButton->setIcon(
        icons::icon(m_downloading ? QStringLiteral("hourglass_top") : QStringLiteral("download"),
                    QColor::fromRgba(kDetailBlue)));
    // The header icon starts the same download, so this button is disabled and reads "Preparing…"
    // even when the download began there.
    downloadButton->setEnabled(!m_downloading);
    workforce_ui::wfSecondaryButton(downloadButton, QColor::fromRgba(kDetailBlue));
    connect(downloadButton, &QPushButton::clicked, this, [this] { download(); });
    col->addWidget(downloadButton);

    if (draftActions() && m_canEdit) {
        col->addWidget(detailRule());
        col->addWidget(detailText(QStringLiteral("WHILE IT IS A DRAFT"), 11,
                                  hr_look::color(hr_look::slate), theme::weightBold));
        auto *add = new QPushButton(QStringLiteral("Add Deduction"));
        add->setObjectName(QStringLiteral("addDeduction"));
        workforce_ui::wfSecondaryButton(add, QColor::fromRgba(kDetailRed));
        add->setEnabled(!isBusy());
        connect(add, &QPushButton::clicked, this, [this] { addDeduction(); });
        // "&&" shows one "&" on a button.
        auto *extras = new QPushButton(QStringLiteral("Arrears && Incentive"));
        extras->setObjectName(QStringLiteral("editAdjustments"));
        workforce_ui::wfSecondaryButton(extras, QColor::fromRgba(kDetailGreen));
        extras->setEnabled(!isBusy());
        connect(extras, &QPushButton::clicked, this, [this] { editAdjustments(); });
        auto *row = new QHBoxLayout;
        row->addWidget(add, 1);
        row->addWidget(extras, 1);
        col->addLayout(row);
    }
    // Tested apart from the edit right above, so someone who may only approve still gets the
    // release button. The warning repeats the message of the confirmation in finalize(), so the
    // user reads it before clicking.
    if (draftActions() && m_canApprove) {
        auto *warn = new WfNote(QStringLiteral("Releasing shows the slip to the employee and "
                                               "locks its figures. It cannot be undone."),
                                WfTone::Warn);
        col->addWidget(warn);
        auto *finalizeButton = new QPushButton(QStringLiteral("Finalize Payslip"));
        finalizeButton->setObjectName(QStringLiteral("finalizePayslip"));
        workforce_ui::wfPrimaryButton(finalizeButton, QColor::fromRgba(kDetailGreen));
        finalizeButton->setEnabled(!isBusy());
        connect(finalizeButton, &QPushButton::clicked, this, [this] { finalize(); });
        col->addWidget(finalizeButton);
    }
    return detailPanel(QStringLiteral("actions"), QStringLiteral("The slip"),
                       QStringLiteral("receipt_long"), QColor::fromRgba(kDetailBlue), {}, content);
}
