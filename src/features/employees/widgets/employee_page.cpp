#include "features/employees/widgets/employee_page.h"

#include "core/widgets/smart_search_field.h"

#include <QTimer>
#include <QVBoxLayout>

namespace employee_ui {

void redrawWhen(QWidget *screen, std::function<bool()> changed, std::function<void()> render)
{
    if (!changed())
        return;
    QTimer::singleShot(0, screen, [changed, render] {
        if (changed())
            render();
    });
}

RosterPanel rosterPanel(const QString &historyKey, const QString &placeholder,
                        const QString &searchName, QObject *context,
                        std::function<void(const QString &)> onQuery)
{
    RosterPanel p;
    p.body = new QWidget;
    p.column = new QVBoxLayout(p.body);
    p.column->setContentsMargins(16, 12, 16, 0);
    p.column->setSpacing(10);

    auto *panel = new QWidget;
    auto *panelBox = new QVBoxLayout(panel);
    panelBox->setContentsMargins(0, 0, 0, 0);
    panelBox->setSpacing(10);
    p.search = new SmartSearchField(historyKey, placeholder);
    p.search->setObjectName(searchName);
    p.search->setDense(true);
    QObject::connect(p.search, &SmartSearchField::changed, context,
                     [onQuery](const QString &t) { onQuery(t); });
    QObject::connect(p.search, &SmartSearchField::cleared, context,
                     [onQuery] { onQuery(QString()); });
    panelBox->addWidget(p.search);
    p.chips = new QWidget;
    p.chipsBox = new QVBoxLayout(p.chips);
    p.chipsBox->setContentsMargins(0, 0, 0, 0);
    panelBox->addWidget(p.chips);
    WfCard::Options look;
    look.padding = QMargins(12, 12, 12, 12);
    p.column->addWidget(new WfContent(new WfCard(panel, look), true));
    return p;
}

} // namespace employee_ui
