#pragma once

// The greeting cards of the day's celebrations: one card per person, laid out in up to three
// columns by the width available. Cards are matched by their card key across updates, so a
// card keeps its wish strip's state when the home reloads.

#include "features/hrms/widgets/celebration.h"

#include <QWidget>

class CelebrationWishes;
class FlowLayout;
class QLabel;

class CelebrationBanner : public QWidget
{
    Q_OBJECT
public:
    CelebrationBanner(const Celebration &celebration, bool showDateLine, bool showWishes,
                      QWidget *parent = nullptr);

    void setCelebration(const Celebration &celebration);
    const Celebration &celebration() const { return m_celebration; }
    // 104, or 128 when there are also-today lines.
    int bandHeight() const;
    CelebrationWishes *wishes() const { return m_wishes; }
    QString roleLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Celebration m_celebration;
    bool m_showDateLine;
    bool m_showWishes;
    QLabel *m_emoji = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_dateLine = nullptr;
    class PartyBand *m_band = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_role = nullptr;
    CelebrationWishes *m_wishes = nullptr;
};

class CelebrationsSection : public QWidget
{
    Q_OBJECT
public:
    explicit CelebrationsSection(bool showDateLine = true, bool showWishes = true,
                                 QWidget *parent = nullptr);

    void setCelebrations(const QList<Celebration> &celebrations);
    QList<CelebrationBanner *> banners() const { return m_banners; }
    // Columns for a width: 3 from 900, 2 from 560, else 1; never more than count.
    static int columnsFor(int width, int count);
    static int cardWidth(int width, int columns);

private:
    bool m_showDateLine;
    bool m_showWishes;
    FlowLayout *m_flow = nullptr;
    QList<CelebrationBanner *> m_banners;
};
