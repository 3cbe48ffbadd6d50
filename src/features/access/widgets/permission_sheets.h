#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class PermissionEditorState;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The sheets of the role permission editor. Their buttons close the SheetHost that holds them.
namespace permission_sheets {

// The review of the unsaved changes; its sheet closes with true on "Save N changes".
QWidget *reviewSheet(const PermissionEditorState &state, const QString &roleName);
// What the badges mean.
QWidget *legendSheet(const PermissionEditorState &state);

} // namespace permission_sheets

// The details of one permission; refresh() follows the editor after every toggle.
class PermissionDetailsSheet : public QWidget
{
    Q_OBJECT
public:
    PermissionDetailsSheet(const PermissionEditorState *state, QString code, QString roleName,
                           std::function<void(const QString &code, bool on)> toggle,
                           QWidget *parent = nullptr);
    void refresh();

private:
    const PermissionEditorState *m_state;
    QString m_code;
    QString m_roleName;
    std::function<void(const QString &, bool)> m_toggle;
    QPushButton *m_button = nullptr;
};
