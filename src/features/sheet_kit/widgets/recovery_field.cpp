/*
 * Builds the labelled parts of the sheets' forms. RecoveryField stacks a label line, a control and
 * an error label; the read-only and tap fields hand it a ready-made box and then fill that box
 * through child(). Validation runs from validateAll() through validate() to setErrorText(), which
 * keeps the message and the control's error mark in step. RecoveryInfo and RecoverySubheading
 * stand apart and take no part in validation.
 */
#include "features/sheet_kit/widgets/recovery_field.h"

#include "core/theme/app_theme.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/form_validation_utils.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

using namespace recovery_look;

// ---- Field

RecoveryField::RecoveryField(const QString &labelText, QWidget *child,
                             const RecoveryFieldOptions &options, QWidget *parent)
    : QWidget(parent), m_label(labelText), m_options(options), m_child(child)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryField"));
    QVBoxLayout *column = columnLayout(this, 0);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *name = new ElidedLabel(labelText, this);
    name->setObjectName(QStringLiteral("recoveryFieldLabel"));
    setRole(name, "fieldLabel");
    line->addWidget(name);
    if (options.required) {
        QLabel *star =
            recovery_look::label(QStringLiteral(" *"), "requiredStar", "fieldRequired", this);
        line->addWidget(star);
    }
    // The line has no spacing of its own, so the leading spaces in the star and note texts make
    // the gaps.
    if (options.note) {
        auto *note = new ElidedLabel(QStringLiteral("  ") + *options.note, this);
        note->setObjectName(QStringLiteral("fieldNote"));
        setRole(note, "fieldNote");
        line->addWidget(note);
    }
    if (options.autoValue) {
        line->addSpacing(tagGap);
        QLabel *tag = recovery_look::label(QStringLiteral("AUTO"), "autoTag", "fieldAuto", this);
        // font() gives a copy, so the change takes effect only through setFont().
        QFont f = tag->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        tag->setFont(f);
        line->addWidget(tag);
    }
    line->addStretch(1);
    column->addLayout(line);
    column->addSpacing(labelGap);
    if (child)
        column->addWidget(child);

    m_error = recovery_look::label(QString(), "fieldError", this);
    m_error->setObjectName(QStringLiteral("fieldErrorText"));
    m_error->setWordWrap(true);
    // Hidden while empty, so that a field without an error keeps no room for it.
    m_error->hide();
    column->addWidget(m_error);
}

void RecoveryField::setValidator(Validator validator)
{
    m_validator = std::move(validator);
}

// Without a validator the message is empty, so this also clears an error that was set through
// setErrorText().
QString RecoveryField::validate()
{
    const QString message = m_validator ? m_validator() : QString();
    setErrorText(message);
    return message;
}

// An empty message hides the label and takes the mark off the control. The child may be null, and
// then only the label changes.
void RecoveryField::setErrorText(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    if (m_child)
        AppTheme::setFieldError(m_child, !message.isEmpty());
}

QString RecoveryField::errorText() const
{
    return m_error->text();
}

namespace {

// Not hidden on purpose anywhere between widget and root (root itself may not be shown yet).
bool shownUnder(const QWidget *widget, const QWidget *root)
{
    // Stops before root, so root's own visibility does not count.
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        // A widget that was never shown also reports isHidden(). The explicit flag tells a hide()
        // call apart from that, so a form can be validated before it first appears.
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    }
    return true;
}

} // namespace

// A null root has nothing to fail and gives true. Root itself is not validated, only the fields
// below it at any depth.
bool RecoveryField::validateAll(QWidget *root)
{
    if (!root)
        return true;
    bool ok = true;
    const QList<RecoveryField *> fields = root->findChildren<RecoveryField *>();
    for (RecoveryField *field : fields) {
        // A skipped field keeps whatever message it had, and its validator does not run.
        if (!shownUnder(field, root))
            continue;
        // Goes on after a failure, so that all failing fields show their messages at once: if the
        // second and fourth fail, both are marked.
        if (!field->validate().isEmpty())
            ok = false;
    }
    // Done after the loop, when the messages that change the form's height are in place.
    if (!ok)
        form_validation_utils::scrollToFirstInvalidField(root);
    return ok;
}

// ---- Field boxes

namespace {

// A field box drawn with the kit's input decoration, holding a row of parts.
template <typename Box>
Box *fieldBox(const char *objectName, bool readOnly, const QString &hint = {})
{
    // Made without a parent; RecoveryField adds it to its column, which parents it. The row layout
    // set below is the one the derived constructors reach through child()->layout().
    auto *box = new Box;
    box->setObjectName(QLatin1String(objectName));
    RecoveryInputArgs args;
    args.hint = hint;
    args.readOnly = readOnly;
    recovery_form_widgets::recoveryInput(args).apply(box);
    rowLayout(box, wrapSpacing);
    return box;
}

} // namespace

// ---- Read-only field

RecoveryReadOnly::RecoveryReadOnly(const QString &labelText, const QString &value,
                                   const RecoveryReadOnlyOptions &options, QWidget *parent)
    : RecoveryField(labelText, fieldBox<QFrame>("fieldBox", true, options.hint.value_or(QString())),
                    {options.required, std::nullopt, options.autoValue}, parent),
      m_hint(options.hint.value_or(QString()))
{
    setObjectName(QStringLiteral("recoveryReadOnly"));
    // The box was made in the base class's argument list, before this class had members, so it is
    // fetched back through child().
    m_value = new ElidedLabel(QString(), child());
    m_value->setObjectName(QStringLiteral("fieldValue"));
    child()->layout()->addWidget(m_value);
    // Must come after m_value is made, as setValue() writes to it.
    setValue(value);
}

// Read from the property because the label may hold the hint. With an empty value and the hint
// "None yet", value() is empty while shownText() is "None yet".
QString RecoveryReadOnly::value() const
{
    return m_value->property("value").toString();
}

QString RecoveryReadOnly::shownText() const
{
    return m_value->fullText();
}

void RecoveryReadOnly::setValue(const QString &value)
{
    m_value->setProperty("value", value);
    const bool empty = value.isEmpty();
    setState(m_value, roleProperty,
             empty ? QStringLiteral("fieldHint") : QStringLiteral("fieldValue"));
    m_value->setFullText(empty ? m_hint : value);
}

// ---- Tap field

RecoveryTapField::RecoveryTapField(const QString &labelText, const QString &text,
                                   const RecoveryTapFieldOptions &options, QWidget *parent)
    : RecoveryField(labelText, fieldBox<RecoveryTapArea>("tapFieldBox", options.readOnly),
                    {options.required, std::nullopt, false}, parent)
{
    setObjectName(QStringLiteral("recoveryTapField"));
    // The cast holds because the constructor passes fieldBox<RecoveryTapArea> to the base.
    m_box = static_cast<RecoveryTapArea *>(child());
    m_box->setFieldBox(true);
    m_text = new ElidedLabel(QString(), m_box);
    m_text->setObjectName(QStringLiteral("tapFieldText"));
    auto *row = static_cast<QHBoxLayout *>(m_box->layout());
    row->addWidget(m_text, 1);
    if (!options.icon.isEmpty()) {
        QLabel *icon = iconLabel(options.icon, color(slate), tapFieldIcon, m_box);
        icon->setObjectName(QStringLiteral("tapFieldIcon"));
        row->addWidget(icon);
    }
    // Whether a tap does anything depends on onTap alone; readOnly is used only for the box's
    // decoration.
    m_box->setInert(!options.onTap);
    if (options.onTap)
        connect(m_box, &QAbstractButton::clicked, m_box, options.onTap);
    setText(text, options.placeholder);
}

QString RecoveryTapField::text() const
{
    return m_text->fullText();
}

// The style role doubles as the record of the state, so the role names here and in setText() must
// stay the same.
bool RecoveryTapField::isPlaceholder() const
{
    return m_text->property(roleProperty).toString() == QStringLiteral("fieldHint");
}

void RecoveryTapField::setText(const QString &text, bool placeholder)
{
    setState(m_text, roleProperty,
             placeholder ? QStringLiteral("fieldHint") : QStringLiteral("fieldValue"));
    m_text->setFullText(text);
}

// ---- Label and value

RecoveryInfo::RecoveryInfo(const QString &labelText, const QString &value,
                           std::function<void()> onTap, const QString &placeholder, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryInfo"));
    QVBoxLayout *column = columnLayout(this, 0);
    QLabel *name = label(labelText, "infoLabel", "infoLabel", this);
    name->setWordWrap(true);
    column->addWidget(name);
    column->addSpacing(infoGap);

    // A value of spaces only counts as blank; any other value is shown untrimmed. This test comes
    // before onTap, so a blank value gets no link.
    const bool blank = value.trimmed().isEmpty();
    m_shown = blank ? placeholder : value;
    if (blank) {
        QLabel *none = label(placeholder, "infoPlaceholder", "infoValue", this);
        column->addWidget(none);
    } else if (onTap) {
        m_link = true;
        auto *link = new RecoveryTapArea(this);
        link->setObjectName(QStringLiteral("infoLink"));
        setRole(link, "infoLink");
        QHBoxLayout *row = rowLayout(link, 4);
        row->addWidget(iconLabel(QStringLiteral("attach_file"), color(brandBlue), fileIcon, link));
        QLabel *text = label(value, "infoLinkText", "infoValue", link);
        QFont f = text->font();
        f.setUnderline(true);
        text->setFont(f);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        // onTap is moved from here and must not be used below. With the link as context, the
        // connection ends when the link is destroyed.
        connect(link, &QAbstractButton::clicked, link, std::move(onTap));
        column->addWidget(link);
    } else {
        QLabel *text = label(value, "infoValue", "infoValue", this);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    column->addSpacing(infoRuleGap);
    column->addWidget(divider("hairline", this));
}

QString RecoveryInfo::shownValue() const
{
    return m_shown;
}

// ---- Subheading

RecoverySubheading::RecoverySubheading(const QString &text, const std::optional<QString> &note,
                                       qreal topGap, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoverySubheading"));
    auto *column = new QVBoxLayout(this);
    // Margins are whole pixels, so the gap is rounded to the nearest: 7.5 becomes 8.
    column->setContentsMargins(0, static_cast<int>(std::lround(topGap)), 0, subheadingBelow);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *bar = new QFrame(this);
    setRole(bar, "subheadingBar");
    bar->setFixedSize(subheadingBarWidth, subheadingBarHeight);
    row->addWidget(bar);
    row->addSpacing(wrapSpacing);
    auto *title = new ElidedLabel(text.toUpper(), this);
    title->setObjectName(QStringLiteral("subheadingText"));
    setRole(title, "subheadingText");
    QFont f = title->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(f);
    row->addWidget(title);
    row->addSpacing(subheadingRuleGap);
    // The stretch factor gives the rule the width left over by the bar and the title.
    row->addWidget(divider("divider", this), 1);
    column->addLayout(row);
    if (note) {
        column->addSpacing(infoGap);
        QLabel *noteLabel = label(*note, "subheadingNote", "subheadingNote", this);
        noteLabel->setWordWrap(true);
        // The indent is on the label itself, so wrapped lines of the note keep it too.
        noteLabel->setContentsMargins(subheadingNoteIndent, 0, 0, 0);
        column->addWidget(noteLabel);
    }
}
