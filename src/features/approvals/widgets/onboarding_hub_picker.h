#pragma once

// "Direct Onboarding": the kind of record a direct onboarding creates, one option card per
// onboarding type grouped by side, two per row when the body is at least 520 wide. A card
// closes the dialog with its code; "Close" or a click beside the dialog closes it without one.

#include <QDialog>
#include <QList>
#include <QString>

class QGridLayout;
class QPushButton;

class OnboardingHubPicker : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTwoPerRowFrom = 520;
    static constexpr int kMaxWidth = 680;

    explicit OnboardingHubPicker(QWidget *parent = nullptr);

    // The code chosen; empty until a card was clicked.
    QString choice() const { return m_choice; }
    int optionsPerRow() const { return m_perRow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Side
    {
        QGridLayout *grid = nullptr;
        QList<QPushButton *> cards;
    };
    void arrange(int perRow);

    QList<Side> m_sides;
    QString m_choice;
    int m_perRow = 0;
};
