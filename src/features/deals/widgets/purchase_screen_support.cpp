#include "features/deals/widgets/purchase_screen_support.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/widgets/app_messages.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace purchase_screens {

bool closeScreen(QWidget *screen, const QVariant &result)
{
    Navigator *navigator = screen ? Navigator::of(screen) : nullptr;
    return navigator && navigator->closeRoute(screen, result);
}

QString unknownOutcomeText(const QString &what, const QString &done)
{
    return QStringLiteral("No answer from the server in time: ") + what +
           QStringLiteral(" may or may not have been ") + done +
           QStringLiteral(". Check before trying again.");
}

} // namespace purchase_screens

namespace purchase_screens {

QCoro::Task<SavedCheck> findSaved(QCoro::Task<CrmList> list,
                                  std::function<bool(const QJsonObject &)> isSame, QString codeKey)
{
    SavedCheck check;
    CrmList records;
    try {
        records = co_await std::move(list);
        if (!records.ok)
            check.failure = records.error.trimmed();
    } catch (const std::exception &error) {
        check.failure = app_messages::describeApiError(error).trimmed();
    }
    if (!check.failure.isEmpty())
        co_return check;
    check.result = SavedCheck::Result::NotFound;
    for (const QJsonObject &record : std::as_const(records.value)) {
        if (!isSame(record))
            continue;
        check.result = SavedCheck::Result::Found;
        check.code = json::text(record, codeKey).trimmed();
        break;
    }
    co_return check;
}

QString savedText(const QString &saved, const QString &code)
{
    return saved + (code.isEmpty() ? QString() : QStringLiteral(" (") + code + QLatin1Char(')')) +
           QLatin1Char('.');
}

QCoro::Task<bool> confirmSaveAgain(QWidget *parent, QString objectName, QString title, QString text,
                                   QString okText)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(objectName + QStringLiteral("Dialog"));
    const auto frame = recovery_dialogs::buildFrame(dialog, title);
    auto *label = new QLabel(text, dialog);
    label->setWordWrap(true);
    frame.content->addWidget(label);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(objectName + QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    auto *confirm = new QPushButton(okText, dialog);
    confirm->setObjectName(objectName + QStringLiteral("Ok"));
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QPointer<QDialog> guard(dialog);
    const int result = co_await recovery_dialogs::run(dialog);
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}

} // namespace purchase_screens
