#pragma once

// The type-ahead field of the share-purchase form over records it already holds (entities,
// products): a card under the field (the shared floating list: border and shadow) shows the
// records whose name, code, ISIN or long name contain the typed text, the first ones while
// the focused field is empty, and a click on a row chooses that record. No ranking, no recent
// searches, no completion; Enter never chooses, Escape and a click elsewhere close the list.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class QAction;
class QLineEdit;
class QListView;
class SearchPopup;

class ProductAutocompleteField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxOptions = 20;

    // label is the caption word ("Entity", "Product"); the hint is "Search <label lower-cased>".
    explicit ProductAutocompleteField(const QString &label, QWidget *parent = nullptr);
    ~ProductAutocompleteField() override;

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // The records offered, in list order; used from the next change of the text on. Keys
    // read: "name", "isin", "code", "long_name".
    QList<QVariantMap> options() const { return m_options; }
    void setOptions(const QList<QVariantMap> &options);
    // The name of the record the form holds. A new value is remembered and shown only while
    // the field is empty; typed or chosen text stays.
    std::optional<QString> initialValue() const { return m_initialValue; }
    void setInitialValue(const std::optional<QString> &value);

    QLineEdit *lineEdit() const { return m_edit; }
    // The remembered value: the form's value, the last typed text or the last chosen name.
    QString rememberedText() const { return m_mirror; }
    // Whether the list of options shows.
    bool isListOpen() const;
    // The list of options ("productOptions"); it floats in the field's window, created when
    // it first opens (null before).
    QListView *optionsList() const;

    // Indexes of the records matching text (lower-cased, not trimmed) in their name, code,
    // ISIN or long name; list order, at most kMaxOptions; an empty text matches every record.
    static QList<int> optionsFor(const QString &text, const QList<QVariantMap> &options);
    // name + " (" + isin + ")", isin empty when the record has none.
    static QString displayText(const QVariantMap &record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A row was chosen: the record as it stood in options().
    void selected(const QVariantMap &record);
    // The user edited or cleared the text: no record is chosen any more.
    void selectionCleared();

private:
    void onEdited(const QString &text);
    void showOptions();
    void closeOptions();
    void choose(int row);
    void syncFromMirror();

    QString m_label;
    QList<QVariantMap> m_options;
    std::optional<QString> m_initialValue;
    QString m_mirror;
    QLineEdit *m_edit = nullptr;
    QAction *m_clear = nullptr;
    QPointer<SearchPopup> m_popup;
    QList<QVariantMap> m_shownOptions; // the list the shown rows were matched in
};
