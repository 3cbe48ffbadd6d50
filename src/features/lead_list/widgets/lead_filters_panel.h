#pragma once

// The side panel of further filters of the "My Leads" list: onboarding types, team leader,
// user, products, categories, star ratings, sources, label colours and the created range.
// The list owns the filters: the panel edits the list's picks (shared with it) and tells the
// list after every change, so the rows follow each tap; "Done" only closes the panel.
// "Clear all" keeps it open; "Add filtered leads to campaign" closes it first.

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class LeadChoiceChip;
class QComboBox;
class QPushButton;
class QVBoxLayout;

// The multi-choice filters the panel edits in place.
struct LeadFilterPicks
{
    QStringList clientTypes;
    QStringList products;
    QStringList categories;
    QStringList stars;
    QStringList sources;
    QStringList labels;
};

class LeadFiltersPanel : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        std::shared_ptr<LeadFilterPicks> picks; // the list's own picks
        QString tl;                             // empty: none
        QString user;
        QDate from;
        QDate to;
        QString role; // the LMS role
        // Options without the list's "ALL" marker.
        QStringList productOptions;
        QStringList categoryOptions;
        QStringList starOptions;
        QStringList sourceOptions;
        QStringList tlOptions;
        QStringList userOptions;
    };

    struct Callbacks
    {
        std::function<void(const QString &tl)> tlPicked;
        std::function<void(const QString &user)> userPicked;
        std::function<void(const QDate &from, const QDate &to)> datesPicked;
        std::function<void()> changed;  // the list filters again
        std::function<void()> clearAll; // the list clears every filter of the panel and the search
        std::function<void()> addFilteredToCampaign;
    };

    static const QString kAnyTime; // "Any time"

    LeadFiltersPanel(Inputs inputs, Callbacks callbacks, QWidget *parent = nullptr);

    QString tl() const { return m_tl; }
    QString user() const { return m_user; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    // The "Created" box's text.
    QString createdText() const;

    // Shows panel at the right edge of context's window (a route of its navigator) and
    // completes once it has closed.
    static QCoro::Task<> present(QWidget *context, LeadFiltersPanel *panel);

signals:
    void closeRequested();

private:
    void refresh();
    void addSection(QVBoxLayout *into, const QString &title, QWidget *content);
    QWidget *choiceChip(QWidget *parent, QStringList LeadFilterPicks::*list, const QString &value,
                        const QString &label, const QString &name);
    QWidget *chipWrap(const QStringList &options, QStringList LeadFilterPicks::*list,
                      const std::function<QString(const QString &)> &labelFor,
                      const QString &namePrefix);
    QWidget *onboardingChips();
    QWidget *swatches();
    QComboBox *dropdown(const QString &name, const QString &hint, const QStringList &options,
                        const QString &current);
    void toggle(QStringList LeadFilterPicks::*list, const QString &value);
    void pickTl(const QString &tl);
    void pickUser(const QString &user);
    QCoro::Task<> pickDateRange();
    void clearAll();
    void addFiltered();

    Inputs m_in;
    Callbacks m_cb;
    QString m_tl;
    QString m_user;
    QDate m_from;
    QDate m_to;
    struct Choice
    {
        QStringList LeadFilterPicks::*list;
        QString value;
        QWidget *chip; // a LeadChoiceChip or a swatch
    };
    QList<Choice> m_choices;
    QComboBox *m_tlBox = nullptr;
    QComboBox *m_userBox = nullptr;
    QPushButton *m_created = nullptr;
    bool m_picking = false;
};
