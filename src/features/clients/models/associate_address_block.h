#pragma once

// The permanent and communication address of the associate and introducer master forms: the
// six texts of each, their state, district and pincode lists and the look-ups behind them.

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <qcoro/qcorotask.h>

class AssociateAddressBlock : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Perm, Comm };
    Q_ENUM(Kind)
    enum class Part { Address, State, StateCode, District, City, Pincode };
    Q_ENUM(Part)
    enum class List { States, Districts, Pincodes };

    // What a district choice does to the pincode text.
    enum class OnDistrict { KeepPincode, ClearPincode };
    // Whether turning the same-address switch on copies the district and pincode lists too.
    enum class OnSame { TextsOnly, TextsAndLists };

    AssociateAddressBlock(OnDistrict onDistrict, OnSame onSame, QObject *parent = nullptr);
    ~AssociateAddressBlock() override;

    static const QList<Part> &parts();
    // "perm_state_code" for (Perm, StateCode).
    static QString key(Kind kind, Part part);

    QString text(Kind kind, Part part) const { return m_texts.value(slot(kind, part)); }
    void setText(Kind kind, Part part, const QString &value);
    QStringList list(Kind kind, List which) const { return m_lists.value(slot(kind, which)); }
    bool isLoading(Kind kind, List which) const { return m_loading.value(slot(kind, which)); }
    // Why the list could not be loaded; empty when it loaded.
    QString failure(Kind kind, List which) const { return m_failures.value(slot(kind, which)); }
    // Loads a failed list again: the states, or the districts (pincodes) of the address's
    // state (district) as it stands.
    QCoro::Task<> retry(Kind kind, List which);

    bool commSame() const { return m_commSame; }
    void setCommSame(bool same) { m_commSame = same; }
    // Sets the switch; on copies all six permanent texts into the communication ones.
    void toggleCommSame(bool same);
    void copyPermanentToCommunication();

    QCoro::Task<> loadStates();
    QCoro::Task<> onStateChanged(Kind kind, QString state);
    QCoro::Task<> onDistrictChanged(Kind kind, QString district);
    void onPincodeChanged(Kind kind, const QString &pincode);

    // Reads the twelve keys of a stored record (numbers accepted; a state without a code gets
    // the table's code) and "comm_address_same".
    void apply(const QVariantMap &record);
    // Districts and pincodes of the stored choices, looked up together.
    QCoro::Task<> preload();
    // The six permanent then six communication texts, trimmed, under their record keys.
    QList<QPair<QString, QVariant>> fields() const;

signals:
    void textChanged(AssociateAddressBlock::Kind kind, AssociateAddressBlock::Part part);
    // Lists, loading flags or the switch changed.
    void changed();

private:
    template <typename E> static int slot(Kind kind, E e)
    {
        return static_cast<int>(kind) * 16 + static_cast<int>(e);
    }
    QCoro::Task<> lookUp(Kind kind, List list, QString key);

    const OnDistrict m_onDistrict;
    const OnSame m_onSame;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QHash<int, QString> m_texts;
    QHash<int, QStringList> m_lists;
    QHash<int, bool> m_loading;
    QHash<int, QString> m_failures;
    QHash<int, quint64> m_generation;
    bool m_commSame = false;
};
