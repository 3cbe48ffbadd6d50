#include "core/widgets/confirm_dialog.h"

#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/dialog_run.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace confirm_dialog {

QCoro::Task<bool> ask(QWidget *context, QString title, QString text, QString confirmLabel)
{
    return ask(context, std::move(title), std::move(text), Buttons{std::move(confirmLabel)});
}

QCoro::Task<bool> ask(QWidget *context, QString title, QString text, Buttons buttons)
{
    QPointer<QWidget> guard(context);
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    // A font set in pixels has no point size.
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
    else if (bold.pixelSize() > 0)
        bold.setPixelSize(qRound(bold.pixelSize() * 1.15));
    heading->setFont(bold);
    auto *body = new QLabel(text, dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    body->setMinimumWidth(320);
    auto *cancel = new QPushButton(buttons.cancelLabel, dialog);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    auto *ok = new QPushButton(buttons.confirmLabel, dialog);
    ok->setObjectName(QStringLiteral("confirmOk"));
    if (buttons.destructive)
        markDestructive(ok);
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(row);
    auto running = dialog_run::run(dialog, context);
    const int result = co_await std::move(running);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted &&guard;
}

void markDestructive(QPushButton *button)
{
    // Only the colours: the size and shape stay those of every button of the look.
    const QColor fill = theme::color(theme::danger);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }"
                                         "QPushButton:hover { background-color: %3; }")
                              .arg(theme::css(fill), theme::css(theme::onPrimary),
                                   theme::css(fill.darker(112))));
}

} // namespace confirm_dialog
