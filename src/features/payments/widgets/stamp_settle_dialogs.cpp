/*
 * Runs two dialogs as coroutines: one asks before stamp duty is settled and yields a bool, the
 * other reports the deals that were refused. Both get their shell from one helper, which hands
 * back a content column and a button row to fill, and both put their rows in a height-capped
 * scroll area. Each dialog is a child of context and is awaited, so it may be destroyed during the
 * wait; QPointers are checked afterwards before it is touched.
 */
#include "features/payments/widgets/stamp_settle_dialogs.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "features/payments/stamp_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace stamp_dialogs {

namespace {

constexpr int kListHeight = 220;

// Keeps a long list scrolling inside kListHeight instead of stretching the dialog. setWidget gives
// the scroll area ownership of content, and setWidgetResizable makes content follow the area's
// width, which the wrapped labels need because the horizontal bar is off.
QScrollArea *scrollingColumn(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setProperty("stampRole", QStringLiteral("plain"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setMaximumHeight(kListHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Returns, through content and actions, the two layouts the caller fills before running the
// dialog. name is also the prefix for the heading: "stampConfirm" gives "stampConfirmTitle". The
// caller deletes the dialog, unless context is destroyed first and takes it along.
QDialog *frame(QWidget *context, const QString &name, const QString &title, QVBoxLayout **content,
               QHBoxLayout **actions)
{
    auto *dialog = new QDialog(context);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setStyleSheet(stamp_look::styleSheet());
    auto *heading =
        stamp_look::label(title, stamp_look::ink, stamp_look::titleText, theme::weightBold, dialog);
    heading->setObjectName(name + QStringLiteral("Title"));
    heading->setWordWrap(true);
    auto *body = new QWidget(dialog);
    body->setFixedWidth(stamp_look::dialogWidth);
    *content = new QVBoxLayout(body);
    (*content)->setContentsMargins(0, 0, 0, 0);
    (*content)->setSpacing(8);
    *actions = new QHBoxLayout;
    (*actions)->addStretch(1);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(heading);
    layout->addWidget(body);
    // The button row has no parent until this call hands it to the dialog's layout.
    layout->addLayout(*actions);
    return dialog;
}

} // namespace

// A single row is named by its deal code; any other count is shown as a number, so three rows give
// "Settle stamp duty for 3 deals".
QString confirmTitle(const QList<stamp_desk::StampRow> &rows)
{
    if (rows.size() == 1)
        return QStringLiteral("Settle stamp duty — ") + rows.first().dealCode;
    return QStringLiteral("Settle stamp duty for ") + QString::number(rows.size()) +
           QStringLiteral(" deals");
}

// With nothing settled the refused count is left out; settled 3 and refused 2 give "3 settled, 2
// could not".
QString failuresTitle(int settled, qsizetype refused)
{
    if (settled == 0)
        return QStringLiteral("Could not settle");
    return QString::number(settled) + QStringLiteral(" settled, ") + QString::number(refused) +
           QStringLiteral(" could not");
}

QCoro::Task<bool> confirmSettlement(QWidget *context, QList<stamp_desk::StampRow> rows,
                                    QStringList payerTexts)
{
    QPointer<QWidget> guard(context);
    QVBoxLayout *content = nullptr;
    QHBoxLayout *actions = nullptr;
    QPointer<QDialog> dialog =
        frame(context, QStringLiteral("stampConfirm"), confirmTitle(rows), &content, &actions);

    // Amounts are added in whole paise and formatted once, at the end: rows of 10050 and 20025
    // paise total 30075.
    qint64 total = 0;
    for (const auto &row : rows)
        total = money::addPaise(total, row.pendingStamp);
    auto *totalLabel =
        stamp_look::label(QStringLiteral("Total: ") + currency_format::formatPaiseSymbol(total),
                          stamp_look::pending, stamp_look::bodyText + 1, theme::weightBold, dialog);
    totalLabel->setObjectName(QStringLiteral("stampConfirmTotal"));
    content->addWidget(totalLabel);

    auto *list = new QWidget(dialog);
    auto *lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    // Payer texts are matched to rows by index; value(i) gives an empty text if that list is
    // shorter.
    for (int i = 0; i < rows.size(); ++i) {
        const auto &row = rows.at(i);
        auto *line =
            stamp_look::label(row.dealCode + QStringLiteral("  ·  ") +
                                  currency_format::formatPaiseSymbol(row.pendingStamp) +
                                  QStringLiteral("  →  ") + payerTexts.value(i),
                              stamp_look::ink, stamp_look::bodyText, theme::weightRegular, list);
        line->setObjectName(QStringLiteral("stampConfirmLine"));
        line->setWordWrap(true);
        lines->addWidget(line);
    }
    lines->addStretch(1);
    content->addWidget(scrollingColumn(list, dialog));

    auto *note = stamp_look::label(
        QStringLiteral("This stamp duty will be settled immediately — no separate approval is "
                       "needed. Company-borne stamp duty is paid from the bank; for vendor / "
                       "client cases it is only recorded."),
        stamp_look::muted, stamp_look::smallText, theme::weightRegular, dialog);
    note->setObjectName(QStringLiteral("stampConfirmNote"));
    note->setWordWrap(true);
    content->addWidget(note);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("stampConfirmCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    auto *settle = new QPushButton(
        rows.size() == 1 ? QStringLiteral("Settle") : QStringLiteral("Settle all"), dialog);
    settle->setObjectName(QStringLiteral("stampConfirmSettle"));
    settle->setProperty("stampRole", QStringLiteral("settle"));
    settle->setDefault(true);
    // Escape also ends in reject(), so it counts as Cancel.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(settle, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(settle);

    const int result = co_await recovery_dialogs::run(dialog);
    // The pointer is null here if context was destroyed during the wait and took the dialog with
    // it.
    if (dialog)
        dialog->deleteLater();
    // Acceptance counts only while context is alive, so the caller never gets true for a window
    // that has gone. A null context gives false even after Settle.
    co_return guard &&result == QDialog::Accepted;
}

QCoro::Task<> showFailures(QWidget *context, int settled, QList<QJsonObject> refused)
{
    QVBoxLayout *content = nullptr;
    QHBoxLayout *actions = nullptr;
    QPointer<QDialog> dialog = frame(context, QStringLiteral("stampFailures"),
                                     failuresTitle(settled, refused.size()), &content, &actions);

    auto *list = new QWidget(dialog);
    auto *lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    for (const QJsonObject &result : refused) {
        // The deal is named by its code, or by its id when the code comes back empty.
        QString code = json::text(result, QStringLiteral("deal_code"));
        if (code.isEmpty())
            code = json::text(result, QStringLiteral("deal_id"));
        auto *deal =
            stamp_look::label(code, stamp_look::ink, stamp_look::bodyText, theme::weightBold, list);
        deal->setObjectName(QStringLiteral("stampFailureDeal"));
        auto *error =
            stamp_look::label(json::text(result, QStringLiteral("error")), stamp_look::pending,
                              stamp_look::smallText, theme::weightRegular, list);
        error->setObjectName(QStringLiteral("stampFailureError"));
        error->setWordWrap(true);
        lines->addWidget(deal);
        lines->addWidget(error);
    }
    lines->addStretch(1);
    content->addWidget(scrollingColumn(list, dialog));

    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("stampFailuresOk"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(ok);

    // The result is dropped: OK and Escape both just end the report.
    co_await recovery_dialogs::run(dialog);
    if (dialog)
        dialog->deleteLater();
}

} // namespace stamp_dialogs
