#pragma once

// An associate's clients (searchable when long, paged by "Show more") and the sheet in which
// the user picks the client or associate for a new meeting or follow-up.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmPartyListLoader;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;

struct CrmPickedParty
{
    QString type;
    qint64 id = 0;
    QString name;
};

class CrmAssociateClients : public QWidget
{
    Q_OBJECT
public:
    using OpenFn = std::function<void(QString type, qint64 id, QString name)>;
    CrmAssociateClients(qint64 associateId, std::optional<int> knownCount,
                        QWidget *parent = nullptr);
    ~CrmAssociateClients() override;
    void setOnOpen(OpenFn fn) { m_onOpen = std::move(fn); }
    CrmPartyListLoader *loader() const { return m_loader; }
    QString titleText() const;
    bool searchShown() const;

private:
    void rebuild();
    CrmPartyListLoader *m_loader = nullptr;
    std::optional<int> m_known;
    OpenFn m_onOpen;
    QLabel *m_title = nullptr;
    QLineEdit *m_search = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    QString m_loadKey;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};

class CrmPartyPickerSheet : public QWidget
{
    Q_OBJECT
public:
    explicit CrmPartyPickerSheet(const QString &title, QWidget *parent = nullptr);
    ~CrmPartyPickerSheet() override;
    CrmPartyListLoader *loader() const { return m_loader; }

private:
    CrmPartyListLoader *m_loader = nullptr;
};

namespace party_sheets {
// Opens the picker; the picked party once the sheet has closed, none when dismissed.
QCoro::Task<std::optional<CrmPickedParty>> pickParty(QWidget *context, QString title);
} // namespace party_sheets
