#pragma once

// Every onboarded associate with its recorded document status: counted by status, filtered,
// searched, opened in full and recorded where the server allows.

#include <QJsonObject>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class BaRowsModel;
class LiveState;
class LoadedStateView;
class QListView;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class BaDocumentStatusScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BaDocumentStatusScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    // Records the dialog's answer for a row; answer given instead of asking (tests, openers).
    QCoro::Task<> edit(int row, std::optional<QVariantMap> answer = std::nullopt);
    void setFilter(const QString &filter);

    bool isLoading() const { return m_loading; }
    int count(const QString &filter) const;
    QList<QJsonObject> visible() const;
    static QString statusOf(const QJsonObject &row); // NOT_RECORDED when empty

    // The shown card's Record/Update button, in the list's viewport.
    QRect editButtonRect(int shownRow) const;
    void openRow(int shownRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    bool passes(const QJsonObject &row, const QString &query) const;

    LiveState *m_live = nullptr;
    send::SendGuard *m_guard = nullptr; // the status update; the list is locked while it runs
    bool m_loading = true;
    QList<QJsonObject> m_rows;
    QStringList m_options;
    bool m_mayEdit = false;
    QString m_filter = QStringLiteral("ALL");
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_stack = nullptr;
    LoadedStateView *m_state = nullptr;
    BaRowsModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QList<QPushButton *> m_chips;
    QPushButton *m_refresh = nullptr;
};
