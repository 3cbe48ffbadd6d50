#pragma once

#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class RecoveryTapArea;

// "Who approves this deal?": the mode (AND, or OR where the options say "allow_or": true) and
// the third approver, either the default one or a user picked from the others. "Send for Approval" accepts; it is enabled only when
// nobody is missing the approve permission and the third approver is known.
class RecoveryApprovalPicker : public QDialog
{
    Q_OBJECT
public:
    explicit RecoveryApprovalPicker(const QJsonObject &options, QWidget *parent = nullptr);

    QString mode() const { return m_mode; }
    bool pickOther() const { return m_pickOther; }
    // The picked user when pickOther is set, else the default third approver's id.
    std::optional<qint64> thirdApprover() const;
    bool canSend() const;
    // The mode and the third approver (0 when it is not known).
    RecoveryApprovalPick currentPick() const;

private:
    struct Person
    {
        std::optional<qint64> id{};
        QString name{};
    };

    QWidget *buildModeCard(const QString &mode, const QString &line);
    RecoveryTapArea *buildChoiceRow(QFrame *card, const QString &objectName);
    void setMode(const QString &mode);
    void setPickOther(bool pickOther);
    void refresh();
    QString chain(const QString &last) const;

    QStringList m_fixedNames;
    QList<Person> m_others;
    std::optional<Person> m_default;
    QStringList m_missing;

    QString m_mode;
    bool m_pickOther = true;
    std::optional<qint64> m_picked;

    QList<QWidget *> m_modeCards;
    QFrame *m_defaultCard = nullptr;
    QFrame *m_otherCard = nullptr;
    QLabel *m_defaultText = nullptr;
    QLabel *m_otherText = nullptr;
    QLabel *m_defaultRadio = nullptr;
    QLabel *m_otherRadio = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_explanation = nullptr;
    QPushButton *m_send = nullptr;
};
