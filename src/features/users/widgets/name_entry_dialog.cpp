#include "features/users/widgets/name_entry_dialog.h"

#include "core/async.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/users/widgets/users_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

NameEntryDialog::NameEntryDialog(Options options, QWidget *parent)
    : QDialog(parent), m_options(std::move(options))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(22, 20, 22, 16);
    v->setSpacing(14);
    QLabel *title = hr_look::label(m_options.title, 17, users_look::ink, theme::weightBold);
    title->setObjectName(QStringLiteral("nameEntryTitle"));
    v->addWidget(title);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("nameEntryField"));
    m_field->setFixedWidth(380);
    m_field->setText(m_options.initial);
    app_input_decoration::appInputDecoration(m_options.label, m_options.hint, m_options.icon)
        .apply(m_field);
    v->addWidget(m_field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("nameEntryCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_main = new QPushButton(m_options.actionText);
    m_main->setObjectName(QStringLiteral("nameEntryMain"));
    m_main->setDefault(true);
    m_main->setMinimumWidth(96);
    m_main->setStyleSheet(hr_look::primaryButtonSheet(users_look::color(users_look::brand)));
    connect(m_main, &QPushButton::clicked, this, [this] { detach(submit()); });
    auto *inner = new QHBoxLayout(m_main);
    inner->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(14, 2, users_look::color(hr_look::white));
    m_spinner->setObjectName(QStringLiteral("nameEntryBusy"));
    m_spinner->hide();
    inner->addWidget(m_spinner, 0, Qt::AlignCenter);
    buttons->addWidget(cancel);
    buttons->addWidget(m_main);
    v->addLayout(buttons);
    // Words start with a capital letter as they are typed.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString capitalised = text;
        for (int i = 0; i < capitalised.size(); ++i)
            if (capitalised.at(i).isLetter() && (i == 0 || capitalised.at(i - 1).isSpace()))
                capitalised[i] = capitalised.at(i).toUpper();
        if (capitalised != text) {
            const int cursor = m_field->cursorPosition();
            m_field->setText(capitalised);
            m_field->setCursorPosition(cursor);
        }
    });
    QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
        if (field)
            field->setFocus();
    });
    m_leave = new LeaveGuard(this);
}

void NameEntryDialog::reject()
{
    m_leave->leave([this] { QDialog::reject(); });
}

void NameEntryDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_main->setEnabled(!busy && !m_running);
    m_main->setText(busy ? QString() : m_options.actionText);
    m_spinner->setVisible(busy);
}

QCoro::Task<> NameEntryDialog::submit()
{
    if (m_busy || m_running || !m_options.action)
        co_return;
    const QString name = m_field->text().trimmed();
    if (name.isEmpty())
        co_return;
    QPointer<NameEntryDialog> self(this);
    m_running = true;
    m_main->setEnabled(false);
    const bool ok = co_await m_options.action(name);
    if (!self)
        co_return;
    m_running = false;
    m_main->setEnabled(!m_busy);
    if (ok) {
        m_leave->markClean();
        accept();
    }
}

QCoro::Task<bool> NameEntryDialog::ask(QWidget *context, Options options,
                                       std::function<void(NameEntryDialog *)> onShown)
{
    QPointer<NameEntryDialog> dialog = new NameEntryDialog(std::move(options), context);
    dialog->setObjectName(dialog->m_options.objectName);
    DialogBackdrop::present(dialog, context);
    if (onShown)
        onShown(dialog);
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}
