#pragma once

// The desk on which staff confirm that a sale's deal note came back signed and release the
// sale to the share transfer. Rows as the server lists them, filtered by verification state
// and searched; each row's documents open through the document opener, and a row is verified
// after a confirmation. Verifying a note the client has not signed needs the right
// "verify_unsigned_deal_note" (or a super user), read when the screen opens.

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LiveState;
class LoadedStateView;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class ResizableDataTable;
class SignedNoteCheckDelegate;
class SignedNoteCheckFilter;
class SignedNoteCheckModel;
namespace send {
class SendGuard;
}

class SignedDealNoteCheckScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "signed_deal_note_check_screen";
    static constexpr char kUnsignedRight[] = "verify_unsigned_deal_note";

    explicit SignedDealNoteCheckScreen(QWidget *parent = nullptr);
    ~SignedDealNoteCheckScreen() override;

    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    bool canVerifyUnsigned() const;
    SignedNoteCheckModel *model() const { return m_model; }
    SignedNoteCheckFilter *proxy() const { return m_proxy; }
    ResizableDataTable *table() const { return m_table; }
    // The text of the empty state for the current filter and search.
    QString emptyText() const;

    QCoro::Task<> fetch();
    QCoro::Task<> loadPermissions();
    // Asks, then verifies the sale; nothing for an unknown id, a row already being verified,
    // or an unsigned note the user may not verify.
    QCoro::Task<> verify(qint64 saleId);
    void openDealInfo(const QJsonObject &row);
    QCoro::Task<> openFile(QString address, QString what);

signals:
    void loadFinished();
    void permissionsLoaded();

private:
    void showState();
    void updateChips();
    void updateSpinner();
    QWidget *buildContent(QWidget *parent);

    SignedNoteCheckModel *m_model = nullptr;
    SignedNoteCheckFilter *m_proxy = nullptr;
    SignedNoteCheckDelegate *m_delegate = nullptr;
    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    send::SendGuard *m_verifySend = nullptr;

    CommonAppBar *m_bar = nullptr;
    QStackedWidget *m_results = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    QButtonGroup *m_chips = nullptr;
    QPushButton *m_pendingChip = nullptr;
    QPushButton *m_verifiedChip = nullptr;
    QPushButton *m_allChip = nullptr;
    ResizableDataTable *m_table = nullptr;
    QLabel *m_emptyText = nullptr;
    QTimer *m_spin = nullptr;
};
