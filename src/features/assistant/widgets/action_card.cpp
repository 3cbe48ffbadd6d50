/*
 * Builds the card for one assistant action: a coloured state header, an optional summary, chips
 * for the request's fields, and then either the result or the controls. The static helpers turn
 * the action into display text, with stateOf() choosing colour, icon and label, and chips()
 * passing each field through humanKey() and shortValue(). The constructor reads the action and the
 * busy flag once and lays everything out from them. Clicks only call the caller's callbacks; the
 * handlers here change nothing on the card.
 */
#include "features/assistant/widgets/action_card.h"

#include "core/theme/icons.h"
#include "features/assistant/widgets/card_look.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// fromRgba() keeps the alpha byte, which QColor's plain QRgb constructor ignores.
const QColor kActionGreen = QColor::fromRgba(card_look::green);
const QColor kActionRed = QColor::fromRgba(card_look::red);
const QColor kActionAmber = QColor::fromRgba(card_look::amber);
const QColor kActionBlue = QColor::fromRgba(card_look::blue);
const QColor kActionSlate = QColor::fromRgba(card_look::slate);
const QColor kActionInk = QColor::fromRgba(card_look::ink);
// Counts chips shown, not fields looked at.
constexpr int kMaxChips = 8;
constexpr int kShortLength = 60;

// Scalars come from aiScalarText(), and an object it does not take becomes one-line JSON. Whatever
// is left gives an empty string, which chips() treats as nothing to show.
QString actionValueText(const QJsonValue &v)
{
    if (const std::optional<QString> scalar = aiScalarText(v))
        return *scalar;
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return {};
}

QLabel *actionIconLabel(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(name, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    // A pixmap does not carry its icon's name, so the name is kept as a property that can be read
    // back.
    l->setProperty("icon", name);
    return l;
}

QPushButton *actionTextButton(const QString &text, const QString &icon, const QColor &ink, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    // An empty icon name gives a button with text only, as Cancel uses.
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, ink, 15));
    b->setStyleSheet(card_look::textButton(ink, 12, 600));
    return b;
}

} // namespace

// The five named statuses are tested before the risk, so a high-risk action that failed reads
// "Failed" and not "Sensitive". Every other status, an unknown one included, falls through to the
// last two cases, where the risk alone decides between red and amber.
ActionCard::State ActionCard::stateOf(const AiAction &action)
{
    const QString &s = action.status;
    if (s == QLatin1String("DONE"))
        return {kActionGreen, QStringLiteral("check_circle"), QStringLiteral("Done")};
    if (s == QLatin1String("FAILED"))
        return {kActionRed, QStringLiteral("error"), QStringLiteral("Failed")};
    if (s == QLatin1String("CANCELLED"))
        return {kActionSlate, QStringLiteral("block"), QStringLiteral("Cancelled")};
    if (s == QLatin1String("EXPIRED"))
        return {kActionSlate, QStringLiteral("timer_off"), QStringLiteral("Expired")};
    if (s == QLatin1String("RUNNING"))
        return {kActionBlue, QStringLiteral("sync"), QStringLiteral("Running")};
    if (action.isHighRisk())
        return {kActionRed, QStringLiteral("warning"), QStringLiteral("Sensitive")};
    return {kActionAmber, QStringLiteral("pending_actions"), QStringLiteral("Needs your confirm")};
}

// "due_date" becomes "Due date" and "student_id" becomes "Student". A bare "id" has no underscore
// before it, so it stays and reads "Id".
QString ActionCard::humanKey(const QString &key)
{
    QString t = key;
    if (t.endsWith(QLatin1String("_id")))
        t.chop(3);
    QStringList words = t.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // A key such as "_id" or "__" leaves no words; returning it unchanged also keeps out[0] below
    // from indexing an empty string.
    if (words.isEmpty())
        return key;
    QString out = words.join(QLatin1Char(' '));
    out[0] = out[0].toUpper();
    return out;
}

// An array is joined before the cut, so the limit covers the whole list and not each item. An
// empty array gives an empty string.
QString ActionCard::shortValue(const QJsonValue &value)
{
    QString text;
    if (value.isArray()) {
        QStringList items;
        for (const QJsonValue &v : value.toArray())
            items << actionValueText(v);
        text = items.join(QStringLiteral(", "));
    } else {
        text = actionValueText(value);
    }
    // A text of 60 characters stays whole; one of 61 keeps its first 60 and gains the ellipsis.
    if (text.size() > kShortLength)
        text = text.left(kShortLength) + QStringLiteral("…");
    return text;
}

// The fields named in order come first, then the rest of the body. QJsonObject returns its keys
// sorted, so the order in which fields were written has to come in separately.
QStringList ActionCard::chips(const QJsonObject &body, const QStringList &order)
{
    QStringList keys;
    // Names the body lacks are passed over, and a repeated name is taken once, so no field gets
    // two chips.
    for (const QString &key : order)
        if (body.contains(key) && !keys.contains(key))
            keys << key;
    for (const QString &key : body.keys())
        if (!keys.contains(key))
            keys << key;
    QStringList out;
    for (const QString &key : std::as_const(keys)) {
        // Tested against the output, so skipped fields use up no place: ten fields of which two
        // are null still give eight chips.
        if (out.size() >= kMaxChips)
            break;
        const QJsonValue v = body.value(key);
        if (v.isNull() || v.isUndefined())
            continue;
        const QString shown = shortValue(v);
        if (shown.isEmpty())
            continue;
        out << humanKey(key) + QStringLiteral(": ") + shown;
    }
    return out;
}

ActionCard::ActionCard(const AiAction &action, bool busy, Callbacks callbacks, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("actionCard"));
    const State state = stateOf(action);
    // Decides the frame's look, whether the result may show and whether there are controls. The
    // label comes from stateOf() instead, which reads the status and the risk itself.
    const bool pending = action.isPending();
    setProperty("state", state.label);
    setStyleSheet(card_look::actionFrame(state.color, pending));
    auto *v = new QVBoxLayout(this);
    // The bottom margin is 0 because the space below comes from the addSpacing(8) further down
    // and, with controls, from their row's own margin.
    v->setContentsMargins(12, 10, 12, 0);
    v->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *icon = actionIconLabel(state.icon, state.color, 18, this);
    icon->setObjectName(QStringLiteral("actionStateIcon"));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = wrappedLabel(action.title, card_look::text(kActionInk, 13.5, 700), QStringLiteral("actionTitle"), this);
    titles->addWidget(title);
    auto *label = new QLabel(state.label, this);
    label->setObjectName(QStringLiteral("actionState"));
    label->setStyleSheet(card_look::text(state.color, 10.5, 700));
    titles->addWidget(label);
    head->addLayout(titles, 1);
    v->addLayout(head);

    // The parts under the header stand 38 in, the header icon's width and its space.
    const auto indented = [v](QWidget *w, int above) {
        auto *row = new QHBoxLayout;
        // 26 is the 18 px icon plus the header's spacing of 8; the card's left margin of 12 makes
        // up the 38.
        row->setContentsMargins(26, above, 0, 0);
        row->addWidget(w, 1);
        v->addLayout(row);
    };
    if (!action.summary.isEmpty()) {
        auto *summary = wrappedLabel(action.summary, card_look::text(kActionInk, 12.5), QStringLiteral("actionSummary"), this);
        indented(summary, 6);
    }
    const QStringList chipTexts = chips(action.body, action.bodyKeys);
    if (!chipTexts.isEmpty()) {
        auto *holder = new QWidget(this);
        auto *flow = new FlowLayout(holder, 6, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &text : chipTexts) {
            auto *chip = new QLabel(text, holder);
            chip->setObjectName(QStringLiteral("actionChip"));
            // Chip text holds values from the request body; as plain text, a value with angle
            // brackets is shown as written and not read as rich text.
            chip->setTextFormat(Qt::PlainText);
            chip->setStyleSheet(card_look::chip());
            flow->addWidget(chip);
        }
        indented(holder, 8);
    }
    // A result message is held back while the action is pending, even if one is set.
    if (!pending && !action.resultMessage.isEmpty()) {
        auto *result = wrappedLabel(action.resultMessage, {}, QStringLiteral("actionResult"), this);
        result->setStyleSheet(card_look::text(action.isFailed() ? kActionRed : kActionSlate, 12));
        indented(result, 8);
    }
    // Ends the card when there are no controls; otherwise it parts them from the content above.
    v->addSpacing(8);
    if (pending) {
        // A wrapping row, so that a narrow bubble keeps every button whole.
        auto *holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("actionControls"));
        auto *controls = new FlowLayout(holder, 4, 4);
        controls->setContentsMargins(0, 0, 0, 0);
        // The spinner takes the place of all three buttons, so a busy card cannot be confirmed,
        // edited or cancelled a second time.
        if (busy) {
            auto *spinner = new Spinner(18, 2, kActionBlue, holder);
            spinner->setObjectName(QStringLiteral("actionSpinner"));
            controls->addWidget(spinner);
        } else {
            const QColor fill = action.isHighRisk() ? kActionRed : kActionBlue;
            auto *ok = new QPushButton(QStringLiteral("Confirm"), holder);
            ok->setObjectName(QStringLiteral("actionConfirm"));
            ok->setCursor(Qt::PointingHandCursor);
            ok->setIcon(icons::icon(QStringLiteral("check"), Qt::white, 15));
            // Keeps the chosen colour readable as a property, since the style sheet holds it only
            // as text.
            ok->setProperty("fill", fill.name());
            ok->setStyleSheet(card_look::fillButton(fill));
            QPushButton *edit = actionTextButton(QStringLiteral("Edit"), QStringLiteral("edit"), kActionBlue, holder);
            edit->setObjectName(QStringLiteral("actionEdit"));
            QPushButton *cancel = actionTextButton(QStringLiteral("Cancel"), {}, kActionSlate, holder);
            cancel->setObjectName(QStringLiteral("actionCancel"));
            // Each handler holds its own copy of the callback, because the callbacks parameter is
            // gone once the constructor returns. One left empty makes its button do nothing.
            connect(ok, &QPushButton::clicked, this, [f = callbacks.onConfirm] { if (f) f(); });
            connect(edit, &QPushButton::clicked, this, [f = callbacks.onEdit] { if (f) f(); });
            connect(cancel, &QPushButton::clicked, this, [f = callbacks.onCancel] { if (f) f(); });
            controls->addWidget(ok);
            controls->addWidget(edit);
            controls->addWidget(cancel);
        }
        auto *row = new QHBoxLayout;
        row->setContentsMargins(18, 0, 0, 8);
        row->addWidget(holder, 1);
        v->addLayout(row);
    }
}
