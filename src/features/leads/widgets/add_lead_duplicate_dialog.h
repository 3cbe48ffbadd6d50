#pragma once

// The records that keep a new lead from being added: one card per entry, in the server's
// order, and "Assign to me" on the open leads the server lets the caller claim.

#include <QDialog>
#include <QList>
#include <optional>

struct DuplicateEntry;
class QPushButton;
class QVBoxLayout;

class AddLeadDuplicateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddLeadDuplicateDialog(const QList<DuplicateEntry> &entries,
                                    QWidget *parent = nullptr);

    // A lead the caller may take over: type "lead", claimable and with an id.
    static bool isClaimable(const DuplicateEntry &entry);
    static QString titleFor(const QList<DuplicateEntry> &entries);

    // The id whose claim runs: its card reads "Assigning...", every claim button and the
    // action are disabled. None: all enabled again.
    void setClaiming(std::optional<qint64> id);
    std::optional<qint64> claiming() const { return m_claiming; }

signals:
    void claimRequested(qint64 id);

private:
    QWidget *entryCard(const DuplicateEntry &entry, bool nested);

    QList<QPair<qint64, QPushButton *>> m_claimButtons;
    QPushButton *m_action = nullptr;
    std::optional<qint64> m_claiming;
};
