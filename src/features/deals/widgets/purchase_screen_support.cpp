#include "features/deals/widgets/purchase_screen_support.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/widgets/snack_bar.h"
#include "features/deals/purchase_list_look.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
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

send::CheckResult findSaved(const CrmList &records,
                            const std::function<bool(const QJsonObject &)> &isSame)
{
    if (!records.ok)
        return send::CheckResult::unknown(records.error);
    for (const QJsonObject &record : records.value) {
        if (isSame(record))
            return send::CheckResult::found(record);
    }
    return send::CheckResult::notFound();
}

QString savedText(const QString &saved, const QString &code)
{
    return saved + (code.isEmpty() ? QString() : QStringLiteral(" (") + code + QLatin1Char(')')) +
           QLatin1Char('.');
}

QPushButton *panelCancelButton(const QString &objectName)
{
    auto *button = new QPushButton(QStringLiteral("Cancel"));
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(purchase_look::panelCancelSheet());
    return button;
}

FormPanel formPanel(QWidget *content, const QString &submitLabel, const QString &submitName,
                    std::function<void()> onSubmit)
{
    FormPanel made;
    auto *footer = new QWidget;
    auto *footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    made.submit = new RecoverySubmitButton(submitLabel, false, std::move(onSubmit), true);
    made.submit->setObjectName(submitName);
    made.cancel = panelCancelButton(QStringLiteral("cancelButton"));
    footerColumn->addWidget(made.submit);
    footerColumn->addWidget(made.cancel);
    made.panel = new RecoverySidePanel({content}, footer);
    return made;
}

void setChildText(QWidget *row, const char *name, const QString &text)
{
    if (auto *label = row->findChild<QLabel *>(QLatin1String(name)))
        label->setText(text);
}

void setPanelFigure(QWidget *row, bool shown, const QString &value, const QString &label)
{
    row->setVisible(shown);
    setChildText(row, "panelFigureValue", value);
    if (!label.isEmpty())
        setChildText(row, "panelFigureLabel", label);
}

void noticesInSnackBar(send::SendGuard *send, QWidget *screen)
{
    send->setNotifier([screen](const QString &text, send::SendGuard::Tone tone) {
        const SnackBar::Kind look = tone == send::SendGuard::Tone::Error ? SnackBar::Kind::Error
                                    : tone == send::SendGuard::Tone::Success
                                        ? SnackBar::Kind::Success
                                        : SnackBar::Kind::Info;
        SnackBar::show(screen, text, look, kUnknownOutcomeMs);
    });
}

void followSend(RecoverySubmitButton *panelSubmit, RecoverySubmitButton *barSubmit, bool busy,
                bool saved)
{
    panelSubmit->setBusy(busy);
    barSubmit->setBusy(busy);
    if (saved) {
        panelSubmit->setEnabled(false);
        barSubmit->setEnabled(false);
    }
}

} // namespace purchase_screens
