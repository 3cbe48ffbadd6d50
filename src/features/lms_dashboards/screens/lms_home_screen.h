#pragma once

// The LMS portal's landing page: the greeting, the insight card, the active announcement, the
// task card and the quote of the day.

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QLabel;
class QVBoxLayout;
class ProfileAvatar;

class LmsHomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LmsHomeScreen(QWidget *parent = nullptr);

    QString displayName() const { return m_name; }
    // "Hi Asha, " and "Happy Monday!".
    QString greetingText() const;
    bool isQuoteLoading() const { return m_quoteLoading; }
    std::optional<QString> quote() const { return m_quote; }
    QString author() const { return m_author; }

signals:
    void quoteLoaded();
    void nameLoaded();

private:
    QWidget *buildContent(bool wide);
    void renderGreeting();
    void renderQuote();
    QCoro::Task<> loadUsername();
    QCoro::Task<> loadQuote();

    LiveState *m_live = nullptr;
    QString m_name;
    std::optional<QString> m_quote;
    QString m_author;
    bool m_quoteLoading = true;
    bool m_wide = false;
    QWidget *m_content = nullptr;
    QLabel *m_greeting = nullptr;
    ProfileAvatar *m_avatar = nullptr;
    QVBoxLayout *m_quoteBox = nullptr;
    QVBoxLayout *m_column = nullptr;
};
