#pragma once

// "My Due Payments": the sale deals on which money is still due from the client, as the
// server reports them for the signed-in user, with a summary of the deals and the total due,
// a search, and a wide table or, below 640 pixels of width, one card per deal.

#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class DuePaymentsModel;
class LiveState;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class LoadedStateView;
class ResizableDataTable;

class PendingReceivablesScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "pending_receivables_screen";
    enum Page { LoadingPage, ErrorPage, ContentPage };
    enum Body { EmptyBody, CardsBody, TableBody };

    explicit PendingReceivablesScreen(QWidget *parent = nullptr);
    ~PendingReceivablesScreen() override;

    bool isLoading() const;
    int page() const;
    int body() const;
    bool isNarrow() const { return m_narrow; }
    DuePaymentsModel *model() const { return m_model; }
    ResizableDataTable *table() const { return m_table; }
    QLineEdit *searchField() const { return m_search; }
    QString summaryCount() const;
    QString summaryTotal() const;
    QString errorText() const;
    // The cards shown on narrow windows.
    QList<QWidget *> cards() const;

    // Loads the rows; the newest load wins.
    QCoro::Task<> load();

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshBody();
    void rebuildCards();
    QWidget *card(const QJsonObject &row);

    DuePaymentsModel *m_model = nullptr;
    LiveState *m_live = nullptr;
    bool m_narrow = false;
    LoadedStateView *m_state = nullptr;

    CommonAppBar *m_bar = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    ResizableDataTable *m_table = nullptr;
};
