#pragma once

// A titled card of the add-lead form: a 14 px icon and the title in capitals, an "AI" badge
// while the section was filled by the last AI fill, an optional control at the right end of
// the title row, then the fields 8 px apart. While its AI fill glows, its fill turns towards
// light blue and its border towards the panel's blue.

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class AddLeadSectionCard : public QFrame
{
    Q_OBJECT
public:
    AddLeadSectionCard(const QString &key, const QString &icon, const QString &title,
                       QWidget *parent = nullptr);

    QString key() const { return m_key; }
    void addField(QWidget *field);
    void addRow(QHBoxLayout *row);
    void setTrailing(QWidget *trailing);
    // The badge shows while filled; strength (0 to 1) is the glow.
    void setAiState(bool filled, qreal strength);
    bool aiFilled() const { return m_filled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    QLabel *m_badge = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QVBoxLayout *m_fields = nullptr;
    bool m_filled = false;
    qreal m_strength = 0;
};
