// Planted calendars: every line marked "planted" must be reported by
// cmake/check_date_pickers.py, and no other line. Never compiled.

class OwnMonth : public QCalendarWidget // planted
{
};

struct Boxed : QFrame, public QCalendarWidget // planted
{
};

OwnMonth::OwnMonth(QWidget *parent) : QCalendarWidget(parent) // planted
{
}

void planted(QWidget *parent)
{
    auto *calendar = new QCalendarWidget(parent);                  // planted
    auto *bare = new QCalendarWidget;                              // planted
    auto *spaced = new   QCalendarWidget ( parent );               // planted
    QCalendarWidget onStack;                                       // planted
    QCalendarWidget withParent(parent);                            // planted
    QCalendarWidget braced{parent};                                // planted
    auto owned = std::make_unique<QCalendarWidget>(parent);        // planted
    auto shared = std::make_shared< QCalendarWidget >();           // planted
    const auto spread = new                                        // planted
        QCalendarWidget(parent);

    // Naming the type is not making one.
    QCalendarWidget *pointer = nullptr;
    QCalendarWidget &reference = *pointer;
    auto *found = parent->findChild<QCalendarWidget *>();
    auto *cast = qobject_cast<QCalendarWidget *>(parent);
    connect(found, &QCalendarWidget::activated, parent, [] {});
    found->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QString sheet = QStringLiteral("QCalendarWidget QToolButton{color:#1E293B;}");
    // new QCalendarWidget in a comment
    /* QCalendarWidget blocked; */
}

// The core pickers' own calendar is made through them.
void picked(QWidget *context)
{
    auto picking = date_pick::pickDate(context, QDate(2026, 1, 5), QDate(2020, 1, 1),
                                       QDate(2100, 1, 1));
}
