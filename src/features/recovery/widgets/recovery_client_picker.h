#pragma once

// The "Client" field of the agreement sheet: type at least two characters and the matching
// clients are asked from the server 400 ms after the typing stops; picking one of the listed
// clients chooses it, the clear button drops the choice.

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;
class QTimer;
class QToolButton;

class RecoveryClientPicker : public QWidget
{
    Q_OBJECT
public:
    using Search = std::function<QCoro::Task<QList<QJsonObject>>(QString)>;

    RecoveryClientPicker(const std::optional<QJsonObject> &selected, Search search, bool locked,
                         QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QCompleter *completer() const { return m_completer; }
    // The grey note under the field while nothing is listed.
    QString note() const;
    QList<QJsonObject> results() const { return m_results; }
    // Chooses the listed client at row (as a click in the list does).
    void pickRow(int row);

    // "name (client_code)", with "-" for a missing code.
    static QString clientText(const QJsonObject &client);

signals:
    void picked(const std::optional<QJsonObject> &client);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> runSearch(QString text);

    std::optional<QJsonObject> m_selected;
    Search m_search;
    QLineEdit *m_field = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_note = nullptr;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_model = nullptr;
    QTimer *m_debounce = nullptr;
    QList<QJsonObject> m_results;
    int m_serial = 0;
};
