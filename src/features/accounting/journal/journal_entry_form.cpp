/*
 * Builds the form that raises a journal entry against one deal balance, and shows it as a dialog
 * in a wide window or as a sheet in a narrow one. Edits to the amount, the reason and a required
 * narration lead to a server preview of the voucher; typing waits for a pause first, while a click
 * asks at once. Preview and submission take their request from the same body(). The fields' state
 * is turned into visible state in refresh(), which has to run after each change. Raising stays
 * blocked until the newest preview has come back good, and the send goes through a guard that can
 * look up the entry after a time-out.
 */
#include "features/accounting/journal/journal_entry_form.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/accounting/journal/journal_entry_dialogs.h"
#include "features/accounting/journal/journal_look.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"

#include <QCalendarWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QDialog>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace journal_look;

namespace {

// Straight-line mix of each channel, alpha included: t = 0 gives a, t = 1 gives b. An alpha going
// from 0.2 to 1.0 stands at 0.4 when t is 0.25. Callers keep t within 0 to 1, which the InOutCubic
// curve does not overshoot.
QColor blend(QColor a, QColor b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// A reason chip paints its own box so that a change of choice moves between the two looks
// (fill, border, icon and label colours) over reasonChipMs instead of at once. The property
// "lookProgress" holds where it stands: 0 not chosen, 1 chosen.
class ReasonChip : public QPushButton
{
public:
    explicit ReasonChip(QWidget *parent) : QPushButton(parent), m_anim(new QVariantAnimation(this))
    {
        m_anim->setDuration(reasonChipMs);
        m_anim->setEasingCurve(QEasingCurve::InOutCubic);
        connect(m_anim, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { apply(v.toReal()); });
        // Only the property is set here, because the icon and label that apply() recolours are
        // added later by buildReasons(). The first setOn() brings them into line.
        setProperty("lookProgress", 0.0);
    }

    // Safe to call repeatedly with the same value, which refresh() does on each keystroke: a chip
    // already at or moving to its target does not start over.
    void setOn(bool on)
    {
        const qreal target = on ? 1.0 : 0.0;
        // A click on a checkable button flips its checked state by itself, so clicking the chosen
        // chip would uncheck it. Setting the state first, before any early return, puts it back.
        setChecked(on);
        // Already on the way to this look. Restarting would give the animation its full duration
        // again on each refresh() and hold it back while the user types.
        if (m_anim->state() == QAbstractAnimation::Running &&
            m_anim->endValue().toReal() == target)
            return;
        m_anim->stop();
        // qFuzzyCompare is of no use when one side is 0, so both sides are moved up by 1: progress
        // 0 against target 0 compares 1 with 1. The look is still applied, since a new chip starts
        // at 0 without its icon and label having been coloured.
        if (qFuzzyCompare(m_progress + 1.0, target + 1.0)) {
            apply(target);
            return;
        }
        if (!isVisible()) { // nothing to watch yet: take the look at once
            apply(target);
            return;
        }
        // Starts from where the look stands now, so a change of mind halfway turns round without a
        // jump: a chip stopped at 0.4 runs from 0.4 back to 0.
        m_anim->setStartValue(m_progress);
        m_anim->setEndValue(target);
        m_anim->start();
    }

protected:
    // Draws everything itself and does not call the base class, so no style sheet box or native
    // frame appears under it. The labels are child widgets and paint on top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal t = m_progress;
        const qreal borderWidth = 1.0 + 0.6 * t;
        // A pen is centred on its path, so the box is drawn in by half the border to keep the
        // stroke inside the widget. At t = 0.5 the border is 1.3 wide and the inset 0.65; without
        // it the outer half would be clipped.
        const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2,
                                                   -borderWidth / 2, -borderWidth / 2);
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        p.fillPath(path, blend(color(white), tint(brand, 0.08), t));
        p.setPen(QPen(blend(color(palette::slate300), color(brand), t), borderWidth));
        p.drawPath(path);
        // With the base painting skipped, this dotted inner line is the only sign of keyboard
        // focus on the chip.
        if (hasFocus()) {
            p.setPen(QPen(color(brand), 1, Qt::DotLine));
            p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 8, 8);
        }
    }

private:
    // The one place where the look changes: it keeps the painted box, the property, the icon and
    // the label at the same t. The children are found by object name, so renaming them in
    // buildReasons() would silently leave them uncoloured.
    void apply(qreal t)
    {
        m_progress = t;
        setProperty("lookProgress", t);
        if (auto *glyph = findChild<QLabel *>(QStringLiteral("journalReasonIcon")))
            glyph->setPixmap(icons::icon(property("iconName").toString(),
                                         blend(color(iconGrey), color(brand), t), 18)
                                 .pixmap(18, 18));
        if (auto *name = findChild<QLabel *>(QStringLiteral("journalReasonLabel")))
            name->setStyleSheet(
                QStringLiteral("color: %1;").arg(blend(color(ink), color(brand), t).name()));
        update();
    }

    QVariantAnimation *m_anim;
    qreal m_progress = 0;
};

// A caption above its value. The object name goes to the value label, not to the returned
// container, so a caller that needs to find the container names it separately.
QWidget *figure(const QString &caption, const QString &value, QRgb c, bool bold,
                const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label(caption, muted, smallText, theme::weightRegular, w));
    auto *v = label(value, c, bold ? titleText : bodyText + 1,
                    bold ? 900 : theme::weightBold, w);
    v->setObjectName(name);
    layout->addWidget(v);
    return w;
}

// After a time-out: the entry was raised when a pending entry for this deal and bucket exists.
QCoro::Task<send::CheckResult> findRaised(QJsonObject balance)
{
    // The balance is taken by value, so the coroutine keeps its own copy while it waits and does
    // not depend on the form still being there.
    const QString code = json::text(balance, QStringLiteral("code"));
    const QString bucket = json::text(balance, QStringLiteral("bucket"));
    QCoro::Task<CrmObject> task = CRMService::fetchJournalEntries(code, journal::kPending);
    const CrmObject reply = co_await std::move(task);
    // A failed lookup proves nothing about the entry, so it is reported as unknown. Answering not
    // found here would claim that the entry was not raised.
    if (!reply.ok)
        co_return send::CheckResult::unknown(reply.error);
    // Both the deal code and the bucket must match, because a pending entry on the same deal may
    // belong to another bucket.
    for (const QJsonValue &v : json::array(reply.value, QStringLiteral("rows"))) {
        const QJsonObject row = v.toObject();
        if (json::text(journal::deal(row), QStringLiteral("code")) == code &&
            json::text(row, QStringLiteral("bucket")) == bucket)
            co_return send::CheckResult::found(row);
    }
    co_return send::CheckResult::notFound();
}

// One attempt at creating the entry. The key comes from the send guard and is passed on unchanged;
// body and key are held by value for as long as the request runs.
QCoro::Task<send::Outcome> raiseEntry(QJsonObject body, QString key)
{
    QCoro::Task<CrmOutcome> task = CRMService::createJournalEntry(body, key);
    const CrmOutcome result = co_await std::move(task);
    send::Outcome outcome =
        crm_send::outcome(result, net::Typed::Kept, QStringLiteral("Could not save"));
    co_return outcome;
}

} // namespace

// Builds the fields from top to bottom and only then calls refresh() and asks for the first
// preview. The starting reason is worked out from the open amount, so the balance has to be in
// place before it.
JournalEntryForm::JournalEntryForm(QJsonObject balance, QList<journal::Reason> reasons,
                                   QStringList narrationRequired, QWidget *parent)
    : QWidget(parent), m_balance(std::move(balance)), m_reasons(std::move(reasons)),
      m_narrationRequired(std::move(narrationRequired)),
      m_entryDate(date_utils::todayIst()), m_debounce(new QTimer(this))
{
    setObjectName(QStringLiteral("journalEntryForm"));
    setProperty("journalRole", QStringLiteral("form"));
    // The chip paints its own box, so its labels need a clear background or they would cover the
    // fill as it changes.
    setStyleSheet(journal_look::styleSheet() +
                  QStringLiteral("QPushButton[journalRole=\"reasonChip\"] QLabel { background: "
                                 "transparent; }\n"));
    m_reason = journal::defaultReason(openAmount());
    // Each start() sets the interval running anew, so a burst of typing leads to one preview after
    // the last keystroke. While the timer runs, canRaise() is false.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(previewDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { detach(refreshPreview()); });

    m_send = new send::SendGuard(this, {QStringLiteral("the journal entry"),
                                        QStringLiteral("raised")});
    // A failed send is shown in the form's error box, which submit() fills in.
    m_send->setShowsErrors(false);
    // A send whose result is unconfirmed is told as a warning, since the entry may have gone
    // through; the other tones are told as errors.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        SnackBar::show(this, text,
                       send::toldUnconfirmed(tone) ? SnackBar::Kind::Warning
                                                   : SnackBar::Kind::Error,
                       messageMs);
    });
    // isSubmitting() reads the guard, so the button and its spinner have to be brought up to date
    // whenever the guard turns busy or idle.
    connect(m_send, &send::SendGuard::busyChanged, this, [this] { refresh(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(12);

    // 1. Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *badge = icon(QStringLiteral("scale"), brand, 22, this);
    header->addWidget(badge);
    auto *title = label(QStringLiteral("New Journal Entry"), ink, titleText + 2, theme::weightBold,
                        this);
    title->setObjectName(QStringLiteral("journalFormTitle"));
    header->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("journalFormClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setIcon(icons::icon(QStringLiteral("close"), color(muted), 20));
    connect(close, &QToolButton::clicked, this, &JournalEntryForm::closeRequested);
    header->addWidget(close);
    column->addLayout(header);

    // 2. The deal.
    column->addWidget(buildDealBox());

    // 3. Amount and "Full".
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    m_amount = new QLineEdit(journal::amountText(openAmount()), this);
    m_amount->setObjectName(QStringLiteral("journalFormAmount"));
    decorate(m_amount, QStringLiteral("Amount to settle"), QStringLiteral("currency_rupee"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for typing but not for setText(), so the "Full" button below does not start
    // the timer and can ask for its preview directly.
    connect(m_amount, &QLineEdit::textEdited, this, [this] { schedulePreview(); });
    amountRow->addWidget(m_amount, 1);
    auto *full = new QPushButton(QStringLiteral("Full"), this);
    full->setObjectName(QStringLiteral("journalFormFull"));
    full->setProperty("journalRole", QStringLiteral("chip"));
    full->setIcon(icons::icon(QStringLiteral("done_all"), color(brand), 16));
    // One click is a finished choice, so the preview is asked for without a pause. If a timer from
    // earlier typing is still running, it asks once more and the older reply is dropped.
    connect(full, &QPushButton::clicked, this, [this] {
        m_amount->setText(journal::amountText(openAmount()));
        detach(refreshPreview());
    });
    amountRow->addWidget(full);
    column->addLayout(amountRow);

    // 4. Reasons.
    column->addWidget(sectionLabel(QStringLiteral("Reason"), this));
    column->addWidget(buildReasons());

    // 5. Entry date.
    m_date = new QPushButton(this);
    m_date->setObjectName(QStringLiteral("journalFormDate"));
    m_date->setProperty("journalRole", QStringLiteral("outline"));
    m_date->setIcon(icons::icon(QStringLiteral("calendar_today"), color(brand), 18));
    connect(m_date, &QPushButton::clicked, this, [this] { detach(pickDate()); });
    column->addWidget(m_date);

    // 6. Narration.
    m_narrationLabel = label(QString(), muted, smallText, theme::weightMedium, this);
    m_narrationLabel->setObjectName(QStringLiteral("journalFormNarrationLabel"));
    column->addWidget(m_narrationLabel);
    m_narration = new QPlainTextEdit(this);
    m_narration->setObjectName(QStringLiteral("journalFormNarration"));
    m_narration->setProperty("journalRole", QStringLiteral("field"));
    // Room for two lines plus 20 pixels for the padding: a line spacing of 17 gives a height of
    // 54.
    m_narration->setFixedHeight(m_narration->fontMetrics().lineSpacing() * 2 + 20);
    // Tab moves on to the next field instead of typing a tab into the narration.
    m_narration->setTabChangesFocus(true);
    // The narration asks for a new preview only while the chosen reason requires one. Otherwise
    // the text is simply read by body() when the entry is sent.
    connect(m_narration, &QPlainTextEdit::textChanged, this, [this] {
        if (m_narrationRequired.contains(m_reason))
            schedulePreview();
    });
    column->addWidget(m_narration);

    // 7. Preview heading with its spinner.
    auto *previewHead = new QHBoxLayout;
    previewHead->addWidget(sectionLabel(QStringLiteral("Voucher preview"), this));
    previewHead->addStretch(1);
    m_previewSpinner = new Spinner(16, 2, color(brand), this);
    m_previewSpinner->setObjectName(QStringLiteral("journalFormPreviewSpinner"));
    previewHead->addWidget(m_previewSpinner);
    column->addLayout(previewHead);

    // 8. Error box, or the voucher and its note.
    m_errorBox = new QFrame(this);
    m_errorBox->setObjectName(QStringLiteral("journalFormErrorBox"));
    m_errorBox->setProperty("journalRole", QStringLiteral("errorBox"));
    auto *errorLayout = new QHBoxLayout(m_errorBox);
    errorLayout->setContentsMargins(12, 10, 12, 10);
    errorLayout->addWidget(icon(QStringLiteral("error_outline"), rejected, 18, m_errorBox), 0,
                           Qt::AlignTop);
    m_errorText = label(QString(), errorInk, bodyText, theme::weightMedium, m_errorBox);
    m_errorText->setObjectName(QStringLiteral("journalFormError"));
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorText, 1);
    column->addWidget(m_errorBox);
    m_previewBox = new QWidget(this);
    m_previewBox->setObjectName(QStringLiteral("journalFormPreview"));
    m_previewLayout = new QVBoxLayout(m_previewBox);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewLayout->setSpacing(8);
    column->addWidget(m_previewBox);

    // 9. Raise for approval.
    m_raise = new QPushButton(QStringLiteral("Raise for approval"), this);
    m_raise->setObjectName(QStringLiteral("journalFormRaise"));
    m_raise->setProperty("journalRole", QStringLiteral("primary"));
    m_raise->setIcon(icons::icon(QStringLiteral("send"), Qt::white, 18));
    // The spinner is a child of the button placed by hand, outside any layout. refresh() takes the
    // send icon away while it shows, so the two do not overlap.
    m_raiseSpinner = new Spinner(16, 2, Qt::white, m_raise);
    m_raiseSpinner->move(14, 10);
    connect(m_raise, &QPushButton::clicked, this, [this] { detach(submit()); });
    column->addWidget(m_raise);

    // 10. The checker's note.
    auto *note = label(QStringLiteral("Another admin approves it before anything is posted."),
                       muted, smallText, theme::weightRegular, this);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch(1);

    // The first refresh() that finds all the widgets in place. The preview after it covers the
    // amount and reason filled in above, so an entry for the full balance can be raised without
    // touching a field.
    refresh();
    detach(refreshPreview());
}

JournalEntryForm::~JournalEntryForm() = default;

double JournalEntryForm::openAmount() const
{
    return journal::num(m_balance.value(QStringLiteral("abs_balance")));
}

// Used for both the preview and the send, so a field added here reaches both. The null checks let
// it be called before the inputs exist.
QJsonObject JournalEntryForm::body() const
{
    return journal::entryBody(m_balance, m_amount ? m_amount->text() : QString(), m_reason,
                              m_narration ? m_narration->toPlainText() : QString(), m_entryDate);
}

bool JournalEntryForm::isSubmitting() const
{
    return m_send && m_send->isBusy();
}

// True only when the voucher on hand belongs to the current input. After a keystroke the running
// timer blocks it, then m_previewing does until the reply; a failed preview leaves m_preview empty
// and keeps it blocked.
bool JournalEntryForm::canRaise() const
{
    return !isSubmitting() && m_preview.has_value() && !m_previewing && !m_debounce->isActive();
}

// Made on first request and owned by the form. Only the sheet path asks for it, so in the dialog
// path m_leave stays null, and submit() has to check it.
LeaveGuard *JournalEntryForm::leaveGuard()
{
    if (!m_leave)
        m_leave = new LeaveGuard(this);
    return m_leave;
}

// An invalid date is ignored and the old one kept. The date goes out with the next body(); the
// voucher already shown is left as it is.
void JournalEntryForm::setEntryDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_entryDate = date;
    refresh();
}

QWidget *JournalEntryForm::buildDealBox()
{
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("journalFormDeal"));
    box->setProperty("journalRole", QStringLiteral("dealBox"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    auto *head = label(json::text(m_balance, QStringLiteral("code")) + QStringLiteral("  •  ") +
                           json::text(m_balance, QStringLiteral("bucket_label")),
                       ink, bodyText + 1, theme::weightBold, box);
    head->setObjectName(QStringLiteral("journalFormDealHead"));
    layout->addWidget(head);
    QString who = json::text(m_balance, QStringLiteral("party"));
    const QString associate = json::text(m_balance, QStringLiteral("associate"));
    // The associate part is left out when there is none, so the line reads party and product
    // without an empty "via" between them.
    if (!associate.isEmpty())
        who += QStringLiteral("  •  via ") + associate;
    who += QStringLiteral("  •  ") + json::text(m_balance, QStringLiteral("product"));
    auto *party = label(who, muted, bodyText - 1, theme::weightRegular, box);
    party->setObjectName(QStringLiteral("journalFormDealParty"));
    party->setWordWrap(true);
    layout->addWidget(party);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    figures->addWidget(figure(QStringLiteral("Due"),
                              journal::fmtMoney(m_balance.value(QStringLiteral("due"))), ink, false,
                              QStringLiteral("journalFormDue"), box),
                       1);
    figures->addWidget(figure(QStringLiteral("Settled"),
                              journal::fmtMoney(m_balance.value(QStringLiteral("settled"))), ink,
                              false, QStringLiteral("journalFormSettled"), box),
                       1);
    // The same absolute amount is shown either way; only the caption and the colour tell money in
    // excess from money still open.
    const bool excess = journal::isExcess(m_balance);
    auto *open = figure(excess ? QStringLiteral("Excess") : QStringLiteral("Open"),
                        journal::fmtMoney(m_balance.value(QStringLiteral("abs_balance"))),
                        excess ? tealDeep : redDeep, true, QStringLiteral("journalFormOpen"), box);
    open->setObjectName(QStringLiteral("journalFormOpenFigure"));
    figures->addWidget(open, 1);
    layout->addLayout(figures);
    return box;
}

QWidget *JournalEntryForm::buildReasons()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("journalFormReasons"));
    auto *flow = new FlowLayout(w, 8, 8);
    for (const journal::Reason &r : m_reasons) {
        const QString hint = journal::reasonHint(r.value);
        auto *chip = new ReasonChip(w);
        // These names and properties are what the rest of the class works by: refresh() compares
        // reasonValue with the chosen reason, and the chip reads iconName each time it redraws its
        // icon.
        chip->setObjectName(QStringLiteral("journalReasonChip"));
        chip->setProperty("journalRole", QStringLiteral("reasonChip"));
        chip->setProperty("reasonValue", r.value);
        chip->setProperty("iconName", journal::reasonIcon(r.value));
        chip->setAccessibleName(r.label);
        chip->setCheckable(true);
        chip->setFixedWidth(172);
        chip->setCursor(Qt::PointingHandCursor);
        auto *inner = new QHBoxLayout(chip);
        inner->setContentsMargins(10, 8, 10, 8);
        inner->setSpacing(8);
        auto *glyph = icon(journal::reasonIcon(r.value), iconGrey, 18, chip);
        glyph->setObjectName(QStringLiteral("journalReasonIcon"));
        inner->addWidget(glyph, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *name = label(r.label, ink, bodyText, theme::weightBold, chip);
        name->setObjectName(QStringLiteral("journalReasonLabel"));
        name->setWordWrap(true);
        texts->addWidget(name);
        if (!hint.isEmpty()) {
            auto *hintLabel = label(hint, muted, smallText, theme::weightRegular, chip);
            hintLabel->setObjectName(QStringLiteral("journalReasonHint"));
            hintLabel->setWordWrap(true);
            texts->addWidget(hintLabel);
        }
        inner->addLayout(texts, 1);
        // Lets the mouse through to the button, so a press on the icon or the text counts as a
        // press on the chip.
        for (QLabel *l : chip->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button takes its size hint from its own text and icon, not from a layout inside
        // it, so the height is set by hand. It is measured at the fixed width of 172 because the
        // labels wrap; a layout without a height for width falls back to its size hint.
        chip->setMinimumHeight(inner->heightForWidth(172) > 0 ? inner->heightForWidth(172)
                                                               : inner->sizeHint().height());
        const QString code = r.value;
        connect(chip, &QPushButton::clicked, this, [this, code] { chooseReason(code); });
        flow->addWidget(chip);
        m_reasonChips << chip;
    }
    return w;
}

// The reason has to be stored first, since both calls read it: refresh() moves the chips and the
// narration label, and the preview sends it.
void JournalEntryForm::chooseReason(const QString &code)
{
    m_reason = code;
    refresh();
    detach(refreshPreview());
}

void JournalEntryForm::schedulePreview()
{
    // Started before refresh(), which asks canRaise() and so sees the running timer. In the other
    // order the button would stay enabled for input that has not been previewed.
    m_debounce->start();
    refresh();
}

QCoro::Task<> JournalEntryForm::pickDate()
{
    // The form may be closed while the date picker is open, so it is checked before use. A
    // cancelled pick brings no date and changes nothing.
    QPointer<JournalEntryForm> self(this);
    auto picking =
        date_pick::pickDate(this, m_entryDate, QDate(2015, 1, 1), date_utils::todayIst());
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked)
        setEntryDate(*picked);
}

// Works out the whole visible state from the members and changes none of them, so it can be called
// at any time and as often as needed.
void JournalEntryForm::refresh()
{
    // The button is created after the other fields used here, so while it is missing the form is
    // still being built.
    if (!m_raise)
        return;
    for (QPushButton *chip : std::as_const(m_reasonChips)) {
        const bool on = chip->property("reasonValue").toString() == m_reason;
        // ReasonChip has no Q_OBJECT macro, so qobject_cast cannot be used on it. The static cast
        // holds because buildReasons() puts nothing but ReasonChips into this list; keep it that
        // way.
        static_cast<ReasonChip *>(chip)->setOn(on);
    }
    m_date->setText(QStringLiteral("Entry date: ") + journal::fmtDate(m_entryDate));
    m_narrationLabel->setText(m_narrationRequired.contains(m_reason)
                                  ? QStringLiteral("Narration (required)")
                                  : QStringLiteral("Narration (optional)"));
    m_narration->setPlaceholderText(m_narrationLabel->text());
    m_previewSpinner->setVisible(m_previewing);
    m_errorBox->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    // An error hides the voucher, so the two are not shown together. During a new preview the
    // previous voucher stays up until the reply comes.
    m_previewBox->setVisible(!m_error && m_preview);
    const bool submitting = isSubmitting();
    m_raiseSpinner->setVisible(submitting);
    m_raise->setIcon(submitting ? QIcon() : icons::icon(QStringLiteral("send"), Qt::white, 18));
    m_raise->setEnabled(canRaise());
}

// Runs at once up to the request, so m_previewing is already set when the caller goes on. Several
// calls may overlap; only the newest may change the form.
QCoro::Task<> JournalEntryForm::refreshPreview()
{
    QPointer<JournalEntryForm> self(this);
    // Numbers this request. If requests 4 and 5 are both out and the reply to 4 comes last, the
    // counter stands at 5 and the reply is dropped.
    const int generation = ++m_previewGeneration;
    m_previewing = true;
    refresh();
    QCoro::Task<CrmOutcome> task = CRMService::previewJournalEntry(body());
    const CrmOutcome reply = co_await std::move(task);
    // The form is checked first, because the counter is a member of it. A dropped reply leaves
    // m_previewing alone, since the newer request is in charge of it, and emits no
    // previewFinished.
    if (!self || generation != m_previewGeneration)
        co_return;
    m_previewing = false;
    // A good reply fills m_preview and clears any error, including one left by a failed send; a
    // bad one does the reverse.
    if (reply.ok) {
        m_preview = reply.reply;
        m_error.reset();
        // The voucher and its note.
        clearLayout(m_previewLayout, LayoutClear::DeleteLater);
        m_previewLayout->addWidget(journal_dialogs::ledgerTable(
            json::array(reply.reply, QStringLiteral("ledger")), m_previewBox));
        const QJsonValue closes = reply.reply.value(QStringLiteral("closes_balance"));
        // A missing or non-boolean value counts as not closed, so the note then tells what stays
        // open.
        const bool closed = closes.isBool() && closes.toBool();
        auto *noteBox = new QFrame(m_previewBox);
        noteBox->setProperty("journalRole",
                             closed ? QStringLiteral("closesNote") : QStringLiteral("openNote"));
        auto *noteLayout = new QHBoxLayout(noteBox);
        noteLayout->setContentsMargins(12, 10, 12, 10);
        noteLayout->addWidget(icon(closed ? QStringLiteral("check_circle")
                                          : QStringLiteral("info_outline"),
                                   closed ? approved : amber, 18, noteBox),
                              0, Qt::AlignTop);
        auto *note = label(closed ? QStringLiteral("This closes the balance to ₹0 once approved.")
                                  : journal::stillOpenText(
                                        reply.reply.value(QStringLiteral("balance_after"))),
                           ink, bodyText, theme::weightMedium, noteBox);
        note->setObjectName(QStringLiteral("journalFormNote"));
        note->setWordWrap(true);
        noteLayout->addWidget(note, 1);
        m_previewLayout->addWidget(noteBox);
    } else {
        // Without a preview canRaise() is false, so input the server turned down cannot be raised.
        // The old voucher widgets stay hidden until the next good reply replaces them.
        m_preview.reset();
        // A message of blanks only counts as none and gives way to the fixed text; otherwise the
        // server's words are shown untrimmed.
        m_error = reply.message.trimmed().isEmpty() ? QStringLiteral("Could not preview")
                                                    : reply.message;
    }
    refresh();
    emit previewFinished();
}

QCoro::Task<> JournalEntryForm::submit()
{
    // Asked again here, so the rule holds however submit() is called and not only through the
    // button's enabled state.
    if (!canRaise())
        co_return;
    QPointer<JournalEntryForm> self(this);
    // A snapshot taken before the first wait. The fingerprint and the request both use it, so
    // edits made while the send is running do not change what is sent.
    const QJsonObject sent = body();
    const QJsonObject balance = m_balance;
    // Both steps capture copies and not the form, so they can still run after it has been closed.
    send::SendStep step = [sent](QString key) { return raiseEntry(sent, key); };
    send::CheckStep check = [balance]() { return findRaised(balance); };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(sent), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // An ignored send has no result to report, so the error shown before, if any, is left as it
    // was.
    if (outcome.kind != send::Outcome::Kind::Ignored) {
        if (outcome.ok()) {
            // Done before finished() is emitted, so the values still in the fields no longer count
            // as unsaved once the form closes.
            if (m_leave)
                m_leave->markClean();
            // submitFinished goes out before finished, because the host closes the form on the
            // latter. Nothing touches the form after that.
            emit submitFinished();
            emit finished(true);
            co_return;
        }
        // After a time-out the guard words the message, with separate texts for an entry known not
        // to be raised and one still in doubt. m_preview is kept on failure, so the same entry can
        // be sent again.
        if (outcome.timedOut)
            m_error = outcome.kind == send::Outcome::Kind::NotDone ? m_send->notDoneText()
                                                                    : m_send->timeoutText(false);
        else
            m_error = outcome.message.trimmed().isEmpty() ? QStringLiteral("Could not save")
                                                          : outcome.message;
    }
    refresh();
    emit submitFinished();
}

// Completes with true only when the entry was raised; closing the form, or having no window to
// show it in, gives false. The form is created without a parent and is handed to whichever host
// shows it.
QCoro::Task<bool> showJournalEntryForm(QWidget *context, QStringList narrationRequired,
                                       QList<journal::Reason> reasons, QJsonObject balance)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        co_return false;
    auto *form = new JournalEntryForm(std::move(balance), std::move(reasons),
                                      std::move(narrationRequired));
    if (window->width() >= formDialogFrom) {
        auto *dialog = new GuardedDialog<QDialog>(context);
        dialog->setObjectName(QStringLiteral("journalFormDialog"));
        dialog->setStyleSheet(QStringLiteral("QDialog#journalFormDialog { background: white; "
                                             "border-radius: 22px; }"));
        auto *layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(dialog);
        scroll->setProperty("journalRole", QStringLiteral("plain"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(form);
        const int width = qMin(formMaxWidth, window->width() - 40);
        scroll->setFixedWidth(width);
        // The scroll area's own size hint is capped, so the form's height is asked for explicitly,
        // up to 90% of the window. In a window 800 high the limit is 720: a form of 600 gets 640,
        // and one of 900 gets 720 and scrolls.
        scroll->setMinimumHeight(qMin(form->sizeHint().height() + 40, int(window->height() * 0.9)));
        scroll->setMaximumHeight(int(window->height() * 0.9));
        layout->addWidget(scroll);
        dialog->guardInputs(form);
        QObject::connect(form, &JournalEntryForm::closeRequested, dialog, &QDialog::reject);
        QObject::connect(form, &JournalEntryForm::finished, dialog, [dialog](bool raised) {
            if (raised)
                dialog->accept();
        });
        Navigator *nav = Navigator::of(context);
        // Without a navigator the dialog cannot be shown. Deleting it takes the form along, since
        // the scroll area has owned the form since setWidget().
        if (!nav) {
            delete dialog;
            co_return false;
        }
        QCoro::Task<int> shown = nav->showDialog(dialog);
        const int result = co_await std::move(shown);
        co_return result == QDialog::Accepted;
    }
    // Fetched before the sheet opens, so that the guard exists by the time submit() marks the form
    // clean.
    LeaveGuard *leave = form->leaveGuard();
    SheetOptions options;
    options.maxHeightFactor = 0.94;
    SheetHost *sheet = SheetHost::open(window, form, options);
    QPointer<SheetHost> sheetGuard(sheet);
    // The close button goes through the leave guard, and the sheet closes only if the guard calls
    // back. That call may come later, so the sheet is held by a QPointer and checked again.
    QObject::connect(form, &JournalEntryForm::closeRequested, sheet, [sheetGuard, leave] {
        leave->leave([sheetGuard] {
            if (sheetGuard)
                sheetGuard->done(false);
        });
    });
    // A raised entry closes the sheet directly, without asking the leave guard.
    QObject::connect(form, &JournalEntryForm::finished, sheet, [sheetGuard](bool raised) {
        if (sheetGuard && raised)
            sheetGuard->done(true);
    });
    QCoro::Task<QVariant> waiting = sheet->result();
    const QVariant result = co_await std::move(waiting);
    // An empty result converts to false, so a sheet that ends without one counts as not raised.
    co_return result.toBool();
}
