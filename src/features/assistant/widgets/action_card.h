#pragma once

// A change the assistant has prepared, as a card: its state with icon and label, the fields
// it would send as chips, its result, and while it waits Confirm, Edit and Cancel (a spinner
// while it runs). The card only hands the choices back.

#include "core/services/assistant_service.h"

#include <QFrame>
#include <functional>

class ActionCard : public QFrame
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onConfirm;
        std::function<void()> onCancel;
        std::function<void()> onEdit;
    };
    ActionCard(const AiAction &action, bool busy, Callbacks callbacks, QWidget *parent = nullptr);

    struct State
    {
        QColor color;
        QString icon; // icon font name
        QString label;
    };
    // The state shown for the action's status (and, while it waits, its risk).
    static State stateOf(const AiAction &action);
    // A body key as read: "client_id" is "Client", "due_date" "Due date"; "_id" stays as it is.
    static QString humanKey(const QString &key);
    // A value as a chip shows it: a list's items joined with ", ", cut to 60 characters and "…".
    static QString shortValue(const QJsonValue &value);
    // The chips of a body ("Client: 12"): entries with a text, at most eight, in order (the
    // keys of the body missing from it follow in the body's own order).
    static QStringList chips(const QJsonObject &body, const QStringList &order = {});
};
