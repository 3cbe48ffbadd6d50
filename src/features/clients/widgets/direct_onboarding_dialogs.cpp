#include "features/clients/widgets/direct_onboarding_dialogs.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/wrapped_label.h"
#include "features/clients/models/direct_onboarding_controller.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace direct_onboarding_dialogs {

QString pendingEditLine(const QVariantMap &pending)
{
    QString by = pending.value(QStringLiteral("requested_by")).toString();
    if (by.isEmpty())
        by = QStringLiteral("—");
    QString line = QStringLiteral("By ") + by + QStringLiteral(" on ") +
                   date_utils::formatIst(pending.value(QStringLiteral("requested_at")).toString());
    QStringList fields;
    for (const QVariant &f : pending.value(QStringLiteral("changed_fields")).toList())
        fields.append(f.toString());
    if (!fields.isEmpty())
        line += QStringLiteral(" -- ") + fields.join(QStringLiteral(", "));
    return line + QStringLiteral(". The form shows the details as they are now; a new edit can be "
                                 "sent once that one is approved or rejected.");
}

QWidget *pendingEditBanner(const QVariantMap &pending, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("pendingEditBanner"));
    box->setStyleSheet(QStringLiteral("#pendingEditBanner{background:#FFF7ED;border:1px solid "
                                      "#FDBA74;border-radius:10px;} QLabel{color:#9A3412;}"));
    auto *row = new QHBoxLayout(box);
    auto *icon = new QLabel(box);
    icon->setPixmap(icons::icon(QStringLiteral("hourglass_top"), QColor(0xEA580C), 22).pixmap(22, 22));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("An edit is waiting for approval"), box);
    title->setStyleSheet(QStringLiteral("font-weight:700;"));
    auto *line = wrappedLabel(pendingEditLine(pending), {}, QStringLiteral("pendingEditLine"), box);
    texts->addWidget(title);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    return box;
}

namespace {

QWidget *directAssociateRow(const QVariantMap &row, bool chosen, QWidget *parent,
                            std::function<void()> onTap)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("associateRow"));
    button->setFlat(true);
    button->setStyleSheet(chosen ? QStringLiteral("QPushButton{background:#E3F2FD;text-align:left;}")
                                 : QStringLiteral("QPushButton{text-align:left;}"));
    auto *line = new QHBoxLayout(button);
    const QString name = row.value(QStringLiteral("name")).toString().trimmed();
    const QString code = row.value(QStringLiteral("ba_code")).toString();
    auto *badge = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), button);
    badge->setFixedSize(32, 32);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background:#004B93;color:white;border-radius:16px;"));
    line->addWidget(badge);
    auto *texts = new QLabel(
        (name.isEmpty() ? QStringLiteral("No Name") : name) + QLatin1Char('\n') +
            (code.isEmpty() ? QStringLiteral("No code") : code),
        button);
    texts->setObjectName(QStringLiteral("associateRowText"));
    texts->setTextFormat(Qt::PlainText);
    line->addWidget(texts, 1);
    if (chosen) {
        auto *tick = new QLabel(button);
        tick->setPixmap(icons::icon(QStringLiteral("check"), QColor(0x004B93), 18).pixmap(18, 18));
        line->addWidget(tick);
    }
    button->setMinimumHeight(52);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onTap));
    return button;
}

} // namespace

QCoro::Task<> openAssociateDialog(QWidget *context, DirectOnboardingController *controller)
{
    using T = DirectOnboardingController::Text;
    QPointer<DirectOnboardingController> ctl(controller);
    auto *dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("directAssociateDialog"));
    dialog->setMaximumWidth(520);
    auto *column = new QVBoxLayout(dialog);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(icons::icon(QStringLiteral("groups"), QColor(0x004B93), 22).pixmap(22, 22));
    header->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("Select Associate"), dialog);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    header->addWidget(title, 1);
    auto *close = new QPushButton(icons::icon(QStringLiteral("close")), QString(), dialog);
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    header->addWidget(close);
    column->addLayout(header);

    auto *searchRow = new QHBoxLayout;
    auto *field = new QLineEdit(controller->text(T::AssociateSearch), dialog);
    field->setObjectName(QStringLiteral("associateSearchField"));
    field->setPlaceholderText(QStringLiteral("Name or Associate code"));
    auto *search = new QPushButton(QStringLiteral("Search"), dialog);
    search->setObjectName(QStringLiteral("associateSearchButton"));
    searchRow->addWidget(field, 1);
    searchRow->addWidget(search);
    column->addLayout(searchRow);

    auto *results = new QStackedWidget(dialog);
    results->setFixedHeight(320);
    auto *spinnerPage = new QWidget(results);
    (new QVBoxLayout(spinnerPage))->addWidget(new AppLoader(32, {}, spinnerPage), 0, Qt::AlignCenter);
    auto *empty = new QLabel(QStringLiteral("Search an associate by name or code"), results);
    empty->setObjectName(QStringLiteral("associateEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea(results);
    scroll->setWidgetResizable(true);
    auto *failed = new ErrorRetryBlock(results);
    failed->setObjectName(QStringLiteral("associateSearchFailure"));
    results->addWidget(spinnerPage);
    results->addWidget(empty);
    results->addWidget(scroll);
    results->addWidget(failed);
    column->addWidget(results);

    const auto refresh = [=] {
        if (!ctl)
            return;
        if (ctl->associateSearching()) {
            results->setCurrentWidget(spinnerPage);
            return;
        }
        if (!ctl->associateSearchFailure().isEmpty()) {
            failed->setMessage(ctl->associateSearchFailure());
            results->setCurrentWidget(failed);
            return;
        }
        const QList<QVariantMap> rows = ctl->associateResults();
        if (rows.isEmpty()) {
            results->setCurrentWidget(empty);
            return;
        }
        auto *list = new QWidget;
        auto *listColumn = new QVBoxLayout(list);
        for (const QVariantMap &row : rows) {
            bool ok = false;
            const qint64 id = row.value(QStringLiteral("id")).toString().toLongLong(&ok);
            const bool chosen = ok && ctl->associateId() == id;
            listColumn->addWidget(directAssociateRow(row, chosen, list, [ctl, row, dialog] {
                if (ctl)
                    ctl->selectAssociate(row);
                dialog->accept();
            }));
        }
        listColumn->addStretch();
        // A row's own click brings the new list (the choice changes the controller's state).
        replaceScrollPage(scroll, list);
        results->setCurrentWidget(scroll);
    };
    refresh();
    const QMetaObject::Connection watch =
        QObject::connect(controller, &DirectOnboardingController::stateChanged, dialog, refresh);
    const auto run = [ctl, field] {
        if (!ctl)
            return;
        ctl->setText(T::AssociateSearch, field->text());
        QCoro::Task<> task = ctl->searchAssociates();
        QCoro::connect(std::move(task), ctl.data(), [] {});
    };
    QObject::connect(field, &QLineEdit::returnPressed, dialog, run);
    QObject::connect(failed, &ErrorRetryBlock::retryRequested, dialog, run);
    QObject::connect(search, &QPushButton::clicked, dialog, run);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    field->setFocus();

    QPointer<QDialog> guard(dialog);
    co_await recovery_dialogs::run(dialog);
    QObject::disconnect(watch);
    if (guard)
        guard->deleteLater();
}

} // namespace direct_onboarding_dialogs
