/*
 * Builds the modal dialogs for reading, approving and rejecting a journal entry, with the voucher
 * table, summary and trail they show. Each dialog function is a coroutine that lays out a shell
 * with frame(), fills its title, content and action rows, sizes it with fitContent() once the
 * content is in, then waits in run() for the result. The approval and rejection dialogs send
 * nothing themselves: they hand the typed text back, or no value when the user backs out. Both
 * take the earlier text and a failure message, so a caller can open them again after a failed send
 * without losing what was typed.
 */
#include "features/accounting/journal/journal_entry_dialogs.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/guarded_dialog.h"
#include "features/accounting/journal/journal_look.h"
#include "features/accounting/journal/journal_record.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace journal_look;

namespace journal_dialogs {

namespace {

// A voucher cell, one step below body size. The caller picks only the horizontal side; vertical
// centring is added here, so an amount stays centred when the account name beside it wraps to
// several lines.
QLabel *cell(const QString &text, QRgb c, int weight, Qt::Alignment align, QWidget *parent)
{
    auto *l = label(text, c, bodyText - 1, weight, parent);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// Blank for zero or a negative number, so a line with debit 500 and credit 0 shows a figure in the
// debit column only.
QString amountCell(const QJsonObject &line, const QString &key)
{
    const double v = journal::num(line.value(key));
    return v > 0 ? journal::money(v) : QString();
}

// A dialog frame: title row, a scrolling content column of at most maxWidth and 70 % of the
// window's height, and the action row.
struct Frame
{
    QDialog *dialog = nullptr;
    QVBoxLayout *content = nullptr;
    QHBoxLayout *actions = nullptr;
    QHBoxLayout *title = nullptr;
};

// Stacks three rows in the dialog: title, scrolling content, actions. The returned struct holds
// plain pointers to objects owned by the dialog's widget tree, so it is of no use once the dialog
// is gone.
Frame frame(QDialog *dialog, const QString &name, int maxWidth, QWidget *context)
{
    Frame f;
    f.dialog = dialog;
    dialog->setObjectName(name);
    dialog->setStyleSheet(journal_look::styleSheet());
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(22, 18, 22, 14);
    layout->setSpacing(12);
    f.title = new QHBoxLayout;
    f.title->setSpacing(8);
    layout->addLayout(f.title);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto *body = new QWidget;
    f.content = new QVBoxLayout(body);
    f.content->setContentsMargins(0, 0, 6, 0);
    f.content->setSpacing(0);
    auto *scroll = new QScrollArea(dialog);
    scroll->setProperty("journalRole", QStringLiteral("plain"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    // The column has a fixed width, which is why the horizontal bar can stay off. With maxWidth
    // 480 the body is 480 wide, the scroll area 490, and the content gets 474 after the right
    // margin of 6.
    body->setFixedWidth(maxWidth);
    scroll->setFixedWidth(maxWidth + 10);
    const QWidget *window = context ? context->window() : nullptr;
    // Measured on the top-level window, not on the context widget: a window 1000 high allows 700.
    // Without a context the limit is 560.
    const int maxHeight = window ? int(window->height() * 0.7) : 560;
    scroll->setMaximumHeight(maxHeight);
    layout->addWidget(scroll, 1);
    f.actions = new QHBoxLayout;
    // The stretch comes first, so buttons added later gather at the right in the order they are
    // added.
    f.actions->addStretch(1);
    layout->addLayout(f.actions);
    return f;
}

// Fits the scroll area to its content, up to its maximum height.
void fitContent(const Frame &f)
{
    // Finds the area made in frame(). A QPlainTextEdit in the content is no match, since it
    // derives from QAbstractScrollArea and not from QScrollArea.
    auto *scroll = f.dialog->findChild<QScrollArea *>();
    if (!scroll || !scroll->widget())
        return;
    scroll->widget()->adjustSize();
    // Content 300 high under a limit of 700 gets a minimum of 300 and shows whole; content 900
    // high gets 700 and scrolls. Called before the content is added, this would measure an empty
    // column.
    scroll->setMinimumHeight(qMin(scroll->maximumHeight(), scroll->widget()->sizeHint().height()));
}

// Why the send before failed, first in the content; nothing when failure is empty.
void addFailure(const Frame &f, const QString &name, const QString &failure, QWidget *parent)
{
    // Text of spaces alone counts as no failure. The line is appended like any other content, so
    // callers must call this before adding the rest for it to stand on top.
    if (failure.trimmed().isEmpty())
        return;
    auto *line = label(failure, rejected, smallText + 1, theme::weightSemiBold, parent);
    line->setObjectName(name);
    line->setWordWrap(true);
    f.content->addWidget(line);
    f.content->addSpacing(10);
}

// Shows the dialog and resumes with its QDialog result code. Callers should not touch the dialog
// or its children afterwards without a guard, as it may already be deleted.
QCoro::Task<int> run(QDialog *dialog, QWidget *context)
{
    Navigator *nav = Navigator::of(context);
    if (!nav) {
        // With no navigator nothing can be shown, so the dialog is freed here and the caller sees
        // the same result as a cancel.
        delete dialog;
        co_return QDialog::Rejected;
    }
    QCoro::Task<int> shown = nav->showDialog(dialog);
    const int result = co_await std::move(shown);
    co_return result;
}

// An empty role gives the theme's text button; any other value is set as the journalRole property.
// Both are set at creation because Qt does not restyle a widget by itself when a property used in
// a style sheet changes later.
QPushButton *button(const QString &text, const QString &name, const QString &role,
                    QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (role.isEmpty())
        b->setProperty(theme::variantProperty, theme::variantText);
    else
        b->setProperty("journalRole", role);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// One heading row, then one row per ledger line in the order given; an empty array leaves just the
// heading.
QWidget *ledgerTable(const QJsonArray &lines, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("journalLedgerTable"));
    // The rules select by object name and by property rather than by bare QFrame, because QLabel
    // is a QFrame too and each cell would otherwise get a border of its own. Only ledger rows draw
    // a top border, so three lines give three separators and none above the heading.
    box->setStyleSheet(QStringLiteral("QFrame#journalLedgerTable { border: 1px solid %1; "
                                      "border-radius: 10px; background: white; } "
                                      "QFrame[ledgerRow=\"true\"] { border: none; border-top: "
                                      "1px solid %1; border-radius: 0; background: transparent; }"
                                      "QFrame[ledgerHead=\"true\"] { border: none; border-radius: "
                                      "0; background: %2; }")
                           .arg(color(divider).name(), color(dealBox).name()));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    const auto row = [box](const QString &a, const QString &d, const QString &c, bool head) {
        auto *r = new QFrame(box);
        r->setProperty(head ? "ledgerHead" : "ledgerRow", true);
        auto *g = new QHBoxLayout(r);
        g->setContentsMargins(10, 7, 10, 7);
        g->setSpacing(8);
        const QRgb ink_ = head ? muted : ink;
        const int weight = head ? theme::weightBold : theme::weightRegular;
        auto *account = cell(a, ink_, weight, Qt::AlignLeft, r);
        account->setObjectName(head ? QStringLiteral("ledgerHeadAccount")
                                    : QStringLiteral("ledgerAccount"));
        account->setWordWrap(true);
        auto *debit = cell(d, ink_, weight, Qt::AlignRight, r);
        debit->setObjectName(head ? QStringLiteral("ledgerHeadDebit") : QStringLiteral("ledgerDebit"));
        auto *credit = cell(c, ink_, weight, Qt::AlignRight, r);
        credit->setObjectName(head ? QStringLiteral("ledgerHeadCredit")
                                   : QStringLiteral("ledgerCredit"));
        // Every row is a separate layout, so the columns line up only because all rows use the
        // same 5:2:2 shares. About 450 pixels to share would give 250, 100 and 100.
        g->addWidget(account, 5);
        g->addWidget(debit, 2);
        g->addWidget(credit, 2);
        return r;
    };
    layout->addWidget(row(QStringLiteral("ACCOUNT"), QStringLiteral("DEBIT"),
                          QStringLiteral("CREDIT"), true));
    for (const QJsonValue &v : lines) {
        // A value that is not an object turns into an empty one here and still takes up a row.
        const QJsonObject line = v.toObject();
        layout->addWidget(row(journal::ledgerAccountText(line),
                              amountCell(line, QStringLiteral("debit")),
                              amountCell(line, QStringLiteral("credit")), false));
    }
    return box;
}

// The short summary of an entry shared by the detail and approval dialogs. The amount, deal, party
// and balance lines are always added; only the narration is left out when empty.
QWidget *entryGist(const QJsonObject &entry, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("journalGist"));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QJsonObject deal = journal::deal(entry);
    const auto add = [&](const QString &text, QRgb c, int size, int weight, const QString &name) {
        auto *l = label(text, c, size, weight, w);
        l->setObjectName(name);
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    add(journal::fmtMoney(entry.value(QStringLiteral("amount"))) + QStringLiteral("  •  ") +
            json::text(entry, QStringLiteral("reason_label")),
        ink, titleText + 1, theme::weightBold, QStringLiteral("gistAmount"));
    add(json::text(deal, QStringLiteral("code")) + QStringLiteral("  •  ") +
            json::text(entry, QStringLiteral("bucket_label")),
        ink, bodyText, theme::weightSemiBold, QStringLiteral("gistDeal"));
    add(journal::partyLine(deal), muted, bodyText, theme::weightRegular,
        QStringLiteral("gistParty"));
    layout->addSpacing(4);
    add(journal::balanceWhenRaised(entry), muted, smallText, theme::weightRegular,
        QStringLiteral("gistBalance"));
    const QString narration = json::text(entry, QStringLiteral("narration"));
    if (!narration.isEmpty()) {
        auto *l = add(journal::quoted(narration), muted, bodyText - 1, theme::weightRegular,
                      QStringLiteral("gistNarration"));
        // font() gives a copy, so the italic takes effect only once the font is set back on the
        // label.
        QFont f = l->font();
        f.setItalic(true);
        l->setFont(f);
    }
    return w;
}

// The entry's history as pairs of heading and subtitle, in the fixed order raised, approved,
// rejected, reversed. showDetail() picks its icons from the opening words of these headings, so a
// change of wording must be made in both places.
QList<QPair<QString, QString>> trailLines(const QJsonObject &entry)
{
    QList<QPair<QString, QString>> lines;
    lines.append({QStringLiteral("Raised by ") + json::text(entry, QStringLiteral("created_by")),
                  json::text(entry, QStringLiteral("created_at"))});
    const QString approvedBy = json::text(entry, QStringLiteral("approved_by"));
    if (!approvedBy.isEmpty()) {
        QString sub = json::text(entry, QStringLiteral("approved_at"));
        const QString remarks = json::text(entry, QStringLiteral("approval_remarks"));
        // Remarks follow the approval time after a bullet; without remarks the time stands alone.
        if (!remarks.isEmpty())
            sub += QStringLiteral("  •  ") + remarks;
        lines.append({QStringLiteral("Approved by ") + approvedBy, sub});
    }
    const QString rejectedBy = json::text(entry, QStringLiteral("rejected_by"));
    if (!rejectedBy.isEmpty())
        lines.append({QStringLiteral("Rejected by ") + rejectedBy,
                      json::text(entry, QStringLiteral("rejected_at")) + QStringLiteral("  •  ") +
                          json::text(entry, QStringLiteral("rejection_reason"))});
    // Reversal is read from the status, while approval and rejection go by whether a name is
    // present. A reversed entry that carries an approver therefore shows both lines.
    if (json::text(entry, QStringLiteral("status")) == journal::kReversed)
        lines.append({QStringLiteral("Reversed"), QStringLiteral("Undone from Payment Reversal")});
    return lines;
}

QCoro::Task<> showDetail(QWidget *context, QJsonObject entry)
{
    auto *dialog = new QDialog(context);
    DialogBackdropOptions backdrop;
    // Nothing is typed in this dialog, so a click outside may close it without losing work.
    backdrop.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(dialog, backdrop);
    Frame f = frame(dialog, QStringLiteral("journalDetail"), 480, context);
    auto *title = label(json::text(entry, QStringLiteral("entry_code")), ink, titleText + 2,
                        theme::weightBold, dialog);
    title->setObjectName(QStringLiteral("journalDetailTitle"));
    f.title->addWidget(title, 1);
    f.title->addWidget(statusPill(json::text(entry, QStringLiteral("status")), dialog));

    f.content->addWidget(entryGist(entry, dialog));
    f.content->addSpacing(14);
    f.content->addWidget(sectionLabel(QStringLiteral("Voucher"), dialog));
    f.content->addSpacing(6);
    f.content->addWidget(ledgerTable(json::array(entry, QStringLiteral("ledger")), dialog));
    f.content->addSpacing(14);
    f.content->addWidget(sectionLabel(QStringLiteral("Trail"), dialog));
    f.content->addSpacing(6);
    const QStringList trailIcons{QStringLiteral("edit"), QStringLiteral("verified"),
                                 QStringLiteral("block"), QStringLiteral("undo")};
    for (const auto &[heading, sub] : trailLines(entry)) {
        // The edit icon is the default and serves the "Raised by" heading. The approved and
        // rejected headings end in a name and are matched by prefix, while "Reversed" stands alone
        // and is compared whole.
        QString iconName = trailIcons.first();
        if (heading.startsWith(QStringLiteral("Approved")))
            iconName = trailIcons.at(1);
        else if (heading.startsWith(QStringLiteral("Rejected")))
            iconName = trailIcons.at(2);
        else if (heading == QStringLiteral("Reversed"))
            iconName = trailIcons.at(3);
        auto *line = new QWidget(dialog);
        line->setObjectName(QStringLiteral("journalTrailLine"));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(10);
        h->addWidget(icon(iconName, muted, 18, line), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *t = label(heading, ink, bodyText, theme::weightBold, line);
        t->setObjectName(QStringLiteral("journalTrailTitle"));
        auto *s = label(sub, muted, smallText, theme::weightRegular, line);
        s->setObjectName(QStringLiteral("journalTrailSubtitle"));
        s->setWordWrap(true);
        texts->addWidget(t);
        texts->addWidget(s);
        h->addLayout(texts, 1);
        f.content->addWidget(line);
    }
    f.content->addStretch(1);
    auto *close = button(QStringLiteral("Close"), QStringLiteral("journalDetailClose"), {}, dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    f.actions->addWidget(close);
    fitContent(f);
    // The result code is dropped: closing by the button or by the backdrop means the same here.
    QCoro::Task<int> shown = run(dialog, context);
    co_await std::move(shown);
}

// Returns no value on cancel, but an empty string when the entry is approved without remarks.
// Callers must test whether there is a value, not whether the text is empty.
QCoro::Task<std::optional<QString>> askApproval(QWidget *context, QJsonObject entry,
                                                QString remarks, QString failure)
{
    auto *dialog = new GuardedDialog<QDialog>(context);
    Frame f = frame(dialog, QStringLiteral("journalApprove"), 440, context);
    f.title->addWidget(icon(QStringLiteral("verified"), approved, 22, dialog));
    auto *title = label(QStringLiteral("Approve ") + json::text(entry, QStringLiteral("entry_code")),
                        ink, titleText + 1, theme::weightBold, dialog);
    title->setObjectName(QStringLiteral("journalApproveTitle"));
    f.title->addWidget(title, 1);
    addFailure(f, QStringLiteral("journalApproveFailure"), failure, dialog);
    f.content->addWidget(entryGist(entry, dialog));
    f.content->addSpacing(12);
    f.content->addWidget(ledgerTable(json::array(entry, QStringLiteral("ledger")), dialog));
    f.content->addSpacing(12);
    auto *remarksField = new QLineEdit(remarks, dialog);
    remarksField->setObjectName(QStringLiteral("journalApproveRemarks"));
    decorate(remarksField, QStringLiteral("Remarks (optional)"));
    f.content->addWidget(remarksField);
    f.content->addStretch(1);
    auto *cancel = button(QStringLiteral("Cancel"), QStringLiteral("journalApproveCancel"), {},
                          dialog);
    // The doubled ampersand shows as a single one; a lone "&" would be taken as a shortcut marker.
    auto *ok = button(QStringLiteral("Approve && post"), QStringLiteral("journalApproveConfirm"),
                      QStringLiteral("approve"), dialog);
    ok->setIcon(icons::icon(QStringLiteral("check"), Qt::white, 18));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    f.actions->addWidget(cancel);
    f.actions->addWidget(ok);
    LeaveGuard *leave = dialog->guardInputs();
    // Remarks passed in are set when the field is built, not typed in this dialog, so the guard is
    // told by hand that there is text to lose.
    if (!remarks.isEmpty())
        leave->markDirty(); // typed before, not sent
    fitContent(f);
    // The field is a child of the dialog and can be destroyed while the coroutine waits. The
    // QPointer then turns null, and the check below treats that as a cancel instead of reading a
    // dead widget.
    QPointer<QLineEdit> field(remarksField);
    QCoro::Task<int> shown = run(dialog, context);
    const int result = co_await std::move(shown);
    if (result != QDialog::Accepted || !field)
        co_return std::nullopt;
    co_return field->text();
}

// Works like askApproval(), but shows neither the summary nor the voucher, and trims the text. A
// reason of spaces alone comes back as an empty string, which is still a value and so differs from
// a cancel.
QCoro::Task<std::optional<QString>> askRejection(QWidget *context, QJsonObject entry,
                                                 QString reason, QString failure)
{
    auto *dialog = new GuardedDialog<QDialog>(context);
    Frame f = frame(dialog, QStringLiteral("journalReject"), 400, context);
    auto *title = label(QStringLiteral("Reject ") + json::text(entry, QStringLiteral("entry_code")),
                        ink, titleText + 1, theme::weightBold, dialog);
    title->setObjectName(QStringLiteral("journalRejectTitle"));
    f.title->addWidget(title, 1);
    addFailure(f, QStringLiteral("journalRejectFailure"), failure, dialog);
    auto *reasonField = new QPlainTextEdit(reason, dialog);
    reasonField->setObjectName(QStringLiteral("journalRejectReason"));
    reasonField->setProperty("journalRole", QStringLiteral("field"));
    reasonField->setPlaceholderText(QStringLiteral("Why is it rejected?"));
    reasonField->setToolTip(QStringLiteral("Why is it rejected?"));
    const int line = reasonField->fontMetrics().lineSpacing();
    // Room for two lines of text plus 20 pixels: a line spacing of 18 gives a height of 56. Longer
    // reasons scroll inside the field.
    reasonField->setFixedHeight(line * 2 + 20);
    f.content->addWidget(reasonField);
    auto *cancel = button(QStringLiteral("Cancel"), QStringLiteral("journalRejectCancel"), {},
                          dialog);
    auto *ok = button(QStringLiteral("Reject"), QStringLiteral("journalRejectConfirm"),
                      QStringLiteral("rejectFilled"), dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    f.actions->addWidget(cancel);
    f.actions->addWidget(ok);
    LeaveGuard *leave = dialog->guardInputs();
    if (!reason.isEmpty())
        leave->markDirty(); // typed before, not sent
    fitContent(f);
    // Puts the cursor in the reason field, so the user can type as soon as the dialog opens.
    reasonField->setFocus();
    QPointer<QPlainTextEdit> field(reasonField);
    QCoro::Task<int> shown = run(dialog, context);
    const int result = co_await std::move(shown);
    if (result != QDialog::Accepted || !field)
        co_return std::nullopt;
    // Read only after the null check above, since the field may have gone with its dialog during
    // the wait.
    co_return field->toPlainText().trimmed();
}

} // namespace journal_dialogs
