#pragma once

// A free-text place field with suggestions: typing narrows a floating list (choices that start
// with the text first, then those that contain it), the arrow keys move through it, Enter or a
// click takes a row, Escape closes it until the text changes, and a grey completion is taken
// with Tab. The choices are asked for anew on every refresh.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class GhostTextController;
class QLabel;
class QLineEdit;
class SearchPopup;

class GeoSuggestField : public QWidget
{
    Q_OBJECT
public:
    using Options = std::function<QStringList()>;

    // label: "State", "City"; the field is required (its caption carries " *").
    GeoSuggestField(const QString &label, Options options, QWidget *parent = nullptr);
    ~GeoSuggestField() override;

    // The suggestions for query over choices, in order.
    static QStringList suggestionsFor(const QString &query, const QStringList &choices);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }
    GhostTextController *ghost() const { return m_ghost; }

    // Shows "<label> is required" while the text is blank.
    void setShowErrors(bool show);
    QString errorText() const;

    QStringList suggestions() const { return m_suggestions; }
    int highlighted() const { return m_highlighted; }
    bool isListShown() const;
    SearchPopup *popup() const;

    // Recomputes the suggestions, the grey completion and whether the list shows.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool handleKey(int key);
    void take(int row);
    void showList(bool show);
    void updateError();

    QString m_label;
    Options m_options;
    QLineEdit *m_edit = nullptr;
    GhostTextController *m_ghost = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_error = nullptr;
    QPointer<SearchPopup> m_popup;
    QStringList m_suggestions;
    int m_highlighted = 0;
    bool m_busy = false;
    bool m_showErrors = false;
    std::optional<QString> m_dismissed;
};
