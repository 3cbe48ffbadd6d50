#pragma once

#include <QFrame>

struct DataScopeCard;
class QComboBox;
class QLabel;
class QPushButton;

// One card of the data scope page: the label, the "All" / "Own" toggle, the not-configured
// note and, for "OWN", the field drop-down.
class DataScopeCardView : public QFrame
{
    Q_OBJECT
public:
    explicit DataScopeCardView(bool personMode, QWidget *parent = nullptr);
    void setCard(const DataScopeCard &card);

signals:
    void scopeTypeChosen(const QString &type);
    void fieldChosen(const QString &field);

private:
    bool m_personMode;
    QLabel *m_label = nullptr;
    QPushButton *m_all = nullptr;
    QPushButton *m_own = nullptr;
    QLabel *m_note = nullptr;
    QComboBox *m_field = nullptr;
    bool m_filling = false;
};
