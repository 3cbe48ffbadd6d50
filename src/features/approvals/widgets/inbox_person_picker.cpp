/*
 * Filters person records by name and hands the chosen one back to the caller that awaits pick().
 * Text typed in the field goes to the model, which rebuilds its list of matching positions and
 * resets the view. A click or an activation passes the row to choose(), which finds the person
 * through those same positions and finishes the sheet with the record. A row number therefore
 * holds only until the next filter change.
 */
#include "features/approvals/widgets/inbox_person_picker.h"

#include "core/json.h"
#include "core/theme/icons.h"
#include "core/widgets/sheet_host.h"
#include "features/approvals/approvals_inbox_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

InboxPeopleModel::InboxPeopleModel(const QList<QJsonObject> &people, QObject *parent)
    : QAbstractListModel(parent), m_people(people)
{
    // Fills m_shown with all positions; the model has no rows until a filter has run.
    setFilter(QString());
}

void InboxPeopleModel::setFilter(const QString &text)
{
    const QString needle = text.trimmed().toLower();
    beginResetModel();
    // Holds positions in m_people, in the order given. With Asha, Ravi and Sara and the text " RA
    // ", the needle is "ra", m_shown becomes 1 and 2, and row 0 is Ravi.
    m_shown.clear();
    for (int i = 0; i < m_people.size(); ++i) {
        if (needle.isEmpty() ||
            json::text(m_people.at(i), QStringLiteral("name")).toLower().contains(needle))
            m_shown.append(i);
    }
    endResetModel();
}

QJsonObject InboxPeopleModel::person(int row) const
{
    // A row out of range gives an empty object, which choose() takes as nothing picked.
    return row >= 0 && row < m_shown.size() ? m_people.at(m_shown.at(row)) : QJsonObject();
}

int InboxPeopleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant InboxPeopleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const QJsonObject p = m_people.at(m_shown.at(index.row()));
    switch (role) {
    case Qt::DisplayRole: {
        QStringList roles;
        if (p.value(QStringLiteral("is_requester")).toBool(false))
            roles << QStringLiteral("requests");
        if (p.value(QStringLiteral("is_approver")).toBool(false))
            roles << QStringLiteral("approvals");
        const QString name = json::text(p, QStringLiteral("name"));
        // With both flags the second line reads "requests · approvals"; with neither, the name
        // stands alone on one line.
        return roles.isEmpty() ? name : name + QLatin1Char('\n') + roles.join(QStringLiteral(" · "));
    }
    case Qt::DecorationRole:
        return icons::icon(QStringLiteral("person"),
                           approvals_inbox_look::color(approvals_inbox_look::grey), 20);
    case PersonRole:
        return p;
    default:
        return {};
    }
}

InboxPersonPicker::InboxPersonPicker(const QList<QJsonObject> &people, QWidget *parent)
    : QWidget(parent), m_model(new InboxPeopleModel(people, this))
{
    namespace look = approvals_inbox_look;
    setObjectName(QStringLiteral("personPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(look::label(QStringLiteral("Select person"), look::ink, look::titleText,
                                  theme::weightBold, this));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("personFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Type to filter…"));
    connect(m_filter, &QLineEdit::textChanged, m_model, &InboxPeopleModel::setFilter);
    column->addWidget(m_filter);
    // Without people m_list stays null, and so does what list() returns; the filter field exists
    // either way.
    if (people.isEmpty()) {
        QLabel *none = look::label(QStringLiteral("Nobody has raised or decided an approval yet."),
                                   look::grey, look::bodyText, theme::weightRegular, this);
        none->setObjectName(QStringLiteral("noPeople"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        column->addWidget(none, 1);
    } else {
        m_list = new QListView(this);
        m_list->setObjectName(QStringLiteral("peopleList"));
        m_list->setModel(m_model);
        m_list->setFrameShape(QFrame::NoFrame);
        // Rows have one or two lines depending on the roles, so one row's height cannot stand for
        // the others.
        m_list->setUniformItemSizes(false);
        m_list->setIconSize(QSize(20, 20));
        m_list->setSpacing(2);
        m_list->setCursor(Qt::PointingHandCursor);
        connect(m_list, &QListView::clicked, this,
                [this](const QModelIndex &index) { choose(index.row()); });
        // Covers the keyboard, such as Enter on the current row.
        connect(m_list, &QListView::activated, this,
                [this](const QModelIndex &index) { choose(index.row()); });
        column->addWidget(m_list, 1);
    }
    // Waits for the event loop, so the caller can first place the picker in its sheet. With
    // m_filter as context, the call is dropped if the field is gone by then.
    QTimer::singleShot(0, m_filter, [f = m_filter] { f->setFocus(); });
}

void InboxPersonPicker::choose(int row)
{
    const QJsonObject p = m_model->person(row);
    if (p.isEmpty())
        return;
    if (SheetHost *sheet = SheetHost::of(this))
        sheet->done(QVariant(p));
}

QCoro::Task<QVariant> InboxPersonPicker::pick(QWidget *parent, QList<QJsonObject> people)
{
    SheetHost::Options options;
    options.heightFactor = 0.7;
    SheetHost *sheet = SheetHost::open(parent, new InboxPersonPicker(people), options);
    co_return co_await sheet->result();
}
