#pragma once

// The card a category pill opens: the unread notifications of one type from
// NotificationStore (it follows the store while open), "Mark all read" and "View all in this
// category". A row opens its notification through the router.

#include "features/shell/widgets/dropdown_list_card.h"

class QLabel;
class QPushButton;
class QStackedWidget;

class CategoryDropdownCard : public DropdownListCard
{
    Q_OBJECT
public:
    // anchor: the widget whose navigator opens the screens (the category bar).
    CategoryDropdownCard(const QString &typeKey, QWidget *anchor, QWidget *parent = nullptr);

    QString typeKey() const { return m_type; }
    int rowCount() const;

protected:
    int bodyHeight(int width) const override;

private:
    void rebuild();
    void markAll();

    QString m_type;
    QLabel *m_count = nullptr;
    QPushButton *m_markAll = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_empty = nullptr;
};
