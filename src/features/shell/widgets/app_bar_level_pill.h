#pragma once

#include <QWidget>

class PillLabel;
class QLabel;

// The user's designation in a small rounded pill with a badge icon (the application bar and
// its account menu).
class AppBarLevelPill : public QWidget
{
public:
    explicit AppBarLevelPill(bool onDark, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_onDark = false;
    QLabel *m_iconLabel = nullptr;
    PillLabel *m_text = nullptr;
};
