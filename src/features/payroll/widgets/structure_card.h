#pragma once

// One version of an employee's salary structure in the history list: status, dates and net
// pay, the change against the version it replaced, three figures, and the breakdown of every
// head, opened and closed by a tap anywhere on the card.

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;

class StructureCard : public QWidget
{
    Q_OBJECT
public:
    // Blocks sit side by side from this content width on.
    static constexpr int kSideBySideWidth = 900;

    // previous: the next older version; nextFrom: the "effective_from" of the next newer one.
    StructureCard(const QJsonObject &structure, bool isCurrent,
                  const std::optional<QJsonObject> &previous,
                  const std::optional<QString> &nextFrom, int width, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void toggle();
    // The screen's content width: decides whether the two blocks stand side by side.
    void setContentWidth(int width);
    bool blocksSideBySide() const;

private:
    QWidget *head();
    QWidget *figures();
    QWidget *breakdown();
    QWidget *block(const QString &title, bool earnings);
    QWidget *totalRow(const QString &label, double amount, QRgb colour, bool bold,
                      const QString &name);
    void showOpen();

    QJsonObject m_structure;
    bool m_isCurrent = false;
    std::optional<QJsonObject> m_previous;
    std::optional<QString> m_nextFrom;
    bool m_open = false;

    QLabel *m_expander = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_breakdown = nullptr;
    QBoxLayout *m_blocks = nullptr;
};
