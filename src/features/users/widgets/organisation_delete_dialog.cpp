#include "features/users/widgets/organisation_delete_dialog.h"

#include "core/json.h"
#include "core/theme/theme_css.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using namespace hr_look;

constexpr int kOrgDeleteBodyWidth = 380;
constexpr int kNamesMaxHeight = 108;
constexpr int kSpinnerSize = 22;

QString quotedName(const QJsonObject &organisation)
{
    return QLatin1Char('"') + json::text(organisation, QStringLiteral("name")) + QLatin1Char('"');
}

std::optional<qint64> idOf(const QJsonObject &record)
{
    return json::optInteger(record, QStringLiteral("id"));
}

} // namespace

OrganisationDeleteDialog::OrganisationDeleteDialog(OrgPeopleLoader loader,
                                                   const QJsonObject &organisation,
                                                   const QList<QJsonObject> &others,
                                                   QWidget *parent)
    : QDialog(parent), m_organisation(organisation), m_others(others)
{
    setObjectName(QStringLiteral("organisationDeleteDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QDialog#organisationDeleteDialog { background: white;"
                                 " border-radius: 16px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);

    auto *title = label(QStringLiteral("Delete organisation"), 16, ink, theme::weightBold);
    title->setObjectName(QStringLiteral("orgDeleteTitle"));
    column->addWidget(title);

    auto *body = new QWidget;
    body->setFixedWidth(kOrgDeleteBodyWidth);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("orgDeleteCancel"));
    cancel->setStyleSheet(textButtonSheet(color(slate)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton;
    m_confirm->setObjectName(QStringLiteral("orgDeleteConfirm"));
    workforce_ui::wfPrimaryButton(m_confirm, color(redAccent));
    connect(m_confirm, &QPushButton::clicked, this, &OrganisationDeleteDialog::confirm);
    actions->addWidget(cancel);
    actions->addWidget(m_confirm);
    column->addLayout(actions);

    connect(this, &QDialog::finished, this, [this] { m_closed = true; });
    render();
    load(std::move(loader));
}

QString OrganisationDeleteDialog::nameOf(const QJsonObject &person)
{
    const QString full = json::text(person, QStringLiteral("full_name")).trimmed();
    if (!full.isEmpty())
        return full;
    return json::text(person, QStringLiteral("username"));
}

QString OrganisationDeleteDialog::namesLine(const QJsonArray &people)
{
    QStringList names;
    for (qsizetype i = 0; i < people.size() && i < kNamesShown; ++i)
        names << nameOf(people.at(i).toObject());
    QString line = names.join(QStringLiteral(", "));
    if (people.size() > kNamesShown)
        line += QStringLiteral(" +%1 more").arg(people.size() - kNamesShown);
    return line;
}

QCoro::Task<> OrganisationDeleteDialog::load(OrgPeopleLoader loader)
{
    QPointer<OrganisationDeleteDialog> self(this);
    try {
        QJsonArray people;
        if (loader)
            people = co_await loader();
        if (!self || m_closed)
            co_return;
        m_people = people;
        if (!m_people.isEmpty() && m_others.size() == 1)
            m_target = idOf(m_others.first());
    } catch (const std::exception &e) {
        if (!self || m_closed)
            co_return;
        m_error = app_messages::userErrorText(e);
    }
    m_loading = false;
    render();
    emit loadFinished();
}

bool OrganisationDeleteDialog::canConfirm() const
{
    if (m_loading || m_error)
        return false;
    if (m_people.isEmpty())
        return true;
    return !m_others.isEmpty() && m_target.has_value();
}

void OrganisationDeleteDialog::confirm()
{
    if (!canConfirm())
        return;
    m_choice = OrgDeleteChoice{m_people.isEmpty() ? std::nullopt : m_target};
    accept();
}

void OrganisationDeleteDialog::render()
{
    if (m_content) {
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget;
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_body->addWidget(m_content);
    m_content->show();

    m_confirm->setText(m_people.isEmpty() ? QStringLiteral("Delete")
                                          : QStringLiteral("Move && delete"));
    m_confirm->setEnabled(canConfirm());

    if (m_loading) {
        auto *spinner = new Spinner(kSpinnerSize, 2.5, color(brandBlue));
        spinner->setObjectName(QStringLiteral("orgDeleteSpinner"));
        col->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    if (m_error) {
        auto *error = label(*m_error, 13, danger);
        error->setObjectName(QStringLiteral("orgDeleteError"));
        error->setWordWrap(true);
        col->addWidget(error);
        return;
    }
    auto *message = label(QString(), 13, slate);
    message->setObjectName(QStringLiteral("orgDeleteMessage"));
    message->setWordWrap(true);
    col->addWidget(message);
    const QString name = quotedName(m_organisation);
    if (m_people.isEmpty()) {
        message->setText(QStringLiteral("Delete ") + name +
                         QStringLiteral("? Nobody is in it, and this can't be undone."));
        return;
    }
    const QString count = QString::number(m_people.size()) + QStringLiteral(" user(s) are in ");
    if (m_others.isEmpty()) {
        message->setText(count + name +
                         QStringLiteral(", and there's no other organisation to move them to."
                                        " Add one first, or move them individually, then"
                                        " delete this."));
        return;
    }
    message->setText(count + name +
                     QStringLiteral(". Move them to another organisation, then it can be"
                                    " deleted."));

    auto *names = label(namesLine(m_people), 12.5, ink);
    names->setObjectName(QStringLiteral("orgDeletePeople"));
    names->setWordWrap(true);
    names->setContentsMargins(10, 8, 10, 8);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("orgDeletePeopleBox"));
    scroll->setWidget(names);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(kNamesMaxHeight);
    scroll->setStyleSheet(boxSheet(QStringLiteral("QScrollArea#orgDeletePeopleBox"), color(page),
                                   color(line), 1, 10));
    col->addWidget(scroll);

    auto *target = new SearchableDropdown;
    target->setObjectName(QStringLiteral("orgDeleteTarget"));
    target->setLabel(QStringLiteral("Move them to"));
    target->setCaption(QStringLiteral("Move them to"));
    target->setExpanded(true);
    QList<DropdownItem> items;
    for (const QJsonObject &other : m_others) {
        if (const std::optional<qint64> id = idOf(other))
            items << DropdownItem{QVariant(*id),
                                  json::text(other, QStringLiteral("name")), {},
                                  QStringLiteral("apartment")};
    }
    target->setItems(items);
    if (m_target)
        target->setValue(QVariant(*m_target));
    connect(target, &SearchableDropdown::changed, this, [this, target](const QVariant &value) {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok);
        m_target = ok ? std::optional<qint64>(id) : std::nullopt;
        target->setValue(value);
        m_confirm->setEnabled(canConfirm());
    });
    col->addWidget(target);
}

namespace organisation_delete_dialog {

QCoro::Task<std::optional<OrgDeleteChoice>>
showOrganisationDeleteDialog(QWidget *context, OrgPeopleLoader loader, QJsonObject organisation,
                             QList<QJsonObject> others)
{
    QPointer<OrganisationDeleteDialog> dialog =
        new OrganisationDeleteDialog(std::move(loader), organisation, others, context);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    std::optional<OrgDeleteChoice> choice;
    if (dialog) {
        if (answer == QDialog::Accepted)
            choice = dialog->choice();
        dialog->deleteLater();
    }
    co_return choice;
}

} // namespace organisation_delete_dialog
