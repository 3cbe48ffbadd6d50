#pragma once

// The "Client" field of the agreement sheet: it shows the chosen client; a press opens a menu at
// the field (at most 350 high) with its own search box. The matching clients are asked from the
// server when the menu opens and again 400 ms after the typing stops, and listed in the server's
// order; a search that fails shows its failure with Retry (never "No client found"); picking
// one chooses it, the clear button drops the choice.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QToolButton;

class RecoveryClientPicker : public QWidget
{
    Q_OBJECT
public:
    using Search = std::function<QCoro::Task<QList<QJsonObject>>(QString)>;

    RecoveryClientPicker(const std::optional<QJsonObject> &selected, Search search, bool locked,
                         QWidget *parent = nullptr);
    ~RecoveryClientPicker() override;

    // The field showing the chosen client (never typed into).
    QLineEdit *field() const { return m_field; }
    // The menu and its search box; null until the menu first opens.
    QFrame *menu() const { return m_menu; }
    QLineEdit *searchBox() const { return m_search; }
    bool isMenuOpen() const;
    // Opens the menu at the field and asks for the clients of its search text (as a press on
    // the field does); nothing while locked.
    void openMenu();
    // The grey note of the open menu while nothing is listed.
    QString note() const;
    // The failure of the last search, shown with Retry in the open menu; empty after an answer.
    QString failure() const;
    QList<QJsonObject> results() const { return m_results; }
    // Chooses the listed client at row (as a click in the list does).
    void pickRow(int row);

    // "name (client_code)", with "-" for a missing code.
    static QString clientText(const QJsonObject &client);

    static constexpr int kMenuMaxHeight = 350;
    static constexpr int kSearchPauseMs = 400;

signals:
    void picked(const std::optional<QJsonObject> &client);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    QCoro::Task<> runSearch(QString text);

    std::optional<QJsonObject> m_selected;
    Search m_find;
    bool m_locked = false;
    QLineEdit *m_field = nullptr;
    QToolButton *m_clear = nullptr;
    QPointer<QFrame> m_menu;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_note = nullptr;
    ErrorRetryBlock *m_failure = nullptr;
    QTimer *m_debounce = nullptr;
    QList<QJsonObject> m_results;
    int m_serial = 0;
};
