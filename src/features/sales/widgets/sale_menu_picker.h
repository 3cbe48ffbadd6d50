#pragma once

// A picker of the sale form: a read-only field showing the choice (or its hint) that opens a
// menu under itself, at most 350 pixels high, with its own search box over the options. The
// options come from a provider for the search text: when the menu opens, and again once the
// typing has stopped for the search delay. Each option shows a bold title and grey lines under
// it; with none, the menu says why. A search that fails shows its failure with Retry, never
// the message of no match. A click on an option chooses it and closes the menu.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

class ErrorRetryBlock;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class SaleMenuRowsModel;

class SaleMenuPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMenuMaxHeight = 350;

    struct Row
    {
        QString title;
        QStringList lines;
    };
    // The options for a search text.
    using Provider = std::function<QCoro::Task<QList<QJsonObject>>(QString query)>;
    using Describe = std::function<Row(const QJsonObject &record)>;
    using EmptyText = std::function<QString(const QString &query)>;

    SaleMenuPicker(const QString &objectName, const QString &hint, const QString &icon,
                   const QString &searchHint, QWidget *parent = nullptr);
    ~SaleMenuPicker() override;

    void setProvider(Provider provider) { m_provider = std::move(provider); }
    void setDescribe(Describe describe) { m_describe = std::move(describe); }
    void setEmptyText(EmptyText emptyText) { m_emptyFor = std::move(emptyText); }
    void setSearchDelay(int ms);

    // What the field shows; empty shows the hint.
    void setShownText(const QString &text);
    QString shownText() const;
    QLineEdit *field() const { return m_field; }

    bool isOpen() const;
    QLineEdit *searchBox() const { return m_search; }
    QListView *list() const { return m_list; }
    QList<QJsonObject> options() const;
    // The menu's message instead of options; empty while options show.
    QString emptyText() const;
    // The failure of the last search, shown with Retry; empty when it answered.
    QString failureText() const;

    // Opens the menu and asks the provider for the search box's text.
    QCoro::Task<> open();
    void close();
    // Asks the provider now for the search box's text.
    QCoro::Task<> search();
    void choose(const QJsonObject &record);

signals:
    void chosen(const QJsonObject &record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOptions(const QList<QJsonObject> &rows, const QString &query);
    void showFailure(const QString &failure);
    void place();

    Provider m_provider;
    Describe m_describe;
    EmptyText m_emptyFor;
    LoadGuard m_searches;
    QLineEdit *m_field = nullptr;
    QFrame *m_menu = nullptr;
    QLineEdit *m_search = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    ErrorRetryBlock *m_failure = nullptr;
    QTimer *m_timer = nullptr;
    SaleMenuRowsModel *m_model = nullptr;
};
