#include "features/payroll/screens/salary_structure_form_screen.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/not_current_notice.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/widgets/workforce_send.h"
#include "features/payroll/models/salary_form_rules.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/widgets/salary_component_row.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using payroll_common::payrollInr;
using payroll_common::payrollNum;

namespace {

const QString kSfBrevanta = QLatin1String(payroll_common::kFormatBrevanta);
const QString kSfQuellmar = QLatin1String(payroll_common::kFormatQuellmar);
constexpr int kSfBreakupDelayMs = 300;
constexpr int kSfWideContent = 1000;
constexpr int kSfRowBarWidth = 620;
// The PF ceiling wage: PF is 12% of Basic up to it (₹1,800 a month).
constexpr double kSfPfCap = 1800;
constexpr double kSfEsiLimit = 21000;

// A frame that runs an action when clicked anywhere on it.
class SfTapFrame : public QFrame
{
public:
    explicit SfTapFrame(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->pos()))
            m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

QString sfSignedDeductions(double total)
{
    return total > 0 ? QStringLiteral("-") + payrollInr(total) : payrollInr(total);
}

WfNote *sfNote(const QString &text, WfTone tone, const QString &objectName,
               const QString &icon = {})
{
    auto *note = new WfNote(text, tone, icon);
    note->setObjectName(objectName);
    return note;
}

// Takes w out of the page at once (no longer found or shown) and deletes it later, so a click
// inside it may still finish.
void sfDiscard(QWidget *w)
{
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// Replaces whatever host holds with widget (none: empties it).
void sfReplace(QVBoxLayout *host, QWidget *widget)
{
    clearLayout(host, LayoutClear::Retire);
    if (widget) {
        host->addWidget(widget);
        widget->show();
    }
}

QFrame *sfDivider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(hr_look::color(hr_look::line).name()));
    return line;
}

} // namespace

SalaryStructureFormScreen::SalaryStructureFormScreen(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("salaryStructureFormScreen"));
    m_breakupTimer = new QTimer(this);
    m_breakupTimer->setObjectName(QStringLiteral("breakupTimer"));
    m_breakupTimer->setSingleShot(true);
    m_breakupTimer->setInterval(kSfBreakupDelayMs);
    connect(m_breakupTimer, &QTimer::timeout, this, [this] { fetchBreakup(); });

    const QDate today = date_utils::todayIst();
    m_effectiveFrom = isRevision() ? QDate(today.year(), today.month(), 1).addMonths(1) : today;

    m_basic = new QLineEdit;
    m_basic->setObjectName(QStringLiteral("basicField"));
    amount_field::install(m_basic);
    connect(m_basic, &QLineEdit::textEdited, this, [this] {
        refresh();
        requestBreakup();
    });
    connect(m_basic, &QLineEdit::returnPressed, this,
            [this] { SalaryComponentRow::focusNextField(m_basic); });

    addStandard(m_earnings,
                {{QStringLiteral("hra"), QStringLiteral("HRA")},
                 {QStringLiteral("dearness_allowance"), QStringLiteral("Dearness Allowance (DA)")},
                 {QStringLiteral("conveyance_allowance"), QStringLiteral("Conveyance Allowance")},
                 {QStringLiteral("medical_allowance"), QStringLiteral("Medical Allowance")},
                 {QStringLiteral("lta"), QStringLiteral("LTA")},
                 {QStringLiteral("special_allowance"), QStringLiteral("Special Allowance")},
                 {QStringLiteral("other_allowance"), QStringLiteral("Other Allowance")}},
                false);
    addStandard(m_deductions,
                {{QStringLiteral("professional_tax"), QStringLiteral("Professional Tax")},
                 {QStringLiteral("income_tax"), QStringLiteral("Income Tax (TDS)")}},
                true);
    if (m_options.current)
        prefillFrom(*m_options.current);
    applyLetterheadRule();

    m_send = workforce_send::makeGuard(this, QStringLiteral("the salary structure"),
                                       QStringLiteral("saved"));
    buildPage();
    m_send->addControl(m_saveButton);
    m_leave = new LeaveGuard(this);
    refresh();
    requestBreakup();
}

bool SalaryStructureFormScreen::isSaving() const
{
    return m_send->isBusy();
}

SalaryStructureFormScreen::~SalaryStructureFormScreen()
{
    m_breakupTimer->stop();
}

// ---- Rows

void SalaryStructureFormScreen::addStandard(QList<SalaryComponentRow *> &rows,
                                            const QList<QPair<QString, QString>> &heads,
                                            bool deduction)
{
    for (const auto &[key, label] : heads)
        rows.append(makeRow(new SalaryComponentRow(key, label, deduction)));
}

SalaryComponentRow *SalaryStructureFormScreen::makeRow(SalaryComponentRow *row)
{
    m_allRows.append(row);
    connect(row, &SalaryComponentRow::valueEdited, this, [this] {
        refresh();
        requestBreakup();
    });
    // A custom head counts once it has a name, so a name can move the totals.
    connect(row, &SalaryComponentRow::nameEdited, this, [this] {
        refresh();
        requestBreakup();
    });
    connect(row, &SalaryComponentRow::modeChanged, this, [this] {
        refresh();
        requestBreakup();
    });
    connect(row, &SalaryComponentRow::removeRequested, this, [this, row] { removeRow(row); });
    return row;
}

SalaryComponentRow *SalaryStructureFormScreen::row(const QString &key) const
{
    for (SalaryComponentRow *r : m_allRows) {
        if (!r->isCustom() && r->key() == key)
            return r;
    }
    return nullptr;
}

SalaryComponentRow *SalaryStructureFormScreen::addCustom(bool deduction)
{
    auto *r = makeRow(new SalaryComponentRow(deduction));
    (deduction ? m_deductions : m_earnings).append(r);
    if (QVBoxLayout *box = deduction ? m_deductionRowsBox : m_earningRowsBox) {
        box->addWidget(r);
        r->show();
    }
    if (m_leave) {
        m_leave->watch(r);
        m_leave->markDirty();
    }
    refresh();
    requestBreakup();
    return r;
}

void SalaryStructureFormScreen::removeRow(SalaryComponentRow *r)
{
    if (!m_earnings.removeOne(r) && !m_deductions.removeOne(r))
        return;
    // The row stays in m_allRows (and alive) until the page closes.
    r->hide();
    if (r->parentWidget() && r->parentWidget()->layout())
        r->parentWidget()->layout()->removeWidget(r);
    if (m_leave)
        m_leave->markDirty();
    refresh();
    requestBreakup();
}

void SalaryStructureFormScreen::prefillFrom(const QJsonObject &current)
{
    m_basic->setText(salary_form::plain(payrollNum(current.value(QStringLiteral("basic")))));
    m_pf = current.value(QStringLiteral("pf_applicable")) != QJsonValue(false);
    m_esi = current.value(QStringLiteral("esi_applicable")) != QJsonValue(false);
    const QJsonObject pct = current.value(QStringLiteral("standard_pct")).toObject();
    for (SalaryComponentRow *r : m_earnings + m_deductions)
        r->seed(current.value(r->key()), pct.value(r->key()));
    seedCustom(current.value(QStringLiteral("extra_earnings")).toArray(), false);
    seedCustom(current.value(QStringLiteral("extra_deductions")).toArray(), true);
}

void SalaryStructureFormScreen::seedCustom(const QJsonArray &items, bool deduction)
{
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        auto *r = makeRow(new SalaryComponentRow(deduction));
        r->nameField()->setText(o.value(QStringLiteral("label")).toString());
        r->seed(o.value(QStringLiteral("amount")), o.value(QStringLiteral("pct")));
        (deduction ? m_deductions : m_earnings).append(r);
    }
}

// ---- Letterhead and schemes

QString SalaryStructureFormScreen::orgDecidedCode() const
{
    switch (payroll_common::orgCoversSchemes(m_options.orgName.value_or(QString()))) {
    case payroll_common::OrgSchemes::Yes:
        return kSfBrevanta;
    case payroll_common::OrgSchemes::No:
        return kSfQuellmar;
    default:
        return {};
    }
}

QString SalaryStructureFormScreen::formatCode() const
{
    if (!m_chosenFormat.isEmpty())
        return m_chosenFormat;
    if (const auto recorded = payroll_common::payslipFormatOf(m_options.recordedFormat))
        return recorded->code;
    return {};
}

bool SalaryStructureFormScreen::isAsking() const
{
    return !payroll_common::payslipFormatOf(m_options.recordedFormat) && orgDecidedCode().isEmpty();
}

bool SalaryStructureFormScreen::schemesLocked() const
{
    return formatCode() == kSfQuellmar;
}

void SalaryStructureFormScreen::applyLetterheadRule()
{
    const auto recorded = payroll_common::payslipFormatOf(m_options.recordedFormat);
    const QString decided = orgDecidedCode();
    if (!decided.isEmpty() && !(recorded && recorded->code == decided))
        m_chosenFormat = decided;
    const QString code = formatCode();
    if (code.isEmpty())
        return;
    // A revision keeps its stored schemes unless its letterhead changes; QUELLMAR never has
    // them.
    const QString before = recorded ? recorded->code : kSfBrevanta;
    if (!isRevision() || code != before || code == kSfQuellmar)
        m_pf = m_esi = (code == kSfBrevanta);
}

void SalaryStructureFormScreen::pickFormat(const QString &code)
{
    const QString before = formatCode();
    m_chosenFormat = code;
    if (m_leave)
        m_leave->markDirty();
    if (code != before || code == kSfQuellmar)
        m_pf = m_esi = (code == kSfBrevanta);
    rebuildTop();
    refresh();
    requestBreakup();
}

void SalaryStructureFormScreen::setPf(bool on)
{
    if (schemesLocked() || on == m_pf)
        return;
    m_pf = on;
    if (m_leave)
        m_leave->markDirty();
    refresh();
    requestBreakup();
}

void SalaryStructureFormScreen::setEsi(bool on)
{
    if (schemesLocked() || on == m_esi)
        return;
    m_esi = on;
    if (m_leave)
        m_leave->markDirty();
    refresh();
    requestBreakup();
}

void SalaryStructureFormScreen::setEffectiveFrom(QDate date)
{
    if (!date.isValid())
        return;
    m_effectiveFrom = date;
    if (m_leave)
        m_leave->markDirty();
    refresh();
}

// ---- Figures

qint64 SalaryStructureFormScreen::basicPaise() const
{
    return salary_form::typedPaiseOr0(m_basic->text());
}

double SalaryStructureFormScreen::basic() const
{
    return money::fromPaise(basicPaise());
}

double SalaryStructureFormScreen::sumOf(const QList<SalaryComponentRow *> &rows) const
{
    const qint64 b = basicPaise();
    qint64 sum = 0;
    for (const SalaryComponentRow *r : rows) {
        if (r->counts())
            sum = money::addPaise(sum, r->amountPaise(b));
    }
    return money::fromPaise(sum);
}

double SalaryStructureFormScreen::computed(const QString &key) const
{
    return m_breakup ? payrollNum(m_breakup->value(key)) : 0;
}

double SalaryStructureFormScreen::headAmount(const QString &key) const
{
    for (const SalaryComponentRow *r : m_earnings) {
        if (!r->isCustom() && r->key() == key)
            return money::fromPaise(r->amountPaise(basicPaise()));
    }
    return 0;
}

double SalaryStructureFormScreen::grossEarnings() const
{
    return basic() + sumOf(m_earnings);
}

double SalaryStructureFormScreen::totalDeductions() const
{
    return sumOf(m_deductions) + computed(QStringLiteral("pf_employee")) +
           computed(QStringLiteral("esi_employee"));
}

double SalaryStructureFormScreen::net() const
{
    return grossEarnings() - totalDeductions();
}

double SalaryStructureFormScreen::monthlyCtc() const
{
    return grossEarnings() + computed(QStringLiteral("employer_contribution"));
}

double SalaryStructureFormScreen::annualCtc() const
{
    return monthlyCtc() * 12;
}

// ---- Breakup

void SalaryStructureFormScreen::requestBreakup()
{
    m_breakupTimer->start();
}

QCoro::Task<> SalaryStructureFormScreen::fetchBreakup()
{
    QPointer<SalaryStructureFormScreen> self(this);
    const int generation = m_breakups.begin();
    try {
        const double b = basic();
        const double hra = headAmount(QStringLiteral("hra"));
        const double gross = grossEarnings();
        const QJsonObject answer = co_await HrmsService::salaryBreakup(b, hra, gross, m_pf, m_esi);
        if (!self || !m_breakups.isCurrent(generation) || !m_live->isLive())
            co_return;
        m_breakup = answer;
        m_breakupNotice->hide();
        m_costNotice->hide();
        refresh();
        emit breakupApplied();
    } catch (const std::exception &e) {
        // The figures on screen stay, told as not current; the next edit or Try again asks again.
        if (!self || !m_breakups.isCurrent(generation) || !m_live->isLive())
            co_return;
        const QString why = AppError::userText(QString::fromUtf8(e.what()));
        m_breakupNotice->setMessage(QStringLiteral("PF and ESI are from the last answer. ") + why);
        m_breakupNotice->show();
        m_costNotice->setMessage(
            QStringLiteral("Employer PF and ESI, the cost to company, gratuity and PF admin "
                           "charges are from the last answer. ") +
            why);
        m_costNotice->show();
    }
}

// ---- Page

QWidget *SalaryStructureFormScreen::panel(const QString &objectName, const QString &title,
                                          const QString &icon, QRgb color, QLabel **total,
                                          const QString &explanation, QWidget *content)
{
    using namespace hr_look;
    auto *card = new QFrame;
    card->setObjectName(objectName);
    card->setStyleSheet(boxSheet(QStringLiteral("QFrame#") + objectName, hr_look::color(white),
                                 hr_look::color(line), 1, cardRadius));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 12);
    column->setSpacing(10);

    auto *band = new QFrame;
    band->setObjectName(objectName + QStringLiteral("Band"));
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-top-left-radius: 15px;"
                                       " border-top-right-radius: 15px; }")
                            .arg(band->objectName(), at(color, 0.08).name(QColor::HexArgb)));
    auto *head = new QHBoxLayout(band);
    head->setContentsMargins(14, 10, 14, 10);
    head->addWidget(iconLabel(icon, 16, hr_look::color(color)));
    head->addWidget(label(title.toUpper(), 11.5, color, theme::weightBold), 1);
    if (total) {
        *total = label({}, 14, color, theme::weightBold);
        (*total)->setObjectName(objectName + QStringLiteral("Total"));
        head->addWidget(*total);
    }
    column->addWidget(band);

    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(14, 0, 14, 0);
    inner->setSpacing(10);
    if (!explanation.isEmpty()) {
        auto *words = label(explanation, 12, slate);
        words->setWordWrap(true);
        inner->addWidget(words);
    }
    if (content)
        inner->addWidget(content);
    column->addLayout(inner);
    return card;
}

void SalaryStructureFormScreen::buildPage()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("formContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setSpacing(14);
    m_topHost = new QVBoxLayout;
    column->addLayout(m_topHost);

    auto *salary = new QHBoxLayout;
    salary->setSpacing(14);
    auto *leftHost = new QWidget;
    m_leftColumn = new QVBoxLayout(leftHost);
    m_leftColumn->setContentsMargins(0, 0, 0, 0);
    m_leftColumn->setSpacing(14);
    m_rightHost = new QWidget;
    m_rightColumn = new QVBoxLayout(m_rightHost);
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    m_rightColumn->setSpacing(14);
    salary->addWidget(leftHost, 1, Qt::AlignTop);
    salary->addWidget(m_rightHost, 1, Qt::AlignTop);
    column->addLayout(salary);
    column->addStretch(1);

    m_earningsPanel = earningsPanel();
    m_deductionsPanel = deductionsPanel();
    m_employerPanel = employerPanel();
    m_effectivePanel = effectivePanel();
    m_tip = sfNote(QStringLiteral("The ₹ / % toggle enters a head as a flat amount or as a "
                                  "percentage of Basic, so a raise to Basic carries the percentage "
                                  "heads with it. PF and ESI are always worked out from the pay."),
                   WfTone::Info, QStringLiteral("tipNote"), QStringLiteral("lightbulb"));

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("formScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A click on a button that takes no focus (Try again, Add earning) leaves it in the field.
    m_scroll->setFocusPolicy(Qt::TabFocus);
    m_scroll->setWidget(m_content);

    WorkforceScaffold::Options page;
    page.title =
        isRevision() ? QStringLiteral("Revise Salary") : QStringLiteral("New Salary Structure");
    page.subtitle = m_options.employeeLabel.trimmed();
    page.body = m_scroll;
    page.bottomBar = summaryBar();
    m_scaffold = new WorkforceScaffold(page);
    root->addWidget(m_scaffold);

    rebuildTop();
    arrange();
    // The layout follows the widths the scroll area and the bar really get.
    m_scroll->viewport()->installEventFilter(this);
    m_bar->installEventFilter(this);
}

QVBoxLayout *SalaryStructureFormScreen::addRows(QVBoxLayout *column, bool deduction)
{
    using namespace hr_look;
    auto *box = new QVBoxLayout;
    box->setSpacing(10);
    for (SalaryComponentRow *r : deduction ? m_deductions : m_earnings)
        box->addWidget(r);
    column->addLayout(box);

    const QColor tone = color(deduction ? danger : brandBlue);
    auto *add =
        textButton(deduction ? QStringLiteral("Add deduction") : QStringLiteral("Add earning"),
                   deduction ? QStringLiteral("addDeduction") : QStringLiteral("addEarning"), tone);
    add->setIcon(icons::icon(QStringLiteral("add"), tone, 18));
    add->setFocusPolicy(Qt::NoFocus);
    connect(add, &QPushButton::clicked, this, [this, deduction] { addCustom(deduction); });
    column->addWidget(add, 0, Qt::AlignLeft);
    return box;
}

QWidget *SalaryStructureFormScreen::earningsPanel()
{
    using namespace hr_look;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *basicBlock = new QVBoxLayout;
    basicBlock->setSpacing(3);
    basicBlock->addWidget(label(QStringLiteral("Basic *"), 11.5, brandBlue, theme::weightBold));
    auto *basicLine = new QHBoxLayout;
    basicLine->addWidget(label(QStringLiteral("₹ "), 14, brandBlue, theme::weightBold));
    m_basic->setFont(hr_look::font(15, theme::weightBold));
    m_basic->setStyleSheet(fieldSheet(QStringLiteral("QLineEdit")) +
                           QStringLiteral("QLineEdit { background: %1; }")
                               .arg(at(brandBlue, 0.06).name(QColor::HexArgb)));
    basicLine->addWidget(m_basic, 1);
    basicBlock->addLayout(basicLine);
    column->addLayout(basicBlock);

    m_earningRowsBox = addRows(column, false);

    return panel(QStringLiteral("earningsPanel"), QStringLiteral("Earnings"),
                 QStringLiteral("trending_up"), success, &m_earningsTotal, {}, content);
}

QWidget *SalaryStructureFormScreen::deductionsPanel()
{
    using namespace hr_look;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    const auto tile = [&](const QString &name, const QString &title, QLabel *&note,
                          QLabel *&amount) {
        auto *box = new QFrame;
        box->setObjectName(name);
        box->setStyleSheet(
            boxSheet(QStringLiteral("QFrame#") + name, color(page), color(line), 1, 12));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 9, 12, 9);
        row->addWidget(iconLabel(QStringLiteral("lock"), 16, color(muted)));
        auto *words = new QVBoxLayout;
        words->setSpacing(1);
        words->addWidget(label(title, 13, ink, theme::weightSemiBold));
        note = label({}, 11.5, slate);
        note->setObjectName(name + QStringLiteral("Note"));
        note->setWordWrap(true);
        words->addWidget(note);
        row->addLayout(words, 1);
        amount = label({}, 13.5, ink, theme::weightBold);
        amount->setObjectName(name + QStringLiteral("Amount"));
        row->addWidget(amount);
        column->addWidget(box);
    };
    m_breakupNotice = breakupNotice(QStringLiteral("breakupNotCurrent"));
    column->addWidget(m_breakupNotice);
    tile(QStringLiteral("pfTile"), QStringLiteral("Provident Fund (PF)"), m_pfNote, m_pfAmount);
    tile(QStringLiteral("esiTile"), QStringLiteral("ESI"), m_esiNote, m_esiAmount);

    m_deductionRowsBox = addRows(column, true);

    return panel(QStringLiteral("deductionsPanel"), QStringLiteral("Deductions"),
                 QStringLiteral("trending_down"), danger, &m_deductionsTotal, {}, content);
}

NotCurrentNotice *SalaryStructureFormScreen::breakupNotice(const QString &objectName)
{
    auto *notice = new NotCurrentNotice;
    notice->setObjectName(objectName);
    // Asked again where the user is: the typed values and the focus stay.
    notice->retryButton()->setFocusPolicy(Qt::NoFocus);
    connect(notice, &NotCurrentNotice::retryRequested, this, [this] { fetchBreakup(); });
    notice->hide();
    return notice;
}

QWidget *SalaryStructureFormScreen::employerPanel()
{
    using namespace hr_look;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_costNotice = breakupNotice(QStringLiteral("costNotCurrent"));
    column->addWidget(m_costNotice);
    const auto line = [&](const QString &key, const QString &text, bool strong) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(text, strong ? 13.5 : 12.5, strong ? ink : slateDark,
                             strong ? theme::weightBold : theme::weightRegular),
                       1);
        auto *amount = label({}, strong ? 15 : 12.5, strong ? brandBlue : ink,
                             strong ? theme::weightBold : theme::weightSemiBold);
        amount->setObjectName(QStringLiteral("cost_") + key);
        row->addWidget(amount);
        column->addLayout(row);
        m_costLines.append({key, amount});
    };
    line(QStringLiteral("gross"), QStringLiteral("Gross salary"), false);
    line(QStringLiteral("pf_employer"), QStringLiteral("Employer PF"), false);
    line(QStringLiteral("esi_employer"), QStringLiteral("Employer ESI"), false);
    column->addWidget(sfDivider());
    line(QStringLiteral("ctc_month"), QStringLiteral("CTC / month"), true);
    line(QStringLiteral("ctc_year"), QStringLiteral("CTC / year"), true);
    column->addSpacing(6);
    column->addWidget(label(QStringLiteral("BEYOND CTC"), 10.5, muted, theme::weightBold));
    line(QStringLiteral("gratuity"), QStringLiteral("Gratuity accrual (4.81% of Basic)"), false);
    line(QStringLiteral("admin_charges"), QStringLiteral("PF admn charges"), false);
    return panel(QStringLiteral("employerPanel"), QStringLiteral("Cost to company"),
                 QStringLiteral("business_center"), brandBlue, &m_employerTotal, {}, content);
}

QWidget *SalaryStructureFormScreen::effectivePanel()
{
    using namespace hr_look;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *tile = new SfTapFrame([this] { pickEffectiveDate(); });
    tile->setObjectName(QStringLiteral("effectiveTile"));
    tile->setStyleSheet(
        boxSheet(QStringLiteral("QFrame#effectiveTile"), color(page), color(line), 1, 12));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(iconLabel(QStringLiteral("event"), 18, color(brandBlue)));
    row->addWidget(label(QStringLiteral("Effective from"), 12.5, slate), 1);
    m_effectiveText = label({}, 13.5, ink, theme::weightBold);
    m_effectiveText->setObjectName(QStringLiteral("effectiveText"));
    row->addWidget(m_effectiveText);
    row->addWidget(iconLabel(QStringLiteral("calendar_month"), 18, color(slate)));
    column->addWidget(tile);
    m_monthNoteHost = new QVBoxLayout;
    column->addLayout(m_monthNoteHost);
    return panel(QStringLiteral("effectivePanel"), QStringLiteral("Takes effect"),
                 QStringLiteral("calendar_today"), brandBlue, nullptr, {}, content);
}

QWidget *SalaryStructureFormScreen::summaryBar()
{
    using namespace hr_look;
    m_bar = new QFrame;
    m_bar->setObjectName(QStringLiteral("summaryBar"));
    m_bar->setStyleSheet(QStringLiteral("QFrame#summaryBar { background: white; border-top: 1px "
                                        "solid %1; }")
                             .arg(color(line).name()));
    auto *inner = new QWidget;
    m_barLayout = new QBoxLayout(QBoxLayout::LeftToRight, inner);
    m_barLayout->setContentsMargins(16, 10, 16, 10);
    m_barLayout->setSpacing(14);

    auto *figures = new QWidget;
    auto *figureColumn = new QVBoxLayout(figures);
    figureColumn->setContentsMargins(0, 0, 0, 0);
    figureColumn->setSpacing(2);
    auto *netRow = new QHBoxLayout;
    m_netLabel = label({}, 22, brandBlue, theme::weightBold);
    m_netLabel->setObjectName(QStringLiteral("netLabel"));
    netRow->addWidget(m_netLabel);
    netRow->addWidget(label(QStringLiteral("NET / MONTH"), 10.5, muted, theme::weightBold), 0,
                      Qt::AlignBottom);
    netRow->addStretch(1);
    figureColumn->addLayout(netRow);
    m_summaryLine = new ElidedLabel;
    m_summaryLine->setObjectName(QStringLiteral("summaryLine"));
    m_summaryLine->setFont(hr_look::font(12));
    m_summaryLine->setStyleSheet(QStringLiteral("color: %1;").arg(color(slate).name()));
    figureColumn->addWidget(m_summaryLine);
    m_barLayout->addWidget(figures, 1);

    m_basicWarning = sfNote(QStringLiteral("Enter the Basic — every percentage head is worked out "
                                           "from it."),
                            WfTone::Warn, QStringLiteral("basicWarning"));
    m_barLayout->addWidget(m_basicWarning, 1);

    m_saveButton = new QPushButton;
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    workforce_ui::wfPrimaryButton(m_saveButton);
    auto *spinLayout = new QHBoxLayout(m_saveButton);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new Spinner(18, 2, color(white));
    spinner->setObjectName(QStringLiteral("saveSpinner"));
    spinLayout->addWidget(spinner, 0, Qt::AlignCenter);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    m_barLayout->addWidget(m_saveButton);

    auto *outer = new QVBoxLayout(m_bar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new WfContent(inner, true));
    return m_bar;
}

// ---- Letterhead panels

QWidget *SalaryStructureFormScreen::formatChoice(const QString &code, bool selected,
                                                 std::function<void()> action)
{
    using namespace hr_look;
    const auto option = payroll_common::payslipFormatOf(code);
    auto *tile = new SfTapFrame(action);
    tile->setObjectName(QStringLiteral("formatChoice_") + code);
    tile->setProperty("selected", selected);
    tile->setStyleSheet(boxSheet(QStringLiteral("QFrame#") + tile->objectName(),
                                 selected ? at(brandBlue, 0.06) : color(white),
                                 selected ? color(brandBlue) : color(line), selected ? 1.6 : 1,
                                 12));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(iconLabel(selected ? QStringLiteral("radio_button_checked")
                                      : QStringLiteral("radio_button_unchecked"),
                             20, color(selected ? brandBlue : muted)));
    auto *words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(label(option ? option->name : code, 13.5, ink, theme::weightBold));
    auto *description = label(option ? option->description : QString(), 11.5, slate);
    description->setWordWrap(true);
    words->addWidget(description);
    row->addLayout(words, 1);
    auto *preview =
        textButton(QStringLiteral("Preview"), QStringLiteral("preview_") + code, color(brandBlue));
    preview->setIcon(icons::icon(QStringLiteral("visibility"), color(brandBlue), 16));
    preview->setFocusPolicy(Qt::NoFocus);
    connect(preview, &QPushButton::clicked, this,
            [this, code, action] { previewFormat(code, action); });
    row->addWidget(preview);
    return tile;
}

QWidget *SalaryStructureFormScreen::letterheadPanel()
{
    using namespace hr_look;
    const bool decides = !orgDecidedCode().isEmpty();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    const auto recorded = payroll_common::payslipFormatOf(m_options.recordedFormat);
    const payroll_common::PayslipFormatOption &shown =
        payroll_common::payslipFormatOrDefault(formatCode());

    SfTapFrame *tile = nullptr;
    if (decides)
        tile = new SfTapFrame({});
    else
        tile = new SfTapFrame([this] { changeFormat(); });
    tile->setObjectName(QStringLiteral("formatTile"));
    tile->setStyleSheet(
        boxSheet(QStringLiteral("QFrame#formatTile"), color(page), color(line), 1, 12));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(iconLabel(QStringLiteral("description"), 18, color(brandBlue)));
    row->addWidget(label(QStringLiteral("Payslip format"), 12.5, slate));
    auto *name = new ElidedLabel(shown.name);
    name->setObjectName(QStringLiteral("formatName"));
    name->setFont(hr_look::font(13.5, theme::weightBold));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(color(ink).name()));
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name, 1);
    auto *mark =
        iconLabel(decides ? QStringLiteral("lock") : QStringLiteral("edit"), 16, color(slate));
    mark->setObjectName(decides ? QStringLiteral("formatLocked") : QStringLiteral("formatEdit"));
    row->addWidget(mark);
    column->addWidget(tile);

    if (decides) {
        column->addWidget(sfNote(QStringLiteral("Set by their organisation, ") +
                                     m_options.orgName.value_or(QString()).trimmed() +
                                     QStringLiteral("."),
                                 WfTone::Info, QStringLiteral("orgNote")));
    }
    const bool changed = !m_chosenFormat.isEmpty() && recorded && recorded->code != m_chosenFormat;
    if (changed) {
        column->addWidget(sfNote(QStringLiteral("Saving moves them off the ") + recorded->name +
                                     QStringLiteral(" letterhead. Payslips already generated keep "
                                                    "the one they went out on."),
                                 WfTone::Warn, QStringLiteral("formatChangeNote")));
    }
    return panel(QStringLiteral("letterheadPanel"), QStringLiteral("Paid by"),
                 QStringLiteral("apartment"), brandBlue, nullptr, {}, content);
}

QWidget *SalaryStructureFormScreen::formatPanel()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const auto &option : payroll_common::payslipFormats()) {
        const QString code = option.code;
        column->addWidget(formatChoice(code, code == m_chosenFormat, [this, code] {
            // The tile that was tapped is rebuilt: pick once its click has finished.
            QTimer::singleShot(0, this, [this, code] { pickFormat(code); });
        }));
    }
    return panel(QStringLiteral("formatPanel"), QStringLiteral("Payslip format"),
                 QStringLiteral("description"), hr_look::brandBlue, nullptr,
                 QStringLiteral("The letterhead this employee's payslips are printed on. Asked "
                                "once — every payroll run from here on uses it, so you will not be "
                                "asked about them again."),
                 content);
}

QWidget *SalaryStructureFormScreen::schemesPanel()
{
    using namespace hr_look;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (formatCode() == kSfQuellmar) {
        column->addWidget(sfNote(QStringLiteral("No PF or ESI is deducted on the ") +
                                     payroll_common::payslipFormatOrDefault(kSfQuellmar).name +
                                     QStringLiteral(" payslip format."),
                                 WfTone::Warn, QStringLiteral("schemesNote")));
    }
    const auto schemeSwitch = [&](const QString &name, const QString &title, QCheckBox *&box,
                                  QLabel *&subtitle, std::function<void(bool)> onToggle) {
        auto *row = new QHBoxLayout;
        auto *words = new QVBoxLayout;
        words->setSpacing(1);
        words->addWidget(label(title, 13, ink, theme::weightSemiBold));
        subtitle = label({}, 11.5, slate);
        subtitle->setObjectName(name + QStringLiteral("Subtitle"));
        subtitle->setWordWrap(true);
        words->addWidget(subtitle);
        row->addLayout(words, 1);
        box = new QCheckBox;
        box->setObjectName(name);
        box->setFocusPolicy(Qt::NoFocus);
        connect(box, &QCheckBox::toggled, this, std::move(onToggle));
        row->addWidget(box);
        column->addLayout(row);
    };
    schemeSwitch(QStringLiteral("pfSwitch"), QStringLiteral("In the PF scheme"), m_pfSwitch,
                 m_pfSubtitle, [this](bool on) { setPf(on); });
    column->addWidget(sfDivider());
    schemeSwitch(QStringLiteral("esiSwitch"), QStringLiteral("In the ESI scheme"), m_esiSwitch,
                 m_esiSubtitle, [this](bool on) { setEsi(on); });
    return panel(QStringLiteral("schemesPanel"), QStringLiteral("PF & ESI"),
                 QStringLiteral("account_balance"), brandBlue, nullptr, {}, content);
}

QWidget *SalaryStructureFormScreen::revisionNote()
{
    using namespace hr_look;
    const QJsonObject &current = *m_options.current;
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("revisionNote"));
    box->setStyleSheet(boxSheet(QStringLiteral("QFrame#revisionNote"), at(brandBlue, 0.05),
                                at(brandBlue, 0.18), 1, 12));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->addWidget(iconLabel(QStringLiteral("history"), 18, color(brandBlue)), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    const QString since =
        salary_form::storedDateText(current.value(QStringLiteral("effective_from")).toString());
    auto *first = label(QStringLiteral("On ") +
                            payrollInr(payrollNum(current.value(QStringLiteral("net_pay")))) +
                            QStringLiteral(" / month since ") + since + QStringLiteral("."),
                        13, ink, theme::weightSemiBold);
    first->setObjectName(QStringLiteral("revisionSince"));
    first->setWordWrap(true);
    column->addWidget(first);
    auto *second = label(QStringLiteral("Change what the raise moves and save — that adds a new "
                                        "version from the effective date below. The current "
                                        "structure stays on record and payslips already generated "
                                        "keep their figures."),
                         12, slate);
    second->setWordWrap(true);
    column->addWidget(second);
    m_revisionWarnHost = new QVBoxLayout;
    column->addLayout(m_revisionWarnHost);
    row->addLayout(column, 1);
    return box;
}

void SalaryStructureFormScreen::rebuildTop()
{
    if (m_top) {
        m_topHost->removeWidget(m_top);
        sfDiscard(m_top);
    }
    m_pfSwitch = m_esiSwitch = nullptr;
    m_revisionWarnHost = nullptr;

    const bool asking = isAsking();
    const bool sideBySide = m_wide.value_or(false) && !asking;
    m_wideTop = m_wide.value_or(false);
    m_top = new QWidget;
    auto *column = new QVBoxLayout(m_top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *panels = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    panels->setSpacing(14);
    panels->addWidget(asking ? formatPanel() : letterheadPanel(), 1, Qt::AlignTop);
    panels->addWidget(schemesPanel(), 1, Qt::AlignTop);
    column->addLayout(panels);
    if (isRevision())
        column->addWidget(revisionNote());
    m_topHost->addWidget(m_top);
    m_top->show();
}

void SalaryStructureFormScreen::arrange()
{
    const int available = m_scroll->viewport()->width();
    const int margin = available > 1472 ? (available - 1440) / 2 : 14;
    m_content->layout()->setContentsMargins(margin, 14, margin, 14);
    const bool wide = available - 2 * margin >= kSfWideContent;
    if (m_wide == wide)
        return;
    m_wide = wide;
    const QList<QWidget *> panels{m_earningsPanel, m_tip, m_deductionsPanel, m_employerPanel,
                                  m_effectivePanel};
    for (QWidget *w : panels) {
        m_leftColumn->removeWidget(w);
        m_rightColumn->removeWidget(w);
    }
    if (wide) {
        m_leftColumn->addWidget(m_earningsPanel);
        m_leftColumn->addWidget(m_tip);
        m_rightColumn->addWidget(m_deductionsPanel);
        m_rightColumn->addWidget(m_employerPanel);
        m_rightColumn->addWidget(m_effectivePanel);
    } else {
        for (QWidget *w :
             {m_earningsPanel, m_deductionsPanel, m_employerPanel, m_effectivePanel, m_tip})
            m_leftColumn->addWidget(w);
    }
    m_rightHost->setVisible(wide);
    if (m_wideTop != wide) {
        rebuildTop();
        refresh();
    }
}

bool SalaryStructureFormScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_scroll->viewport()) {
            arrange();
        } else if (watched == m_bar) {
            const bool row = m_bar->width() >= kSfRowBarWidth;
            m_barLayout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SalaryStructureFormScreen::refresh()
{
    const double b = basic();
    const double gross = grossEarnings();
    const double deductions = totalDeductions();

    for (SalaryComponentRow *r : m_allRows)
        r->setEquals(QStringLiteral("= ") +
                     payrollInr(money::fromPaise(r->amountPaise(basicPaise()))));

    m_earningsTotal->setText(payrollInr(gross));
    m_deductionsTotal->setText(sfSignedDeductions(deductions));
    m_employerTotal->setText(payrollInr(monthlyCtc()));

    const auto inr = [this](const char *key) { return payrollInr(computed(QLatin1String(key))); };
    m_pfAmount->setText(inr("pf_employee"));
    m_pfNote->setText(m_pf ? QStringLiteral("12% of Basic, capped at ") + payrollInr(kSfPfCap)
                           : QStringLiteral("Not in the PF scheme"));
    m_esiAmount->setText(inr("esi_employee"));
    QString esi;
    if (!m_esi)
        esi = QStringLiteral("Not in the ESI scheme");
    else if (!m_breakup)
        esi = QStringLiteral("3.25% employer / 0.75% employee");
    else if (m_breakup->value(QStringLiteral("esi_applies")) == QJsonValue(false))
        esi = QStringLiteral("Nil - ESI wage ") + inr("esi_wage") +
              QStringLiteral(" is over the ") + payrollInr(kSfEsiLimit) + QStringLiteral(" limit");
    else
        esi = QStringLiteral("0.75% of ") + inr("esi_wage") + QStringLiteral(" (Basic)");
    m_esiNote->setText(esi);

    for (const auto &[key, amount] : std::as_const(m_costLines)) {
        double value = 0;
        if (key == QLatin1String("gross"))
            value = gross;
        else if (key == QLatin1String("ctc_month"))
            value = monthlyCtc();
        else if (key == QLatin1String("ctc_year"))
            value = annualCtc();
        else
            value = computed(key);
        amount->setText(payrollInr(value));
    }

    // Letterhead schemes.
    if (m_pfSwitch) {
        const QSignalBlocker pfBlock(m_pfSwitch);
        const QSignalBlocker esiBlock(m_esiSwitch);
        m_pfSwitch->setChecked(m_pf);
        m_esiSwitch->setChecked(m_esi);
        m_pfSwitch->setEnabled(!schemesLocked());
        m_esiSwitch->setEnabled(!schemesLocked());
        m_pfSubtitle->setText(m_pf ? QStringLiteral("PF is deducted and the employer contributes")
                                   : QStringLiteral("No PF on either side — for someone never "
                                                    "enrolled"));
        m_esiSubtitle->setText(m_esi ? QStringLiteral("ESI is deducted while the wage is under the "
                                                      "limit")
                                     : QStringLiteral("No ESI on either side — nothing reaches the "
                                                      "payslip"));
    }

    // Effective date and payroll month.
    m_effectiveText->setText(salary_form::dayMonthYear(m_effectiveFrom));
    const QDate month = salary_form::firstPayrollMonth(m_effectiveFrom);
    const bool late = m_effectiveFrom.day() > 28;
    const QString monthNote =
        late ? QStringLiteral("Starts at the ") + salary_form::monthYear(month) +
                   QStringLiteral(" payroll. A date after the 28th takes effect the following "
                                  "month — payroll prices a whole month off one structure, so it "
                                  "will not reprice ") +
                   salary_form::monthYear(m_effectiveFrom) +
                   QStringLiteral(" for its last few days.")
             : QStringLiteral("Starts at the ") + salary_form::monthYear(month) +
                   QStringLiteral(" payroll, and every month after it until a newer structure "
                                  "replaces it.");
    if (m_monthNoteHost->property("text").toString() != monthNote) {
        m_monthNoteHost->setProperty("text", monthNote);
        sfReplace(m_monthNoteHost, sfNote(monthNote, late ? WfTone::Warn : WfTone::Ok,
                                          QStringLiteral("payrollMonthNote")));
    }
    if (m_revisionWarnHost) {
        const QString stored =
            m_options.current->value(QStringLiteral("effective_from")).toString();
        const bool before = salary_form::isBefore(m_effectiveFrom, stored);
        const bool shown = m_revisionWarnHost->count() > 0;
        if (before != shown) {
            sfReplace(m_revisionWarnHost,
                      before ? sfNote(QStringLiteral("The effective date is before ") +
                                          salary_form::storedDateText(stored) +
                                          QStringLiteral(", so this will not change what the "
                                                         "employee is paid now."),
                                      WfTone::Warn, QStringLiteral("revisionWarning"))
                             : nullptr);
        }
    }

    // Summary bar.
    m_netLabel->setText(payrollInr(net()));
    const QString summary = QStringLiteral("Gross ") + payrollInr(gross) +
                            QStringLiteral("  ·  Deductions ") + sfSignedDeductions(deductions) +
                            QStringLiteral("  ·  CTC / yr ") + payrollInr(annualCtc());
    m_summaryLine->setFullText(summary);
    m_summaryLine->setToolTip(summary);
    m_basicWarning->setVisible(b <= 0);
    m_saveButton->setEnabled(!isSaving());
    m_saveButton->setText(isSaving()     ? QString()
                          : isRevision() ? QStringLiteral("Save Revision")
                                         : QStringLiteral("Save Salary Structure"));
    if (auto *spinner = m_saveButton->findChild<Spinner *>(QStringLiteral("saveSpinner")))
        spinner->setVisible(isSaving());
}

// ---- Pickers

QCoro::Task<> SalaryStructureFormScreen::changeFormat()
{
    using namespace hr_look;
    QPointer<SalaryStructureFormScreen> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("formatSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(QStringLiteral("description"), 16, color(brandBlue)));
    head->addWidget(label(QStringLiteral("PAYSLIP FORMAT"), 11.5, brandBlue, theme::weightBold), 1);
    column->addLayout(head);
    auto *words = label(QStringLiteral("The letterhead this employee's payslips are printed on. A "
                                       "change takes effect when you save this structure, and "
                                       "every payroll run after that uses the new one."),
                        12.5, slate);
    words->setWordWrap(true);
    column->addWidget(words);
    const QString shown = formatCode().isEmpty() ? kSfBrevanta : formatCode();
    // The choices outlive this call when a preview is still open.
    const auto sheet = std::make_shared<QPointer<SheetHost>>();
    for (const auto &option : payroll_common::payslipFormats()) {
        const QString code = option.code;
        column->addWidget(formatChoice(code, code == shown, [sheet, code] {
            if (*sheet)
                (*sheet)->done(code);
        }));
    }
    *sheet = SheetHost::open(this, content);
    const QVariant picked = co_await (*sheet)->result();
    if (!self || !m_live->isLive() || !picked.isValid())
        co_return;
    pickFormat(picked.toString());
}

QCoro::Task<> SalaryStructureFormScreen::previewFormat(QString code, std::function<void()> action)
{
    QPointer<SalaryStructureFormScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QDate today = date_utils::todayIst();
    const QVariantMap args{{QLatin1String(payroll_routes::argFormat), code},
                           {QLatin1String(payroll_routes::argMonth), today.month()},
                           {QLatin1String(payroll_routes::argYear), today.year()}};
    const QString route = payroll_routes::letterheadPreview();
    const QVariant confirmed = co_await nav->push(route, args);
    if (self && confirmed.toBool() && action)
        action();
}

QCoro::Task<> SalaryStructureFormScreen::pickEffectiveDate()
{
    QPointer<SalaryStructureFormScreen> self(this);
    // The one date picker, 1 January 2020 to 1 January 2100.
    auto picking = date_pick::pickDate(this, m_effectiveFrom, QDate(2020, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && m_live->isLive() && picked)
        setEffectiveFrom(*picked);
}

// ---- Save

void SalaryStructureFormScreen::msg(const QString &text)
{
    workforce_ui::wfSnack(this, text, true);
}

namespace {

QCoro::Task<send::Outcome> sfSend(HrmsService::SalaryStructureInput input)
{
    const QJsonObject answer = co_await HrmsService::createSalaryStructure(input);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: whether the employee now has a version from that date with that Basic.
QCoro::Task<send::CheckResult> sfFindSaved(qint64 employeeId, QString effectiveFrom,
                                           qint64 basicPaise)
{
    const workforce_send::Match match = [effectiveFrom, basicPaise](const QJsonObject &o) {
        return o.value(QStringLiteral("effective_from")).toString().left(10) == effectiveFrom &&
               money::paiseFromJson(o.value(QStringLiteral("basic"))) == basicPaise;
    };
    const QJsonArray answer = co_await HrmsService::fetchSalaryStructures(employeeId);
    const send::CheckResult verdict = workforce_send::findIn(answer, match);
    co_return verdict;
}

} // namespace

QCoro::Task<> SalaryStructureFormScreen::save()
{
    if (m_send->isBusy())
        co_return;
    QPointer<SalaryStructureFormScreen> self(this);
    const std::optional<qint64> typedBasic = salary_form::typedPaise(m_basic->text());
    if (!typedBasic || *typedBasic <= 0) {
        msg(QStringLiteral("Enter a valid Basic amount"));
        co_return;
    }
    if (isAsking() && m_chosenFormat.isEmpty()) {
        msg(QStringLiteral("Choose the payslip format for this employee"));
        co_return;
    }
    for (const SalaryComponentRow *r : m_earnings + m_deductions) {
        if (!r->valueField()->text().trimmed().isEmpty() &&
            !salary_form::typedPaise(r->valueField()->text())) {
            msg(QStringLiteral("Enter amounts with at most two decimals"));
            co_return;
        }
    }
    const qint64 b = *typedBasic;

    HrmsService::SalaryStructureInput input;
    input.employeeId = m_options.employeeId;
    input.basic = money::jsonFromPaise(b);
    const QHash<QString, QJsonValue *> heads{
        {QStringLiteral("hra"), &input.hra},
        {QStringLiteral("dearness_allowance"), &input.dearnessAllowance},
        {QStringLiteral("conveyance_allowance"), &input.conveyanceAllowance},
        {QStringLiteral("medical_allowance"), &input.medicalAllowance},
        {QStringLiteral("lta"), &input.lta},
        {QStringLiteral("special_allowance"), &input.specialAllowance},
        {QStringLiteral("other_allowance"), &input.otherAllowance},
        {QStringLiteral("professional_tax"), &input.professionalTax},
        {QStringLiteral("income_tax"), &input.incomeTax}};
    for (const SalaryComponentRow *r : m_earnings + m_deductions) {
        if (r->isCustom())
            continue;
        if (QJsonValue *slot = heads.value(r->key()))
            *slot = r->savedAmount(b);
        if (r->isPercent() && r->rawPaise() > 0)
            input.standardPct.insert(r->key(), r->savedPercent());
    }

    const auto extras = [b](const QList<SalaryComponentRow *> &rows) {
        QJsonArray list;
        for (const SalaryComponentRow *r : rows) {
            if (!r->isCustom() || r->name().isEmpty())
                continue;
            QJsonObject o{{QStringLiteral("label"), r->name()},
                          {QStringLiteral("amount"), r->savedAmount(b)}};
            if (r->isPercent() && r->rawPaise() > 0)
                o.insert(QStringLiteral("pct"), r->savedPercent());
            list.append(o);
        }
        return list;
    };
    input.extraEarnings = extras(m_earnings);
    input.extraDeductions = extras(m_deductions);
    input.effectiveFrom = m_effectiveFrom.toString(QStringLiteral("yyyy-MM-dd"));
    input.pfApplicable = m_pf;
    input.esiApplicable = m_esi;
    input.payslipFormat = m_chosenFormat;

    const QByteArray fingerprint = send::fingerprint(HrmsService::salaryStructureBody(input));
    const send::SendStep step = [input](QString) { return workforce_send::caught(sfSend(input)); };
    const qint64 employee = input.employeeId;
    const QString from = input.effectiveFrom;
    const send::CheckStep check = [employee, from, b]() { return workforce_send::caught(sfFindSaved(employee, from, b)); };
    QCoro::Task<send::Outcome> running = m_send->run(fingerprint, step, check);
    refresh();
    const send::Outcome outcome = co_await std::move(running);
    if (!self || !m_live->isLive() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        m_leave->markClean();
        emit saveFinished(true);
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
        co_return;
    }
    refresh();
    emit saveFinished(false);
}
