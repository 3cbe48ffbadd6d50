#pragma once

// The sheet that sets one person's level and the one person they report to. Managers offered
// are those of the chosen level or above, never the person or anyone under them. A present
// manager who is not eligible is named as being removed; with no manager options read there
// is nothing to save.

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

class PersonSheet : public QWidget
{
    Q_OBJECT
public:
    // optionsFailure: why the manager options could not be read (empty when they were).
    PersonSheet(QJsonObject person, QJsonArray levels, QJsonArray options, QString optionsFailure,
                QSet<qint64> under, QWidget *parent = nullptr);

    std::optional<qint64> chosenLevel() const;
    std::optional<qint64> chosenManager() const;
    void chooseLevel(std::optional<qint64> levelId);
    void chooseManager(std::optional<qint64> managerId);
    // The managers the level box's choice allows, by id, in the server's order.
    QList<qint64> eligibleIds() const;
    QString removalNote() const;
    bool canSave() const;

    // The sheet's result: {"level": id or null, "manager": id or null}.
    QVariant result() const;

signals:
    void saveRequested();
    void cancelRequested();

private:
    void refreshManagers();

    QJsonObject m_person;
    QJsonArray m_levels, m_options;
    QSet<qint64> m_under;
    bool m_optionsRead = true;
    QComboBox *m_level = nullptr;
    QComboBox *m_manager = nullptr;
    QLabel *m_noneAbove = nullptr;
    QLabel *m_removal = nullptr;
    QLabel *m_failure = nullptr;
    QPushButton *m_save = nullptr;
    std::optional<qint64> m_presentManager;
};
