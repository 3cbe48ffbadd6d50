#pragma once

// The "Introducer" field of the vendor and associate forms: shows the chosen introducer's name
// and code; a click opens a small dialog that searches the backend as the user types (at least
// 3 characters, after a 350 ms pause) and lets the user pick one of the answers.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ElidedLabel;
class QDialog;
class QLabel;
class QToolButton;

class IntroducerPickerField : public QWidget
{
    Q_OBJECT
public:
    // Answers the introducers matching a text: rows with at least "name" and "introducer_code",
    // and how many answers could not be read (ClientService::searchIntroducers).
    using Search = std::function<QCoro::Task<json::ListResult<QVariantMap>>(QString text)>;

    static constexpr int kMinSearchLength = 3;
    static constexpr int kSearchDelayMs = 350;

    explicit IntroducerPickerField(Search search, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);

    // The introducer the form holds; a name without an id is shown too.
    void setIntroducer(std::optional<qint64> id, std::optional<QString> name,
                       std::optional<QString> code);
    std::optional<qint64> introducerId() const { return m_id; }
    std::optional<QString> name() const { return m_name; }
    std::optional<QString> selectedCode() const { return m_code; }

    // The pause after typing before a search is sent (kSearchDelayMs); dialogs opened later
    // use it.
    void setSearchDelay(int ms) { m_searchDelayMs = ms; }

    // Whether the clear button (shown with an id) is enabled; on by default.
    void setClearable(bool clearable);

    // "name (code)" with an id, the name alone without one, else "Search Introducer".
    QString shownText() const;

    // Opens the search dialog (also while an introducer is chosen).
    QDialog *openSearchDialog();

signals:
    // The picked row. The field shows it at once; the form keeps it.
    void selected(const QVariantMap &record);
    // The clear button; the field shows no introducer from then on.
    void clearRequested();

private:
    void refresh();

    Search m_search;
    QString m_label;
    std::optional<qint64> m_id;
    std::optional<QString> m_name;
    std::optional<QString> m_code;
    bool m_clearable = true;
    int m_searchDelayMs = kSearchDelayMs;

    QLabel *m_caption = nullptr;
    ElidedLabel *m_text = nullptr;
    QLabel *m_searchIcon = nullptr;
    QToolButton *m_clear = nullptr;
};
