#pragma once

// The steps an answer took, folded into a summary line, and the typing bubble with its
// three breathing dots shown until the first words of an answer arrive.

#include "core/services/assistant_service.h"

#include <QWidget>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

class StepTrail : public QWidget
{
    Q_OBJECT
public:
    explicit StepTrail(const QList<AiStep> &steps, QWidget *parent = nullptr);
    // "3 steps · 2 read · 1 prepared".
    static QString summary(const QList<AiStep> &steps);
    // The icon of a step: by its kind, or a blocked sign when it failed.
    static QString iconFor(const AiStep &step);
    bool isExpanded() const { return m_expanded; }
    void toggle();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<AiStep> m_steps;
    bool m_expanded = false;
    QLabel *m_chevron = nullptr;
    QWidget *m_lines = nullptr;
    QWidget *m_head = nullptr;
};

class TypingBubble : public QWidget
{
    Q_OBJECT
public:
    explicit TypingBubble(const QString &status, QWidget *parent = nullptr);
    void setStatus(const QString &status);
    QString status() const;
    // The opacity of dot k (0, 1, 2) at clock value t (0 to 1).
    static qreal dotOpacity(int k, qreal t);
    bool isRunning() const;

private:
    QLabel *m_status = nullptr;
    QWidget *m_dots = nullptr;
    QVariantAnimation *m_clock = nullptr;
};
