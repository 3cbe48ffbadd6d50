#pragma once

// Asks where the people of an organisation go before it is deleted. The dialog only asks: it
// never calls the backend itself; the caller deletes the organisation with the answer.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SearchableDropdown;

// The answer: the organisation that takes over the people; none when nobody was in it.
struct OrgDeleteChoice
{
    std::optional<qint64> targetId;
};

// Gives the organisation's people (records with "full_name" and "username").
using OrgPeopleLoader = std::function<QCoro::Task<QJsonArray>()>;

class OrganisationDeleteDialog : public QDialog
{
    Q_OBJECT
public:
    // The names listed before "+N more".
    static constexpr int kNamesShown = 3;

    // organisation: "id" and "name"; others: the organisations the people may move to. The
    // loader runs once, at once.
    OrganisationDeleteDialog(OrgPeopleLoader loader, const QJsonObject &organisation,
                             const QList<QJsonObject> &others, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    std::optional<qint64> target() const { return m_target; }
    const QJsonArray &people() const { return m_people; }
    // Set once the user confirmed.
    std::optional<OrgDeleteChoice> choice() const { return m_choice; }

    // The listed name of a person: the trimmed "full_name", else "username".
    static QString nameOf(const QJsonObject &person);
    // The first kNamesShown names joined with ", ", then " +N more" for the rest.
    static QString namesLine(const QJsonArray &people);

signals:
    void loadFinished();

private:
    QCoro::Task<> load(OrgPeopleLoader loader);
    void render();
    void confirm();
    bool canConfirm() const;

    QJsonObject m_organisation;
    QList<QJsonObject> m_others;
    QJsonArray m_people;
    bool m_loading = true;
    bool m_closed = false;
    std::optional<QString> m_error;
    std::optional<qint64> m_target;
    std::optional<OrgDeleteChoice> m_choice;

    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_confirm = nullptr;
};

namespace organisation_delete_dialog {

// Shows the dialog over context's window; the choice when confirmed, none when cancelled or
// dismissed.
QCoro::Task<std::optional<OrgDeleteChoice>>
showOrganisationDeleteDialog(QWidget *context, OrgPeopleLoader loader, QJsonObject organisation,
                             QList<QJsonObject> others);

} // namespace organisation_delete_dialog
