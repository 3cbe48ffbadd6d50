/*
 * Lets the user choose an introducer through a form field that opens a search dialog. Typing in
 * the dialog restarts a delay timer; when it fires, a coroutine awaits the search function
 * supplied by the owner and puts the answer into a list model. Clicking a row passes its record to
 * a callback, which stores id, name and code in the field and emits selected(), after which the
 * dialog closes. Field and dialog each have a refresh() that derives what is visible from their
 * state, so every change of state must be followed by a call to it. An answer may arrive after the
 * dialog has gone or the text has changed, so it is checked before any member is touched.
 */
#include "features/crm/widgets/introducer_picker.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/load_guard.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/spinner.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// The shared form field look: white fill, grey outline, brand-blue icon in front.
namespace look {
constexpr QRgb outline = 0xFFCBD2DE;
constexpr QRgb caption = 0xFF616161;
constexpr QRgb named = tokens::textPrimary; // text with a name
constexpr QRgb unnamed = tokens::textMuted; // "Search Introducer"
constexpr QRgb failure = tokens::danger;
constexpr int fieldRadius = 12;
constexpr int dialogRadius = 16;
constexpr int fieldIconSize = 18;
constexpr int clearIconSize = 18;
constexpr int resultBoxHeight = 300;
constexpr int dialogWidth = 420;
constexpr int rowPadH = 16;
constexpr int rowPadV = 8;
constexpr qreal captionSize = 13;
constexpr qreal textSize = 14;
constexpr qreal noteSize = 12;
} // namespace look

// Scales the size by the theme's text scale and rounds it. The lower bound of 1 is there because
// setPixelSize() needs a size above zero.
QFont textFont(qreal size, int weight = theme::weightRegular)
{
    QFont f = QApplication::font();
    f.setPixelSize(std::max(1, int(std::lround(size * theme::textScale))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Writes the colour as #AARRGGBB, alpha first, which Qt style sheets accept.
QString css(QRgb argb)
{
    return tokens::color(argb).name(QColor::HexArgb);
}

// The text form of a row's value; empty for a missing or null one.
QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

// Unlike valueText(), keeps a missing value apart from an empty text, so the field can tell "no
// name" from "blank name".
std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// A whole number as sent, or a text holding one.
std::optional<qint64> idOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    qint64 id = 0;
    // Text must be a whole number once trimmed: " 42 " gives 42, while "4.5" and "" give nothing.
    if (value.typeId() == QMetaType::QString) {
        id = value.toString().trimmed().toLongLong(&ok);
    } else {
        const double d = value.toDouble(&ok);
        // Accepts 42.0 as 42 and refuses 42.5. The finite test is needed because infinity equals
        // its own floor and would otherwise reach the cast.
        ok = ok && std::isfinite(d) && d == std::floor(d);
        id = ok ? qint64(d) : 0;
    }
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// One line of text cut with an ellipsis to the label's width.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        // Ignoring the text's width lets the layout shrink the label below it. Otherwise a long
        // name would hold the field wide and never be cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void setFullText(const QString &text)
    {
        // The whole text is kept apart from the shown one, so that widening the label can bring
        // back what was cut.
        m_full = text;
        elide();
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        const int w = contentsRect().width();
        // Before the first layout there may be no width to cut to; the full text then stands until
        // resizeEvent() cuts it.
        setText(w > 0 ? fontMetrics().elidedText(m_full, Qt::ElideRight, w) : m_full);
    }

    QString m_full;
};

// Holds the found records as a flat, read-only list. The name is the display text and the code has
// its own role, which the delegate asks for; the full record is fetched through row().
class IntroducerResultModel : public QAbstractListModel
{
public:
    enum Role { CodeRole = Qt::UserRole + 1 };

    explicit IntroducerResultModel(QObject *parent) : QAbstractListModel(parent) {}

    void setRows(const QList<QVariantMap> &rows)
    {
        // The reset pair tells the view that all earlier indexes are void, so it must surround the
        // swap of the rows.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    // Returns a copy, and an empty map when i is out of range.
    QVariantMap row(int i) const { return m_rows.value(i); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A list has no nested rows, so a valid parent has no children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const QVariantMap &r = m_rows.at(index.row());
        if (role == Qt::DisplayRole)
            return valueText(r.value(QStringLiteral("name")));
        if (role == CodeRole)
            return valueText(r.value(QStringLiteral("introducer_code")));
        return {};
    }

private:
    QList<QVariantMap> m_rows;
};

// Title and subtitle lines of a result row.
class IntroducerRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Adds the heights of the two text lines to the padding above and below. paint() splits the
    // row by the same fonts and padding, so the two must change together.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), QFontMetrics(textFont(look::textSize)).height() +
                                         QFontMetrics(textFont(look::noteSize)).height() +
                                         2 * look::rowPadV};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The view uses one painter for many rows, so the font and pen set here are put back at
        // the end.
        p->save();
        const QRect r =
            option.rect.adjusted(look::rowPadH, look::rowPadV, -look::rowPadH, -look::rowPadV);
        // Fills the whole row, not the padded rectangle r, so the highlight runs from edge to
        // edge.
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, tokens::color(tokens::brandBlue, 0.06));
        const QFont title = textFont(look::textSize);
        const QFont sub = textFont(look::noteSize);
        const int titleH = QFontMetrics(title).height();
        p->setFont(title);
        p->setPen(tokens::color(look::named));
        p->drawText(
            QRect(r.left(), r.top(), r.width(), titleH),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, r.width()));
        p->setFont(sub);
        p->setPen(tokens::color(tokens::textMuted));
        // The second line takes what is left under the title: it starts at titleH and gets the
        // remaining height.
        p->drawText(
            QRect(r.left(), r.top() + titleH, r.width(), r.height() - titleH),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(sub).elidedText(index.data(IntroducerResultModel::CodeRole).toString(),
                                         Qt::ElideRight, r.width()));
        p->restore();
    }
};

// The search dialog. The newest search wins: an answer to an earlier search, or to a text
// that has been edited since, is dropped.
class IntroducerSearchDialog : public QDialog
{
public:
    IntroducerSearchDialog(IntroducerPickerField::Search search,
                           std::function<void(const QVariantMap &)> onPicked, QWidget *parent)
        : QDialog(parent), m_search(std::move(search)), m_onPicked(std::move(onPicked))
    {
        setObjectName(QStringLiteral("introducerSearchDialog"));
        // The dialog deletes itself once closed, whether by accept() or by the user, so nobody
        // else should delete it or keep a plain pointer to it.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Search Introducer"));
        setMinimumWidth(look::dialogWidth);
        setStyleSheet(
            QStringLiteral("#introducerSearchDialog { background: %1; border-radius: %2px; }")
                .arg(css(tokens::surface))
                .arg(look::dialogRadius));

        auto *layout = new QVBoxLayout(this);
        layout->setSpacing(tokens::spacingS);
        m_input = new QLineEdit(this);
        m_input->setObjectName(QStringLiteral("introducerSearch"));
        m_input->setPlaceholderText(QStringLiteral("Search introducer by name or code..."));
        m_input->addAction(icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted),
                                       look::fieldIconSize),
                           QLineEdit::LeadingPosition);
        layout->addWidget(m_input);

        m_note = new QLabel(QStringLiteral("Type at least 3 characters to search"), this);
        m_note->setObjectName(QStringLiteral("introducerNote"));
        m_note->setFont(textFont(look::noteSize));
        m_note->setStyleSheet(QStringLiteral("color: %1;").arg(css(tokens::textMuted)));
        layout->addWidget(m_note);

        m_box = new QStackedWidget(this);
        // A fixed height keeps the dialog from jumping as spinner, message and list replace one
        // another.
        m_box->setFixedHeight(look::resultBoxHeight);
        auto *spinnerPage = new QWidget(m_box);
        auto *spinnerLayout = new QVBoxLayout(spinnerPage);
        m_spinner = new Spinner(spinnerPage);
        m_spinner->setObjectName(QStringLiteral("introducerSpinner"));
        spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
        // Must stay the first page: refresh() shows the spinner by index 0, whereas the other two
        // pages are selected by widget.
        m_box->addWidget(spinnerPage);

        m_message = new QLabel(m_box);
        m_message->setObjectName(QStringLiteral("introducerMessage"));
        m_message->setTextFormat(Qt::PlainText);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        m_box->addWidget(m_message);

        m_model = new IntroducerResultModel(this);
        m_results = new QListView(m_box);
        m_results->setObjectName(QStringLiteral("introducerResults"));
        m_results->setModel(m_model);
        m_results->setItemDelegate(new IntroducerRowDelegate(m_results));
        m_results->setMouseTracking(true);
        m_results->setFrameShape(QFrame::NoFrame);
        m_box->addWidget(m_results);
        layout->addWidget(m_box);

        // Waits for a pause in typing. Every edit stops the timer and a long enough text starts it
        // anew, so a quickly typed word causes one search, for its final text.
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(IntroducerPickerField::kSearchDelayMs);
        connect(m_timer, &QTimer::timeout, this, [this] { detach(runSearch(m_pending)); });
        connect(m_input, &QLineEdit::textChanged, this, [this](const QString &t) { onEdited(t); });
        connect(m_results, &QListView::clicked, this, [this](const QModelIndex &index) {
            // Takes a copy of the record before calling out, then closes. The owner therefore has
            // the choice before the dialog goes away.
            const QVariantMap record = m_model->row(index.row());
            if (m_onPicked)
                m_onPicked(record);
            accept();
        });
        // Comes after all widgets and the model exist, because refresh() uses nearly all of them.
        refresh();
        m_input->setFocus();
    }

private:
    void onEdited(const QString &text)
    {
        m_timer->stop();
        // Whatever is on its way answers a text that is no longer there.
        m_loads.invalidate();
        m_failure.clear();
        const QString trimmed = text.trimmed();
        // Counts trimmed characters, so spaces at the ends neither trigger a search nor get sent.
        if (trimmed.size() >= IntroducerPickerField::kMinSearchLength) {
            m_pending = trimmed;
            m_timer->start();
        } else {
            // A search made stale above returns without touching m_loading, so the flag has to be
            // cleared here or the spinner would stay. In the other branch a new search is coming
            // and sets the flag itself; earlier rows stay in the model until its answer arrives.
            m_loading = false;
            m_model->setRows({});
        }
        refresh();
    }

    // Runs one search and shows its outcome. The text is taken by value because the coroutine
    // outlives the call, and m_pending may change while it waits.
    QCoro::Task<> runSearch(QString text)
    {
        // Remembers which search this is, so the answer can be matched against the newest one
        // after the wait.
        const int generation = m_loads.begin();
        m_loading = true;
        m_failure.clear();
        refresh();
        // The dialog can be closed and deleted during the wait; this pointer then turns null,
        // whereas "this" would dangle.
        QPointer<IntroducerSearchDialog> self(this);
        QList<QVariantMap> rows;
        QString failure;
        bool failed = false;
        try {
            rows = co_await m_search(text);
        } catch (const AppError &e) {
            // Failures go into local variables, since it is not yet known whether the dialog still
            // exists.
            failed = true;
            failure = AppError::userText(e.message());
        } catch (const std::exception &e) {
            failed = true;
            failure = QString::fromUtf8(e.what());
        }
        // The order matters: m_loads belongs to the dialog and may be read only once self is known
        // to be alive. A stale answer leaves m_loading alone, because that flag now belongs to a
        // later search or was cleared by an edit.
        if (!self || !m_loads.isCurrent(generation))
            co_return;
        m_loading = false;
        if (failed) {
            m_model->setRows({});
            // refresh() takes an empty m_failure to mean no failure, so a blank message needs a
            // stand-by text to be shown at all.
            m_failure = failure.trimmed().isEmpty() ? QStringLiteral("Search failed.") : failure;
        } else {
            m_model->setRows(rows);
        }
        refresh();
    }

    // Picks one page in a fixed order: spinner, then failure, then the message for an empty list,
    // then the results. A failure also empties the model, so testing it after the row count would
    // hide its text behind "No results".
    void refresh()
    {
        const QString trimmed = m_input->text().trimmed();
        // The hint depends on the text alone, so it can show above any of the pages.
        m_note->setVisible(trimmed.size() < IntroducerPickerField::kMinSearchLength);
        if (m_loading) {
            m_box->setCurrentIndex(0);
            return;
        }
        if (!m_failure.isEmpty()) {
            m_message->setText(m_failure);
            m_message->setStyleSheet(QStringLiteral("color: %1;").arg(css(look::failure)));
            m_box->setCurrentWidget(m_message);
            return;
        }
        if (m_model->rowCount() == 0) {
            // An empty model is worded by the length of the text: a searchable one reads "No
            // results", a shorter one gets the prompt.
            m_message->setText(trimmed.size() >= IntroducerPickerField::kMinSearchLength
                                   ? QStringLiteral("No results")
                                   : QStringLiteral("Start typing to search"));
            m_message->setStyleSheet(QStringLiteral("color: %1;").arg(css(tokens::textMuted)));
            m_box->setCurrentWidget(m_message);
            return;
        }
        m_box->setCurrentWidget(m_results);
    }

    IntroducerPickerField::Search m_search;
    std::function<void(const QVariantMap &)> m_onPicked;
    QLineEdit *m_input = nullptr;
    QLabel *m_note = nullptr;
    QStackedWidget *m_box = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_message = nullptr;
    QListView *m_results = nullptr;
    IntroducerResultModel *m_model = nullptr;
    QTimer *m_timer = nullptr;
    // Numbers the searches: begin() starts a new current one and invalidate() leaves none of the
    // earlier ones current.
    LoadGuard m_loads;
    // The trimmed text the timer will search for, read when it fires and not when it starts.
    QString m_pending;
    QString m_failure;
    bool m_loading = false;
};

} // namespace

IntroducerPickerField::IntroducerPickerField(Search search, QWidget *parent)
    : QWidget(parent), m_search(std::move(search)), m_label(QStringLiteral("Introducer"))
{
    setObjectName(QStringLiteral("introducerPicker"));
    // A plain QWidget subclass does not paint a style sheet background or border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Lets the field take focus by Tab and by click, which keyPressEvent() depends on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("#introducerPicker { background: %1; border: 1px solid %2; "
                                 "border-radius: %3px; }")
                      .arg(css(tokens::surface), css(look::outline))
                      .arg(look::fieldRadius));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(tokens::spacingM, tokens::spacingS / 2, tokens::spacingS,
                              tokens::spacingS / 2);
    outer->setSpacing(0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("introducerLabel"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(textFont(look::captionSize));
    m_caption->setStyleSheet(QStringLiteral("color: %1;").arg(css(look::caption)));
    outer->addWidget(m_caption);

    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::spacingS);
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("person_add"), tokens::color(tokens::brandBlue),
                                look::fieldIconSize)
                        .pixmap(look::fieldIconSize, look::fieldIconSize));
    row->addWidget(icon);
    // refresh() casts m_text back to ElidedLabel without a check, so no other kind of label may be
    // put here.
    m_text = new ElidedLabel(this);
    m_text->setObjectName(QStringLiteral("introducerText"));
    m_text->setFont(textFont(look::textSize));
    row->addWidget(m_text, 1);
    m_searchIcon = new QLabel(this);
    m_searchIcon->setObjectName(QStringLiteral("introducerSearchIcon"));
    m_searchIcon->setPixmap(
        icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted), look::fieldIconSize)
            .pixmap(look::fieldIconSize, look::fieldIconSize));
    row->addWidget(m_searchIcon);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("introducerClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAutoRaise(true);
    // Keeps the keyboard focus on the field when the button is clicked, so Space and Enter go on
    // opening the search.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setIcon(icons::icon(QStringLiteral("close"), tokens::color(tokens::textMuted),
                                 look::clearIconSize));
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // All three parts go together: a name left behind would still be shown by shownText(). The
        // signal comes last, so its handlers see the field already empty.
        m_id.reset();
        m_name.reset();
        m_code.reset();
        refresh();
        emit clearRequested();
    });
    row->addWidget(m_clear);
    outer->addLayout(row);
    refresh();
}

void IntroducerPickerField::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

// Replaces the three parts at once and emits no signal, so an owner can call it from its own
// handlers without starting a loop.
void IntroducerPickerField::setIntroducer(std::optional<qint64> id, std::optional<QString> name,
                                          std::optional<QString> code)
{
    m_id = id;
    m_name = std::move(name);
    m_code = std::move(code);
    refresh();
}

void IntroducerPickerField::setClearable(bool clearable)
{
    m_clearable = clearable;
    refresh();
}

// With an id, joins name and code: "North" and "N4" give "North (N4)", and a missing or empty code
// drops the brackets. Without an id, a name that is not blank is shown alone and the code is
// ignored; failing that, the prompt appears.
QString IntroducerPickerField::shownText() const
{
    if (m_id) {
        QString text = m_name.value_or(QString());
        if (m_code && !m_code->isEmpty())
            text += QStringLiteral(" (") + *m_code + QLatin1Char(')');
        return text;
    }
    if (m_name && !m_name->trimmed().isEmpty())
        return *m_name;
    return QStringLiteral("Search Introducer");
}

void IntroducerPickerField::refresh()
{
    // Repeats the conditions of shownText(), so that the prompt alone gets the muted colour. The
    // two must be changed together.
    const bool hasName = m_id.has_value() || (m_name && !m_name->trimmed().isEmpty());
    m_caption->setText(m_label);
    static_cast<ElidedLabel *>(m_text)->setFullText(shownText());
    m_text->setStyleSheet(
        QStringLiteral("color: %1;").arg(css(hasName ? look::named : look::unnamed)));
    // The clear button and the search icon take turns by the id, not by the name: a name without
    // an id still shows the search icon. When clearing is not allowed, the button stays visible
    // but disabled.
    m_clear->setVisible(m_id.has_value());
    m_clear->setEnabled(m_clearable);
    m_searchIcon->setVisible(!m_id.has_value());
}

// Opens the dialog without blocking and returns it at once. The pointer is good until the dialog
// closes, as it then deletes itself.
QDialog *IntroducerPickerField::openSearchDialog()
{
    QPointer<IntroducerPickerField> self(this);
    auto *dialog = new IntroducerSearchDialog(
        m_search,
        [self](const QVariantMap &record) {
            if (!self)
                return;
            // An id that is not a whole number leaves m_id empty; the field then shows the name
            // without its code and without a clear button.
            self->m_id = idOf(record.value(QStringLiteral("id")));
            self->m_name = optionalText(record.value(QStringLiteral("name")));
            self->m_code = optionalText(record.value(QStringLiteral("introducer_code")));
            // Updates the field before emitting, so handlers read the new choice. Nothing is used
            // after the signal, in case a handler removes the field.
            self->refresh();
            emit self->selected(record);
        },
        this);
    dialog->open();
    return dialog;
}

void IntroducerPickerField::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release and inside the field, so dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openSearchDialog();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void IntroducerPickerField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        openSearchDialog();
        // Accepting the key stops it from travelling to the parent, where Enter could press the
        // default button of an enclosing dialog.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
