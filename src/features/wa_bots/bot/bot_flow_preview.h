#pragma once

// The bot flow run on the screen without the server, as the customer's phone would show it:
// the language question, option and keyword matching, product details and the closing message.
// BotPreviewRun holds the run; BotFlowPreview draws it. Both read the editor's own record at
// every turn, so unsaved edits count.

#include "features/wa_bots/models/bot_flow.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QPushButton;
class QLabel;

class BotPreviewRun
{
public:
    struct Bubble
    {
        bool fromBot = false;
        QString text;
        std::optional<BotStep> step;
        bool logo = false;
    };

    BotPreviewRun(const BotFlow *flow, QMap<QString, QString> defaultThankYou);

    void restart();
    // The customer's typed message; false when it was not taken (the field keeps it).
    bool type(const QString &typed);
    // A tapped reply button or list row of bubble; nothing unless that bubble may act.
    void pick(int bubbleIndex, int optionIndex);
    void pickLanguage(const QString &language, const QString &typed = {});
    // Whether the buttons of bubble act: it asks the current step and is the newest that asks.
    bool canAct(int bubbleIndex) const;

    const QList<Bubble> &bubbles() const { return m_bubbles; }
    // Answers in the order each key was first saved; "products" holds a QStringList.
    const QList<QPair<QString, QVariant>> &answers() const { return m_answers; }
    std::optional<QString> currentKey() const { return m_current; }
    QString outcome() const { return m_outcome; }
    QString language() const { return m_language; }
    bool started() const { return m_started; }
    bool finished() const { return m_finished; }
    bool askingLanguage() const { return m_askingLanguage; }

    static QString norm(const QString &text);
    QString render(const QString &text) const;
    QList<BotProduct> productsIn(const QString &text) const;
    std::optional<QString> ownerName() const;

private:
    const BotStep *step(const QString &key) const;
    void enter(const QString &key);
    void save(const BotStep &step, const QString &value);
    void answerProducts(const QList<BotProduct> &products, std::optional<QString> stepKey);
    void close(const QString &endText);
    void say(const QString &text, std::optional<BotStep> step = std::nullopt, bool logo = false);
    void hear(const QString &text);
    QVariant answer(const QString &key) const;
    void setAnswer(const QString &key, const QVariant &value);
    QStringList savedProducts() const;

    const BotFlow *m_flow = nullptr;
    QMap<QString, QString> m_thanks;
    QList<Bubble> m_bubbles;
    QList<QPair<QString, QVariant>> m_answers;
    std::optional<QString> m_current;
    QString m_outcome;
    bool m_started = false;
    bool m_finished = false;
    bool m_askingLanguage = false;
    QString m_language = QStringLiteral("hi");
};

class BotFlowPreview : public QWidget
{
    Q_OBJECT
public:
    BotFlowPreview(const BotFlow *flow, QMap<QString, QString> defaultThankYou,
                   QWidget *parent = nullptr);

    BotPreviewRun &run() { return m_run; }
    void redraw();

private:
    void send();
    void showList(int bubbleIndex);
    QWidget *bubble(int index, QWidget *parent);
    QWidget *finishedChip(QWidget *parent);
    void toBottom();

    const BotFlow *m_flow = nullptr;
    BotPreviewRun m_run;
    QWidget *m_startPage = nullptr;
    QPushButton *m_start = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_lines = nullptr;
    QWidget *m_inputBar = nullptr;
    QLineEdit *m_input = nullptr;
};
