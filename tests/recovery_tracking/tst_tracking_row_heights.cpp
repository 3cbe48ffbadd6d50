#include "support/norvane_test.h"

#include "features/recovery_tracking/widgets/tracking_cells.h"
#include "features/recovery_tracking/widgets/tracking_table_fit.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"

#include <QJsonObject>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using recovery_table_widgets::CellKind;

namespace {

QList<TrackingColumn> heightColumns()
{
    const auto text = [](const char *key) {
        return [key](const QJsonObject &r) {
            return recovery_approval_widgets::valueText(r.value(QLatin1String(key)));
        };
    };
    QList<TrackingColumn> columns;
    columns.append(TrackingColumn{
        RecoveryColumn{QStringLiteral("Code"), text("code"), CellKind::TwoLine, text("signed")}});
    columns.append(TrackingColumn{RecoveryColumn{QStringLiteral("Name"), text("name")}});
    columns.append(TrackingColumn{
        RecoveryColumn{QStringLiteral("Company"), text("company"), CellKind::WrapText}});
    TrackingColumn link{{QStringLiteral("File"), text("file")}, tracking_cells::Look::DocumentLink};
    link.enabled = [](const QJsonObject &r) { return r.value(QStringLiteral("linked")).toBool(); };
    columns.append(link);
    TrackingColumn pill{{QStringLiteral("Status"), text("label")},
                        tracking_cells::Look::StatusPill};
    pill.column.status = text("status");
    columns.append(pill);
    return columns;
}

// Rows of texts of one width (two-digit numbers), so that a page of them keeps the column
// widths; every third one carries a company long enough to wrap.
QJsonObject heightRow(int n)
{
    const QString company = n % 3 == 0 ? QStringLiteral("Orbit Labs and Allied Share Registry "
                                                        "Services of Western India, with its "
                                                        "Transfer Agents in Pune and Nagpur, "
                                                        "No. %1")
                                             .arg(n % 10)
                                       : QStringLiteral("Orbit Labs No. %1").arg(n % 10);
    const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return {{"code", QStringLiteral("DC-") + number},
            {"signed", n % 2 ? QStringLiteral("Signed 10-04-2024") : QString()},
            {"name", QStringLiteral("Client ") + number},
            {"company", company},
            {"file", "pan.pdf"},
            {"linked", n % 4 != 1},
            {"status", "HOLD"},
            {"label", "Hold"}};
}

QList<QJsonObject> heightRows(std::initializer_list<int> numbers)
{
    QList<QJsonObject> rows;
    for (int n : numbers)
        rows.append(heightRow(n));
    return rows;
}

// A tracking table shown in a page of a fixed size.
struct HeightRig
{
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    TrackingRowsModel *model = new TrackingRowsModel(host.get());
    QTableView *table = trackingRowsTable(model, {});

    explicit HeightRig(int width = 1200)
    {
        auto *layout = new QVBoxLayout(host.get());
        layout->addWidget(new RecoveryTableBox(table));
        host->resize(width, 900);
        host->show();
    }

    void show(const QList<QJsonObject> &rows)
    {
        model->setTrackingContent(heightColumns(), rows);
        tracking_table_fit::fitToRows(table);
        QCoreApplication::processEvents();
        tracking_table_fit::fitToRows(table);
    }

    QList<int> heights() const
    {
        QList<int> out;
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(table->rowHeight(r));
        return out;
    }

    int measured() const
    {
        return static_cast<TrackingCellDelegate *>(table->itemDelegate())->measuredCells();
    }
};

} // namespace

class TrackingRowHeightsTest : public QObject
{
    Q_OBJECT

private slots:
    // Whatever a table has shown before, its rows end as tall as in a table that shows them
    // for the first time.
    void keptHeightsEqualFreshOnes()
    {
        HeightRig kept;
        const QList<QList<QJsonObject>> steps{
            heightRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
            heightRows({1, 4, 7}),                      // narrowed by a search
            heightRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), // and back
            heightRows({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}),
            {heightRow(3), QJsonObject{{"code", "DC-3"}, {"company", ""}, {"label", "Hold"}}},
        };
        for (const QList<QJsonObject> &rows : steps) {
            kept.show(rows);
            HeightRig fresh;
            fresh.show(rows);
            QCOMPARE(kept.heights(), fresh.heights());
        }
        // A wrapping company makes its row taller than the others.
        kept.show(heightRows({0, 2}));
        QVERIFY(kept.heights().at(0) > kept.heights().at(1));

        // A narrower page wraps the company again; the heights still follow.
        kept.host->resize(700, 900);
        QCoreApplication::processEvents();
        kept.show(steps.first());
        HeightRig narrow(700);
        narrow.show(steps.first());
        QCOMPARE(kept.heights(), narrow.heights());
    }

    // Rows shown before are not measured again; a page with new rows measures only those.
    void onlyNewRowsAreMeasured()
    {
        HeightRig rig;
        rig.show(heightRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        const int first = rig.measured();
        QVERIFY(first > 0);
        rig.show(heightRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(rig.measured(), first);
        rig.show(heightRows({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        QCOMPARE(rig.measured(), first);

        // Two rows, each with one text not shown before: those two cells alone are measured
        // (each at most twice: for its column's width and for its row's height).
        QList<QJsonObject> page = heightRows({0, 1, 2, 4, 5, 7, 8, 9});
        QJsonObject a = heightRow(1);
        a["name"] = "Client 42";
        QJsonObject b = heightRow(2);
        b["code"] = "DC-77";
        page.append(a);
        page.append(b);
        rig.show(page);
        const int added = rig.measured() - first;
        QVERIFY2(added > 0 && added <= 2 * 2, qPrintable(QString::number(added)));
    }
};

NORVANE_TEST(TrackingRowHeightsTest)
#include "tst_tracking_row_heights.moc"
