#pragma once

// Labelled field frames of the recovery sheets: RecoveryField (a label line over any control),
// its read-only and tap-to-pick forms, the label-and-value line and the subheading.

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class ElidedLabel;
class RecoveryTapArea;

// Named arguments of RecoveryField. autoValue shows the "AUTO" tag: the screen works the
// value out.
struct RecoveryFieldOptions
{
    bool required = false;
    std::optional<QString> note{};
    bool autoValue = false;
};

// A label line ("Label *  note AUTO", one line cut with an ellipsis), 6 px, then the child at
// full width; under it the validation message while there is one.
class RecoveryField : public QWidget
{
    Q_OBJECT
public:
    // Returns the message to show, or an empty text when the value is fine.
    using Validator = std::function<QString()>;

    RecoveryField(const QString &label, QWidget *child, const RecoveryFieldOptions &options = {},
                  QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isRequired() const { return m_options.required; }
    QWidget *child() const { return m_child; }

    void setValidator(Validator validator);
    // Runs the validator and shows its message (or clears it); returns the message.
    QString validate();
    void setErrorText(const QString &message);
    QString errorText() const;

    // Validates every shown RecoveryField under root (the form); true when none has a message.
    // On failure the first failing field is scrolled into view.
    static bool validateAll(QWidget *root);

private:
    QString m_label;
    RecoveryFieldOptions m_options;
    QWidget *m_child = nullptr;
    QLabel *m_error = nullptr;
    Validator m_validator;
};

// Named arguments of RecoveryReadOnly.
struct RecoveryReadOnlyOptions
{
    bool required = false;
    std::optional<QString> hint{}; // shown in the box while the value is empty
    bool autoValue = false;
};

// A value in a read-only field box (one line, medium weight, ellipsis).
class RecoveryReadOnly : public RecoveryField
{
    Q_OBJECT
public:
    RecoveryReadOnly(const QString &label, const QString &value,
                     const RecoveryReadOnlyOptions &options = {}, QWidget *parent = nullptr);

    QString value() const;
    void setValue(const QString &value);
    // The text the box shows: the value, or the hint while the value is empty.
    QString shownText() const;

private:
    ElidedLabel *m_value = nullptr;
    QString m_hint;
};

// Named arguments of RecoveryTapField.
struct RecoveryTapFieldOptions
{
    bool placeholder = false;      // text is a prompt: drawn light grey
    std::function<void()> onTap{}; // absent: the box is inert
    bool required = false;
    bool readOnly = false;
    QString icon{}; // at the right end of the box
};

// A field box that opens a picker when tapped.
class RecoveryTapField : public RecoveryField
{
    Q_OBJECT
public:
    RecoveryTapField(const QString &label, const QString &text,
                     const RecoveryTapFieldOptions &options = {}, QWidget *parent = nullptr);

    QString text() const;
    bool isPlaceholder() const;
    void setText(const QString &text, bool placeholder);
    RecoveryTapArea *box() const { return m_box; }

private:
    RecoveryTapArea *m_box = nullptr;
    ElidedLabel *m_text = nullptr;
};

// A label over a value with a hairline under it; a value with onTap is a link (paperclip and
// underlined text). A blank value shows placeholder and is never a link.
class RecoveryInfo : public QWidget
{
    Q_OBJECT
public:
    RecoveryInfo(const QString &label, const QString &value, std::function<void()> onTap = {},
                 const QString &placeholder = QStringLiteral("-"), QWidget *parent = nullptr);

    // The value shown (or the placeholder).
    QString shownValue() const;
    bool isLink() const { return m_link; }

private:
    QString m_shown;
    bool m_link = false;
};

// A small accent bar, the text in capitals and a rule filling the row; an optional note on its
// own line below.
class RecoverySubheading : public QWidget
{
    Q_OBJECT
public:
    RecoverySubheading(const QString &text, const std::optional<QString> &note = std::nullopt,
                       qreal topGap = 0, QWidget *parent = nullptr);
};
