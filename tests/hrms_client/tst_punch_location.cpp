/*
 * Checks how PunchLocation words its label from coordinates, accuracy and note, and that its
 * payload carries the full set of keys however few values were set.
 */
#include "support/norvane_test.h"

#include "features/hrms_client/models/punch_location.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

// The punch location's label and payload.
class TstPunchLocation : public QObject
{
    Q_OBJECT

private slots:
    void label_data()
    {
        QTest::addColumn<bool>("coordinates");
        QTest::addColumn<double>("accuracy"); // 0: unknown
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing") << false << 0.0 << ""
                                 << "Location not captured";
        QTest::newRow("note without coordinates") << false << 0.0 << "GPS off in basement"
                                                  << "GPS off in basement";
        // 12.6 tells rounding from cutting off: rounded it reads 13, cut off it would read 12.
        QTest::newRow("accuracy rounded") << true << 12.6 << ""
                                          << "Location captured (±13 m)";
        QTest::newRow("no accuracy") << true << 0.0 << ""
                                     << "Location captured";
    }
    void label()
    {
        QFETCH(bool, coordinates);
        QFETCH(double, accuracy);
        QFETCH(QString, note);
        QFETCH(QString, label);
        PunchLocation at;
        if (coordinates) {
            at.lat = 19.1;
            at.lng = 72.9;
        }
        // A table accuracy of 0 leaves the field untouched, so the row covers an accuracy that was
        // not given, not a stored zero.
        if (accuracy > 0)
            at.accuracy = accuracy;
        if (!note.isEmpty())
            at.locationNote = note;
        QCOMPARE(at.label(), label);
    }

    void payloadKeepsAbsentValuesAsNull()
    {
        PunchLocation at;
        at.lat = 19.1;
        at.device = QStringLiteral("desktop");
        const QJsonObject p = at.toPayload();
        // QJsonObject returns its keys sorted, so this list has to stay in alphabetical order.
        QCOMPARE(p.keys(),
                 QStringList({"accuracy", "device", "lat", "lng", "location_note", "source"}));
        QCOMPARE(p.value("lat").toDouble(), 19.1);
        QCOMPARE(p.value("device").toString(), QStringLiteral("desktop"));
        // A missing key reads as Undefined, for which isNull() is false, so this also proves that
        // the key is there.
        QVERIFY(p.value("lng").isNull());
        QVERIFY(p.value("location_note").isNull());
    }
};

NORVANE_TEST(TstPunchLocation)

#include "tst_punch_location.moc"
