#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class RecoveryField;

// "Send For Approval To": a drop-down of approvers (by whole-number id), or, when the record
// is already bound to an approver, that approver's name read-only. With nothing chosen,
// validation shows "Pick who approves it".
class RecoveryApproverField : public QWidget
{
    Q_OBJECT
public:
    RecoveryApproverField(const QJsonArray &approvers, std::optional<qint64> value,
                          std::function<void(qint64)> onChanged,
                          const std::optional<QJsonObject> &fixedApprover = std::nullopt,
                          bool enabled = true, QWidget *parent = nullptr);

    // The chosen id (nothing when none is chosen or the field is read-only).
    std::optional<qint64> value() const;
    bool isFixed() const { return m_combo == nullptr; }
    QComboBox *comboBox() const { return m_combo; }
    RecoveryField *field() const { return m_field; }

private:
    QComboBox *m_combo = nullptr;
    RecoveryField *m_field = nullptr;
};
