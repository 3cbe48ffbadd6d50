// Planted uses of the machine's zone: every line marked "planted" must be reported by
// cmake/check_machine_zone.py, and no other line. Never compiled.

void planted(const QDate &date, const QTime &time, qint64 secs, const QTimeZone &ist)
{
    auto *edit = new QDateTimeEdit;                          // planted
    auto *withParent = new QDateTimeEdit(this);              // planted
    QDateTimeEdit onStack;                                   // planted
    const QDateTime local(date, time);                       // planted
    const QDateTime braced{date, time};                      // planted
    const QDateTime made = QDateTime(date, QTime(9, 30));    // planted
    const QDateTime spread = QDateTime(                      // planted
        date.addDays(1),
        QTime(2, 30));
    const QDateTime start = date.startOfDay();               // planted
    const QDateTime end = date.endOfDay( );                  // planted
    const QTimeZone here = QTimeZone::systemTimeZone();      // planted
    const QByteArray hereId = QTimeZone::systemTimeZoneId(); // planted
    const QTimeZone localZone(QTimeZone::LocalTime);         // planted
    const QDateTime fromSecs = QDateTime::fromSecsSinceEpoch(secs);      // planted
    const QDateTime fromMs = QDateTime::fromMSecsSinceEpoch(secs * 1000); // planted
    const QDateTime spaced = QDateTime::currentDateTime ();  // planted
    const QDateTime qualified = QDateTime :: currentDateTime(); // planted
    const QDate today = QDate::currentDate();                // planted
    const QTime now = QTime::currentTime();                  // planted
    const QDateTime shifted = made.toLocalTime();            // planted
    const QDateTime spec = made.toTimeSpec(Qt::LocalTime);   // planted
    const QDateTime read = QDateTime::fromString(text, Qt::ISODate); // planted
    const auto clock = &QDateTime::currentDateTime;          // planted

    // The right forms pass.
    const QDateTime india(date, time, ist);
    const QDateTime utc = QDateTime(date, time, Qt::UTC);
    const QDateTime offset(date, time, Qt::OffsetFromUTC, 19800);
    const QDateTime utcSecs = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    const QDateTime zonedMs = QDateTime::fromMSecsSinceEpoch(secs, ist);
    const QDateTime dayStart = date.startOfDay(ist);
    const QDateTime nowUtc = QDateTime::currentDateTimeUtc();
    const QDateTime copy(nowUtc);
    const QDateTime none;
    QDateTimeEdit *pointer = nullptr;
    auto *found = findChild<QDateTimeEdit *>(QStringLiteral("when"));
    const QString words = QStringLiteral("QDate::currentDate() and new QDateTimeEdit;");
    // QDateTime::currentDateTime() in a comment
    /* QTimeZone::systemTimeZone() in a block comment */
}

QDateTime declared(const QDate &date, const QTime &time);
