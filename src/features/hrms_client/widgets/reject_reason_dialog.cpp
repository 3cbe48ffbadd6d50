/*
 * Asks for a rejection reason in a modal-style form and hands it back through a coroutine. Each
 * edit goes through limitLength, which cuts the text and updates the counter, and then takes down
 * the error line. The Reject button runs submit, which either shows the error and stays open or
 * stores the trimmed reason and accepts. showRejectReasonDialog creates the dialog, waits for its
 * result, schedules its deletion and turns the outcome into an optional string.
 */
#include "features/hrms_client/widgets/reject_reason_dialog.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/dialog_backdrop.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

using namespace hr_look;

const QString kEmptyReason = QStringLiteral("Type a reason so the employee knows why.");
constexpr int kFieldLines = 3;

} // namespace

RejectReasonDialog::RejectReasonDialog(const QString &title, const QString &subtitle,
                                       QWidget *parent, const QString &note)
    : GuardedDialog<QDialog>(parent)
{
    // The style sheet below selects by this name, so the two must change together.
    setObjectName(QStringLiteral("rejectReasonDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QDialog#rejectReasonDialog { background: white;"
                                 " border-radius: 16px; }"));
    setMinimumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(iconLabel(QStringLiteral("cancel"), 22, color(redAccent)));
    auto *heading = label(title, 16, ink, theme::weightBold);
    heading->setObjectName(QStringLiteral("rejectTitle"));
    head->addWidget(heading, 1);
    column->addLayout(head);
    column->addSpacing(6);

    if (!subtitle.isEmpty()) {
        auto *sub = label(subtitle, 12.5, slate);
        sub->setObjectName(QStringLiteral("rejectSubtitle"));
        sub->setWordWrap(true);
        column->addWidget(sub);
        column->addSpacing(4);
    }
    column->addWidget(
        label(QStringLiteral("Reason for rejection"), 12.5, slate, theme::weightMedium));
    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("rejectReason"));
    m_field->setPlaceholderText(
        QStringLiteral("e.g. Month-end closing — please pick another date."));
    // Tab moves on to the buttons instead of typing a tab character into the reason.
    m_field->setTabChangesFocus(true);
    const int lineH = QFontMetrics(m_field->font()).lineSpacing();
    // Room for three lines plus 20 for frame and padding: a line spacing of 16 gives 68.
    m_field->setFixedHeight(lineH * kFieldLines + 20);
    m_field->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; border: 1px solid %1;"
                       " border-radius: 10px; padding: 4px; }"
                       "QPlainTextEdit:focus { border: 1.6px solid %2; }")
            .arg(theme::css(theme::fieldOutline), theme::css(brandBlue)) +
        theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
    column->addWidget(m_field);

    auto *under = new QHBoxLayout;
    m_error = label(QString(), 11.5, danger);
    m_error->setObjectName(QStringLiteral("rejectError"));
    m_error->hide();
    m_counter = label(QStringLiteral("0/%1").arg(kMaxLength), 11, slate);
    m_counter->setObjectName(QStringLiteral("rejectCounter"));
    under->addWidget(m_error, 1);
    under->addStretch();
    under->addWidget(m_counter);
    column->addLayout(under);
    column->addWidget(
        label(note, 11.5, slate));

    // Any edit withdraws the error, so a message from an earlier submit does not stay beside a
    // reason being typed.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        limitLength();
        m_error->hide();
        m_error->clear();
    });

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("rejectCancel"));
    cancel->setStyleSheet(textButtonSheet(color(slate)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *reject = new QPushButton(QStringLiteral("Reject"));
    reject->setObjectName(QStringLiteral("rejectSubmit"));
    workforce_ui::wfPrimaryButton(reject, color(redAccent));
    connect(reject, &QPushButton::clicked, this, &RejectReasonDialog::submit);
    actions->addWidget(cancel);
    actions->addWidget(reject);
    column->addLayout(actions);
    guardInputs();
    m_field->setFocus();
}

QString RejectReasonDialog::errorText() const
{
    // isHidden reads the label's own flag, so the answer is right even while the dialog itself is
    // not on screen; isVisible would be false then.
    return m_error->isHidden() ? QString() : m_error->text();
}

void RejectReasonDialog::limitLength()
{
    QString text = m_field->toPlainText();
    if (text.size() > kMaxLength) {
        // setPlainText emits textChanged, which would call this method again from within itself.
        const QSignalBlocker block(m_field);
        // The cut is at the end, wherever the typing was: 260 pasted characters keep the first 255
        // and the counter reads 255/255.
        text.truncate(kMaxLength);
        m_field->setPlainText(text);
        m_field->moveCursor(QTextCursor::End);
    }
    m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kMaxLength));
}

void RejectReasonDialog::submit()
{
    // A reason of blanks only trims to nothing and is refused like an empty one.
    const QString reason = m_field->toPlainText().trimmed();
    if (reason.isEmpty()) {
        m_error->setText(kEmptyReason);
        m_error->show();
        return;
    }
    // Stored before accept, because closing can wake the waiting coroutine, which reads reason().
    m_reason = reason;
    accept();
}

namespace reject_reason_dialog {

QCoro::Task<std::optional<QString>> showRejectReasonDialog(QWidget *context, QString title,
                                                           QString subtitle, QString note)
{
    // The dialog is a child of context and can be destroyed with it during the wait; the QPointer
    // then turns null.
    QPointer<RejectReasonDialog> dialog = new RejectReasonDialog(title, subtitle, context, note);
    const int result = co_await workforce_ui::wfShowDialog(dialog, context);
    // deleteLater only queues the deletion, so the reason can still be read below.
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted || !dialog || dialog->reason().isEmpty())
        co_return std::nullopt;
    co_return dialog->reason();
}

} // namespace reject_reason_dialog
