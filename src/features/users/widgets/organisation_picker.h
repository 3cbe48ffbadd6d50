#pragma once

// The organisation row of the create-user page: choose an organisation and keep the list it
// is chosen from (create, rename, delete) without leaving the form. Every change goes through
// the controller, which talks to the backend and reports failures.

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CreateUserController;
class QStackedLayout;
class QToolButton;
class SearchableDropdown;
class NameEntryDialog;

class OrganisationPicker : public QWidget
{
    Q_OBJECT
public:
    explicit OrganisationPicker(CreateUserController *controller, QWidget *parent = nullptr);

    // The chosen organisation when it is still in the list.
    std::optional<QJsonObject> chosen() const;
    // The text an organisation is listed with: its name, then "  (code)" when it has a code.
    static QString itemText(const QJsonObject &organisation);

    QCoro::Task<> showNameDialog(std::optional<QJsonObject> existing);
    QCoro::Task<> confirmDelete(QJsonObject organisation);

private:
    void refresh();

    CreateUserController *m_controller;
    QStackedLayout *m_stack = nullptr;
    SearchableDropdown *m_dropdown = nullptr;
    QToolButton *m_rename = nullptr;
    QToolButton *m_delete = nullptr;
    QPointer<NameEntryDialog> m_dialog;
};
