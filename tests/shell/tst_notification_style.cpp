/*
 * Checks how a notification item is turned into what the list shows: label, icon and colour of its
 * type, day group, relative time and display order. The current time is passed to each call that
 * needs one, so no result depends on the machine's clock. Times are built in India time and
 * written as ISO text with their offset. Qt Test runs each test that has a _data function once for
 * each of its rows.
 */
#include "support/norvane_test.h"

#include "features/shell/models/notification_style.h"

#include <QJsonObject>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>

namespace ns = notification_style;

namespace {

// A moment given as India wall-clock time.
QDateTime ist(int y, int mo, int d, int h, int mi, int s = 0)
{
    // 19800 s is 5 h 30 min east of UTC, a fixed offset without daylight saving.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(19800));
}

// The offset is part of the text, as in 2024-05-10T00:01:00+05:30, so parsing it gives back the
// same moment.
QString iso(const QDateTime &t)
{
    return t.toString(Qt::ISODate);
}

QJsonObject note(int id, const QDateTime &at, bool read = false, const QString &priority = {})
{
    QJsonObject o{{"id", id}, {"created_at", iso(at)}};
    if (read)
        o.insert("is_read", true);
    // The default argument is a null string and leaves the key out, which lets a test build an
    // item without a priority.
    if (!priority.isNull())
        o.insert("priority", priority);
    return o;
}

QList<int> ids(const QList<QJsonObject> &items)
{
    QList<int> out;
    for (const QJsonObject &o : items)
        out << o.value("id").toInt();
    return out;
}

} // namespace

// Labels, icons and tones of the types, the day groups and the relative times.
class TstNotificationStyle : public QObject
{
    Q_OBJECT

private slots:
    void looks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        // The colour is compared as 0xAARRGGBB, so the leading FF means fully opaque.
        QTest::addColumn<uint>("tone");
        QTest::newRow("table") << "VENDOR_PAYMENT_OVERDUE"
                               << "Vendor Unpaid"
                               << "hourglass_bottom" << 0xFFF59E0Bu;
        QTest::newRow("table, BA") << "ASSOCIATE_EDIT_APPROVAL"
                                   << "BA Edit Approval"
                                   << "edit_note" << 0xFF0EA5E9u;
        QTest::newRow("announcement") << "BROADCAST"
                                      << "Announcement"
                                      << "campaign_rounded" << 0xFF7C3AEDu;
        // A type without a style of its own shows its raw name with the default icon and colour.
        QTest::newRow("routed but unstyled") << "WHATSAPP_CHAT_WAITING"
                                             << "WHATSAPP_CHAT_WAITING"
                                             << "notifications_rounded" << 0xFF6366F1u;
        // The text OTHER is treated like any unstyled type and keeps its capitals; the label
        // "Other" belongs to the null type in the last row.
        QTest::newRow("type key OTHER") << "OTHER"
                                        << "OTHER"
                                        << "notifications_rounded" << 0xFF6366F1u;
        QTest::newRow("null") << QString() << "Other"
                              << "notifications_rounded" << 0xFF6366F1u;
    }
    void looks()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(uint, tone);
        QCOMPARE(ns::notifTypeLabel(type), label);
        QCOMPARE(ns::notifTypeIcon(type), icon);
        QCOMPARE(ns::notifTypeColor(type).rgba(), tone);
    }

    void typeOfItem()
    {
        // A missing type and a JSON null both have to give a null string, because that is what
        // selects the label "Other".
        QVERIFY(ns::typeOf(QJsonObject{}).isNull());
        QVERIFY(ns::typeOf(QJsonObject{{"type", QJsonValue::Null}}).isNull());
        QCOMPARE(ns::notifTypeLabel(ns::typeOf(QJsonObject{})), QStringLiteral("Other"));
        QCOMPARE(ns::typeOf(QJsonObject{{"type", "LEAVE_APPROVED"}}),
                 QStringLiteral("LEAVE_APPROVED"));
    }

    // Calendar days in India time, not 24-hour spans.
    void dayGroups_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("relative");
        // One minute after midnight, so a small step back in time already crosses into the
        // previous day.
        const QDateTime now = ist(2024, 5, 10, 0, 1);
        QTest::newRow("two minutes, across midnight")
            << iso(ist(2024, 5, 9, 23, 59)) << now << "Yesterday"
            << "2 min ago";
        // 59 s back is 00:00:01, still the same day. The next row goes back 119 s to 23:59:01 on
        // the day before, and its age is rounded down to 1 min.
        QTest::newRow("59 s") << iso(now.addSecs(-59)) << now << "Today"
                              << "Just now";
        QTest::newRow("119 s") << iso(now.addSecs(-119)) << now << "Yesterday"
                               << "1 min ago";
        // A time ahead of now gives no negative age; it reads as having just happened.
        QTest::newRow("future") << iso(now.addSecs(3600)) << now << "Today"
                                << "Just now";
        // 5 h 30 min is rounded down to 5 hours.
        QTest::newRow("hours") << iso(ist(2024, 5, 10, 9, 0)) << ist(2024, 5, 10, 14, 30) << "Today"
                               << "5 hr ago";
        QTest::newRow("two days") << iso(ist(2024, 5, 8, 12, 0)) << ist(2024, 5, 10, 12, 0)
                                  << "This Week"
                                  << "Wed";
        // Less than six full days have passed, but the dates 4 and 10 May are six days apart, the
        // oldest difference tested that still belongs to the week.
        QTest::newRow("six days") << iso(ist(2024, 5, 4, 12, 0)) << ist(2024, 5, 10, 9, 0)
                                  << "This Week"
                                  << "Sat";
        // Only 6 days and 10 hours have passed, but the dates are seven days apart. That ends the
        // week group and switches from the weekday name to the full date.
        QTest::newRow("seven days")
            << iso(ist(2024, 5, 3, 23, 0)) << ist(2024, 5, 10, 9, 0) << "Earlier"
            << "03 May 2024";
        // 20:00 UTC on the 9th is 01:30 on the 10th in India, hence Today; 7 h 30 min is rounded
        // down to 7.
        QTest::newRow("UTC text") << "2024-05-09T20:00:00Z" << ist(2024, 5, 10, 9, 0) << "Today"
                                  << "7 hr ago";
        QTest::newRow("no date") << "soon" << now << "Earlier"
                                 << "";
        QTest::newRow("empty") << "" << now << "Earlier"
                               << "";
    }
    void dayGroups()
    {
        QFETCH(QString, createdAt);
        QFETCH(QDateTime, now);
        QFETCH(QString, group);
        QFETCH(QString, relative);
        QCOMPARE(ns::dateGroupFor(QJsonValue(createdAt), now), group);
        QCOMPARE(ns::relativeTime(QJsonValue(createdAt), now), relative);
    }

    void nullAndNumbers()
    {
        const QDateTime now = ist(2024, 5, 10, 9, 0);
        QCOMPARE(ns::dateGroupFor(QJsonValue(QJsonValue::Null), now), QStringLiteral("Earlier"));
        QCOMPARE(ns::relativeTime(QJsonValue(QJsonValue::Null), now), QString());
        // A JSON number is not read as a time, so the text stays empty.
        QCOMPARE(ns::relativeTime(QJsonValue(1715300000), now), QString());
    }

    void groupsAndOrder()
    {
        const QDateTime now = ist(2024, 5, 10, 12, 0);
        // The order within a day is unread before read, then priority, then newest first.
        const QList<QJsonObject> items{
            note(1, ist(2024, 5, 10, 11, 0), true, "HIGH"),    // read HIGH
            note(2, ist(2024, 5, 10, 9, 0), false, "LOW"),     // unread LOW
            note(3, ist(2024, 5, 10, 8, 0), false, "HIGH"),    // unread HIGH, older
            note(4, ist(2024, 5, 10, 10, 0), false, "URGENT"), // ranks with MEDIUM
            note(5, ist(2024, 5, 10, 10, 30), false),          // no priority: MEDIUM, newer
            note(6, ist(2024, 3, 1, 10, 0)),
            QJsonObject{{"id", 7}, {"created_at", "garbage"}},
            note(8, ist(2024, 5, 7, 10, 0)),
        };
        const QList<ns::DayGroup> groups = ns::groupForDisplay(items, now);
        QCOMPARE(groups.size(), 3); // no "Yesterday"
        QCOMPARE(groups.at(0).label, QStringLiteral("Today"));
        // 3 leads as unread HIGH, 5 and 4 rank equally and the newer comes first, 2 is LOW, and 1
        // is last because it is read, in spite of its HIGH priority.
        QCOMPARE(ids(groups.at(0).items), (QList<int>{3, 5, 4, 2, 1}));
        QCOMPARE(groups.at(1).label, QStringLiteral("This Week"));
        QCOMPARE(groups.at(2).label, QStringLiteral("Earlier"));
        QCOMPARE(ids(groups.at(2).items), (QList<int>{6, 7})); // unreadable time sorts oldest

        // Dates in the previous month get no group of their own. The input has the older item
        // first, so the result 2, 1 shows that this group is sorted as well.
        const QList<ns::DayGroup> lastMonth = ns::groupForDisplay(
            {note(1, ist(2024, 4, 2, 9, 0)), note(2, ist(2024, 4, 20, 9, 0))}, now);
        QCOMPARE(lastMonth.size(), 1);
        QCOMPARE(lastMonth.first().label, QStringLiteral("Earlier"));
        QCOMPARE(ids(lastMonth.first().items), (QList<int>{2, 1}));
    }
};

NORVANE_TEST(TstNotificationStyle)
#include "tst_notification_style.moc"
