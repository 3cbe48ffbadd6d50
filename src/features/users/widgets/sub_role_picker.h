#pragma once

// The sub-role row of the create-user page: choose, clear or create an HRMS sub-role without
// leaving the form. Every change goes through the controller.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CreateUserController;
class NameEntryDialog;
class QStackedLayout;
class SearchableDropdown;

class SubRolePicker : public QWidget
{
    Q_OBJECT
public:
    explicit SubRolePicker(CreateUserController *controller, QWidget *parent = nullptr);

    QCoro::Task<> showAddDialog();

private:
    void refresh();

    CreateUserController *m_controller;
    QStackedLayout *m_stack = nullptr;
    SearchableDropdown *m_dropdown = nullptr;
    QPointer<NameEntryDialog> m_dialog;
};
