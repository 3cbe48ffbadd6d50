#pragma once

// The "Onboarding As" chooser: one radio tile per customer kind, grouped as client, associate
// and introducer. Kinds can be disabled with a reason, shown in place of their description and
// in a message when tapped. The owner keeps the choice: changed() asks for another kind and
// setSelected() passes it back.

#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class OnboardingTypeSelect : public QWidget
{
    Q_OBJECT
public:
    OnboardingTypeSelect(const QString &selected,
                         const QHash<QString, QString> &disabledReasons = {}, bool showTitle = true,
                         const QString &helperText = {}, QWidget *parent = nullptr);

    QString selected() const { return m_selected; }
    void setSelected(const QString &code);
    void setDisabledReasons(const QHash<QString, QString> &reasons);

signals:
    void changed(const QString &code);

private:
    void rebuild();
    void tapped(const QString &code);

    QString m_selected;
    QHash<QString, QString> m_disabled;
    QVBoxLayout *m_groups = nullptr;
    QWidget *m_content = nullptr;
};
