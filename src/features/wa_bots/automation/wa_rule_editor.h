#pragma once

// One keyword auto-reply rule: its words and how they match, the reply in both languages, what
// else happens when it matches, its cooldown and its place in the order. Pops with true after a
// save; leaving with changes asks first.

#include "features/whatsapp/models/wa_automation.h"

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

class WaRuleEditor : public QWidget
{
    Q_OBJECT
public:
    WaRuleEditor(const AutoReplyRule &rule, const WaAutomation &record, QWidget *parent = nullptr);

    const AutoReplyRule &rule() const { return m_rule; }
    const QStringList &errors() const { return m_errors; }
    bool isSaving() const { return m_saving; }
    QCoro::Task<> save();

    // The priority after the up (-10, kept within 1..9999) or down (+10) arrow.
    static qint64 priorityUp(qint64 priority);
    static qint64 priorityDown(qint64 priority) { return priority + 10; }
    static QList<QPair<qint64, QString>> cooldowns();

private:
    void render();
    void redrawChips();
    void redrawErrors();

    AutoReplyRule m_rule;
    WaAutomation m_record;
    LiveState *m_live = nullptr;
    LeaveGuard *m_leave = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_keywords = nullptr;
    QPlainTextEdit *m_reply = nullptr;
    QPlainTextEdit *m_replyEn = nullptr;
    QWidget *m_chips = nullptr;
    QWidget *m_errorBox = nullptr;
    QLabel *m_priority = nullptr;
    QWidget *m_up = nullptr;
    QPushButton *m_saveButton = nullptr;
    bool m_saving = false;
    QStringList m_errors;
};
