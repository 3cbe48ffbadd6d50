#pragma once

// The my-space kit: fact tiles and panels of the employee's own pages, and the performance
// cycle picker with the chosen cycle's state. No state, no service.

#include "features/hrms_client/models/my_space_text.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class SearchableDropdown;
class WfNote;

// One fact: caption over the value; a blank value shows the placeholder in muted.
class MsFact : public QWidget
{
    Q_OBJECT
public:
    MsFact(const QString &label, const QJsonValue &value, const QString &icon = {},
           const QString &placeholder = QStringLiteral("—"), const QColor &valueColor = {},
           QWidget *parent = nullptr);

    // Whether the value's text form is blank (absent counts as blank).
    static bool isEmptyValue(const QJsonValue &value);
    bool showsPlaceholder() const { return m_placeholder; }

private:
    bool m_placeholder = false;
};

// A titled card of facts, `columns` to a row, with an optional note under them.
class MsFactPanel : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        QString icon;
        QList<MsFact *> facts;
        QColor color; // brand blue when invalid
        QString subtitle;
        WfNote *note = nullptr;
        int columns = 2;
    };
    explicit MsFactPanel(const Options &options, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The cycle picker in a toolbar, and the chosen cycle's state box beside (700 wide and more)
// or under it.
class MsCycleBar : public QWidget
{
    Q_OBJECT
public:
    MsCycleBar(const QJsonArray &cycles, std::optional<int> selectedId,
               std::function<void(int id)> onChange, int horizontalPadding, int availableWidth,
               QWidget *parent = nullptr);

    // The first cycle whose "id" is id.
    static std::optional<QJsonObject> cycleOf(const QJsonArray &cycles, std::optional<int> id);
    SearchableDropdown *dropdown() const { return m_dropdown; }
    QWidget *stateBox() const { return m_state; }

private:
    SearchableDropdown *m_dropdown = nullptr;
    QWidget *m_state = nullptr;
};
