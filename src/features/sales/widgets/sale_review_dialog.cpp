/*
 * Builds the confirmation dialog for a sale and turns the way it closes into a result. lines()
 * flattens the review into label and value pairs, and showSaleReview() makes a row or a divider of
 * each, followed by a recipient picker for an associate sale and the acknowledgement box. A shared
 * result holds the chosen recipient while the dialog runs. The coroutine waits for the close,
 * fills in the confirmed flag and returns a copy.
 */
#include "features/sales/widgets/sale_review_dialog.h"

#include "core/widgets/wrapped_label.h"
#include "features/sales/models/sale_arithmetic.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSaleReviewWidth = 500;
constexpr int kSaleReviewMaxHeight = 480; // taller content scrolls

// Closes only through its buttons: Escape does nothing (a tap outside never reaches it).
class SaleReviewDialog : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            // QDialog's own handler would reject the dialog on this key, so the base class is not
            // called; accepting the event also stops it from going on to the parent.
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

// Returned without a parent; the layout it is added to gives it one. The value label takes the
// spare width through its stretch of 1 and is aligned right, so label and value sit at opposite
// edges.
QWidget *saleReviewRow(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("reviewRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    auto *name = new QLabel(label);
    name->setObjectName(QStringLiteral("reviewLabel"));
    name->setTextFormat(Qt::PlainText);
    QFont medium = name->font();
    medium.setWeight(QFont::Medium);
    name->setFont(medium);
    auto *shown = wrappedLabel(value, {}, QStringLiteral("reviewValue"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    line->addWidget(name);
    line->addWidget(shown, 1);
    return row;
}

QFrame *saleReviewDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

namespace sale_review {

// A direct sale gives 11 lines in four groups, with three dividers: 14 entries. An associate sale
// adds six lines spread over the same groups, which makes 20.
QList<QPair<QString, QString>> lines(const SaleReview &r)
{
    using sale_arithmetic::reviewMoney;
    QList<QPair<QString, QString>> out;
    const auto add = [&out](const QString &label, const QString &value) {
        out.append({label, value});
    };
    const auto divider = [&out] { out.append(QPair<QString, QString>()); };
    add(QStringLiteral("Product"), r.product);
    add(QStringLiteral("Client"), r.client);
    if (r.viaAssociate)
        add(QStringLiteral("Associate"), r.associate);
    divider();
    add(QStringLiteral("Quantity"), r.quantity);
    add(QStringLiteral("Client Rate"), r.clientRate);
    if (r.viaAssociate)
        add(QStringLiteral("Associate Rate"), r.associateRate);
    add(QStringLiteral("Sale Date"), r.saleDate);
    divider();
    add(QStringLiteral("Stamp Duty %"), r.stampDutyPercent);
    add(QStringLiteral("TDS %"), r.tdsPercent);
    if (r.viaAssociate) {
        add(QStringLiteral("Associate TDS %"), r.associateTdsPercent);
        add(QStringLiteral("Associate Commitment"), r.associateCommitment);
    }
    divider();
    // Amounts are held as whole paise and become text only here; the quantity, rates and
    // percentages above are already text and pass through unchanged.
    add(QStringLiteral("Gross Total"), reviewMoney(r.grossTotalPaise));
    add(QStringLiteral("Stamp Duty"), reviewMoney(r.stampDutyPaise));
    add(QStringLiteral("TDS"), reviewMoney(r.tdsPaise));
    add(QStringLiteral("Due From Client"), reviewMoney(r.dueFromClientPaise));
    if (r.viaAssociate) {
        add(QStringLiteral("Associate TDS"), reviewMoney(r.associateTdsPaise));
        add(QStringLiteral("Due To Associate"), reviewMoney(r.dueToAssociatePaise));
    }
    return out;
}

// The review is taken by value so that the coroutine keeps its own copy while it is suspended,
// whatever happens to the caller's.
QCoro::Task<SaleReviewResult> showSaleReview(QWidget *context, SaleReview review)
{
    auto *dialog = new SaleReviewDialog(context);
    dialog->setObjectName(QStringLiteral("saleReviewDialog"));
    const auto frame = recovery_dialogs::buildFrame(dialog, QStringLiteral("Confirm Sale Entry"),
                                                    nullptr, kSaleReviewWidth);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto &[label, value] : lines(review)) {
        // Only the label is tested, so a line with an empty value still gets its row.
        if (label.isEmpty())
            column->addWidget(saleReviewDivider());
        else
            column->addWidget(saleReviewRow(label, value));
    }

    // Shared with the recipient handler below, which lives as long as its connection and must not
    // point at a local of this function.
    auto result = std::make_shared<SaleReviewResult>();
    result->recipient = review.recipient.isEmpty() ? QStringLiteral("CLIENT") : review.recipient;
    if (review.viaAssociate) {
        auto *caption = new QLabel(QStringLiteral("Send Deal Note To"));
        auto *recipient = new QComboBox;
        recipient->setObjectName(QStringLiteral("reviewRecipient"));
        recipient->addItem(QStringLiteral("Client"), QStringLiteral("CLIENT"));
        recipient->addItem(QStringLiteral("BA"), QStringLiteral("BA"));
        // "BA" is found at index 1. No match gives -1, which max turns into 0, so the box always
        // shows an entry. The handler is connected afterwards and does not run for this first
        // choice.
        recipient->setCurrentIndex(std::max(0, recipient->findData(result->recipient)));
        QObject::connect(recipient, &QComboBox::currentIndexChanged, dialog, [recipient, result] {
            const QString value = recipient->currentData().toString();
            result->recipient = value.isEmpty() ? QStringLiteral("CLIENT") : value;
        });
        column->addSpacing(12);
        column->addWidget(caption);
        column->addWidget(recipient);
    }

    auto *acknowledge =
        new QCheckBox(QStringLiteral("I acknowledge that all entered information is correct."));
    acknowledge->setObjectName(QStringLiteral("reviewAcknowledge"));
    column->addSpacing(12);
    column->addWidget(acknowledge);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // Measured only now that the body is complete, since its size hint depends on the rows added.
    // A hint of 300 gives a minimum height of 300; one of 700 is held at 480.
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), kSaleReviewMaxHeight));
    frame.content->addWidget(scroll);

    auto *back = new QPushButton(QStringLiteral("BACK"), dialog);
    back->setObjectName(QStringLiteral("reviewBack"));
    // Push buttons in a dialog are auto-default, which lets Enter press them; BACK is taken out of
    // that.
    back->setAutoDefault(false);
    auto *confirm = new QPushButton(QStringLiteral("CONFIRM SUBMIT"), dialog);
    confirm->setObjectName(QStringLiteral("reviewConfirm"));
    confirm->setEnabled(false);
    frame.actions->addWidget(back);
    frame.actions->addWidget(confirm);
    // The signal drives the button both ways: clearing the tick disables it again.
    QObject::connect(acknowledge, &QCheckBox::toggled, confirm, &QPushButton::setEnabled);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, acknowledge] {
        if (acknowledge->isChecked())
            dialog->accept();
    });

    // The dialog can be destroyed while the coroutine is suspended, for example together with its
    // parent. The guard is then null and the deletion is skipped.
    QPointer<QDialog> guard(dialog);
    const int code = co_await recovery_dialogs::run(dialog);
    if (guard)
        guard->deleteLater();
    result->confirmed = code == QDialog::Accepted;
    co_return *result;
}

} // namespace sale_review
