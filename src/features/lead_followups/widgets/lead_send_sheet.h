#pragma once

// What the lead's e-mail and WhatsApp sheets share: a header with the title, the lead's name
// and a close button (the AI answer sheet uses the same button); the row of template chips ("No
// template" first, ⏳ while the templates load), with a failed load's reason and Retry under it; and
// "Manage templates", which opens the templates screen and reloads on return.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class FlowLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Adds the flat "✕" button that closes sheet (as Cancel) at the end of header.
QToolButton *addCloseButton(QDialog *sheet, QHBoxLayout *header);

class LeadSendSheet : public QDialog
{
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    std::optional<qint64> selectedId() const { return m_selected; }
    // Why the last load of the templates failed; empty when it answered.
    QString loadFailure() const { return m_failure; }
    // The failure's line under the chips; none before a load failed.
    ErrorRetryBlock *failureBlock() const { return m_failed; }

    // Fetches the templates again, ⏳ meanwhile; a failure keeps the last ones, marked not
    // current, and shows why with Retry.
    virtual QCoro::Task<> load() = 0;

protected:
    struct Look
    {
        QString title;
        QString badge; // a round 36 px badge before the title; none when empty
        QString badgeStyle;
        int chipSpacing = 8;
        QString chipName; // every chip's object name
        QString selectedChipStyle;
        QString chipStyle;
        QString templatesRoute;
    };
    struct Chip
    {
        qint64 id = 0;
        QString name;
    };

    LeadSendSheet(const Look &look, const QString &name, QWidget *parent);

    QVBoxLayout *rootLayout() const { return m_root; }
    // Adds the caption and the chip row under it.
    void addTemplateRow(QLabel *caption);
    // "⚙ Manage templates", flat, opening the templates screen; the caller places it.
    QPushButton *manageButton(QWidget *parent);

    // The loaded templates, in the order of their chips.
    virtual QList<Chip> chips() const = 0;
    // A chip was clicked: index into chips(), -1 for "No template".
    virtual void pickChip(int index) = 0;

    void rebuildChips();
    // The chips of a template list, and the template a chip's index stands for.
    template <typename T> static QList<Chip> chipsOf(const QList<T> &templates);
    template <typename T> static std::optional<T> templateAt(const QList<T> &templates, int index);
    // Shows ⏳, awaits fetch() into list (a failure keeps it and is told) and redraws the
    // chips; leaves everything alone once the sheet is gone.
    template <typename List, typename Fetch> QCoro::Task<> fetchTemplates(List &list, Fetch fetch);

    std::optional<qint64> m_selected;

private:
    QCoro::Task<> manageTemplates();
    void setFailure(std::exception_ptr error);
    void showFailure();

    Look m_look;
    bool m_loading = true;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_chips = nullptr;
    FlowLayout *m_chipFlow = nullptr;
    ErrorRetryBlock *m_failed = nullptr;
    QString m_failure;
};

template <typename T> QList<LeadSendSheet::Chip> LeadSendSheet::chipsOf(const QList<T> &templates)
{
    QList<Chip> all;
    for (const T &t : templates)
        all.append({t.id, t.name});
    return all;
}

template <typename T>
std::optional<T> LeadSendSheet::templateAt(const QList<T> &templates, int index)
{
    if (index < 0 || index >= templates.size())
        return std::nullopt;
    return templates.at(index);
}

template <typename List, typename Fetch>
QCoro::Task<> LeadSendSheet::fetchTemplates(List &list, Fetch fetch)
{
    QPointer<LeadSendSheet> self(this);
    m_loading = true;
    rebuildChips();
    try {
        auto fetching = fetch();
        List fetched = co_await std::move(fetching);
        if (!self)
            co_return;
        list = std::move(fetched);
        setFailure(nullptr);
    } catch (...) {
        if (!self)
            co_return;
        setFailure(std::current_exception());
    }
    m_loading = false;
    rebuildChips();
}
