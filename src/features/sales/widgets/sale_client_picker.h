#pragma once

// The client field of the sale form: a search box whose matches the server finds, 400 ms after
// the typing stops, shown in a list under it (name in bold; code, PAN and the linked
// associate). A click on a match chooses that client; the box then shows "name (code)". The
// newest search wins over an older answer.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class SaleClientMatchModel;

class SaleClientPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 400;
    static constexpr int kMinSearch = 2;

    explicit SaleClientPicker(QWidget *parent = nullptr);
    ~SaleClientPicker() override;

    void setSearchDelay(int ms);

    std::optional<QJsonObject> client() const { return m_client; }
    QList<QJsonObject> matches() const;
    QLineEdit *searchBox() const { return m_edit; }
    // The message shown instead of matches ("No client found", ...); empty while rows show.
    QString emptyText() const;

    // The clients matching text: an empty list below two characters (no request) or on any
    // failure.
    static QCoro::Task<QList<QJsonObject>> searchClients(QString text);
    // Searches now with the box's text and shows what comes back.
    QCoro::Task<> search();
    // Takes client as the chosen one and closes the list.
    void choose(const QJsonObject &client);

    // "name (client_code)".
    static QString chosenText(const QJsonObject &client);

signals:
    void chosen(const QJsonObject &client);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRows(const QList<QJsonObject> &rows, const QString &query);
    void closeList();

    std::optional<QJsonObject> m_client;
    LoadGuard m_searches;
    QTimer *m_timer = nullptr;
    QLineEdit *m_edit = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    SaleClientMatchModel *m_model = nullptr;
};
