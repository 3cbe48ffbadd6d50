#pragma once

// The Recovery of Shares Sale Report: the deals in the user's book by status and contract date,
// searched on screen, with totals of the money columns over the rows shown. A row opens the
// deal detail or, for users who may attach documents, its documents.


#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QAbstractItemDelegate;
class QModelIndex;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class RecoveryPanel;
class RecoveryRowsModel;
class RecoveryStatTile;
class RecoveryTapField;

class PhysicalShareSaleReportScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PhysicalShareSaleReportScreen(QWidget *parent = nullptr);
    ~PhysicalShareSaleReportScreen() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_error; }
    // Items of the last answer that could not be read (not shown, counted aloud).
    int skipped() const { return m_skipped; }
    QString status() const { return m_status; }
    std::optional<QDate> fromDate() const { return m_from; }
    std::optional<QDate> toDate() const { return m_to; }
    QList<QJsonObject> visibleRows() const;
    RecoveryRowsModel *model() const { return m_model; }

    QCoro::Task<> load();
    void setStatus(const QString &status);
    // A date picked for one end; false (with the message) when From would fall after To.
    bool takeDate(bool fromEnd, QDate picked);
    void clearDates();
    QCoro::Task<> open(QJsonObject row);
    QCoro::Task<> openDocuments(QJsonObject row);

    // The Action cell's buttons: 0 "Open", 1 "Documents" or "Attach" (empty when not shown).
    static QRect actionButtonRect(const QRect &cell, const QModelIndex &index, const QFont &font,
                                  int button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> pickDate(bool fromEnd);
    QCoro::Task<> checkAttachRight();
    bool documentsShown() const;
    void refresh();
    void showRows();

    QString m_status = QStringLiteral("APPROVED");
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    bool m_loading = true;
    bool m_canAttach = false;
    std::optional<QString> m_error;
    QList<QJsonObject> m_rows;
    int m_skipped = 0;
    QLabel *m_skippedNote = nullptr;
    LiveState *m_live = nullptr;
    QWidget *m_appBar = nullptr;
    QComboBox *m_statusBox = nullptr;
    RecoveryTapField *m_fromField = nullptr;
    RecoveryTapField *m_toField = nullptr;
    QPushButton *m_clearDates = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QList<QPair<QString, RecoveryStatTile *>> m_tiles;
    QLineEdit *m_search = nullptr;
    RecoveryPanel *m_panel = nullptr;
    QStackedWidget *m_panelBody = nullptr;
    QPointer<QWidget> m_empty;
    QTableView *m_table = nullptr;
    RecoveryRowsModel *m_model = nullptr;
    QAbstractItemDelegate *m_actionDelegate = nullptr;
    QPoint m_lastPress;
};
