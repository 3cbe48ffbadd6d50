/*
 * Keeps a text input, its grey completion and a floating list in step through refresh(). Text
 * changes, focus changes and the end of LeadGeo::load() lead there; it asks for the choices,
 * filters them with suggestionsFor() and has showList() show or hide the popup. Keys pass through
 * the event filter to handleKey() before the input sees them, and take() writes a chosen row back.
 * The popup's model reads m_suggestions and m_highlighted live, so it has to be told when they
 * change. m_dismissed holds the text for which the list was closed.
 */
#include "features/leads/widgets/geo_suggest_field.h"

#include "core/theme/icons.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/search_popup.h"
#include "features/leads/services/lead_geo.h"
#include "features/leads/widgets/ledger_look.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Lies above Qt::UserRole, clear of Qt's own roles. The popup's reader answers it and the delegate
// asks for it.
constexpr int kGeoHighlightRole = Qt::UserRole + 1;

// One line of text, cut with an ellipsis, 12 px in from both sides; the highlighted row is
// filled and bold.
class GeoRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool highlighted = index.data(kGeoHighlightRole).toBool();
        if (highlighted)
            p->fillRect(option.rect, ledger::color(ledger::selectedFill));
        const QFont font = ledger::uiFont(
            ledger::placeRowTextSize, highlighted ? theme::weightSemiBold : theme::weightRegular);
        const QRect box = option.rect.adjusted(ledger::placeRowInset, 0, -ledger::placeRowInset, 0);
        // Measured with the font the row is drawn in, because the heavier highlighted text may
        // need cutting sooner.
        const QString text =
            QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, box.width());
        p->save();
        p->setFont(font);
        p->setPen(ledger::color(ledger::ink));
        p->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Each row has the same height, which setUniformItemSizes(true) on the list relies on. The
        // width is left to the view.
        return {0, ledger::placeRowHeight};
    }
};

void geoSetColor(QLabel *label, QRgb color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ledger::color(color));
    label->setPalette(pal);
}

} // namespace

// Matches without regard to case or outer spaces, and keeps the order of choices within each
// group. For "ma", the choices Alabama, Maine, Oklahoma, Maryland give Maine, Maryland, Alabama,
// Oklahoma. A blank query returns all the choices.
QStringList GeoSuggestField::suggestionsFor(const QString &query, const QStringList &choices)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return choices;
    QStringList starts, contains;
    for (const QString &c : choices) {
        const QString lower = c.toLower();
        if (lower.startsWith(q))
            starts.append(c);
        else if (lower.contains(q))
            contains.append(c);
    }
    QStringList result = starts + contains;
    // Once the text already spells the only match, there is nothing left to suggest, so the list
    // closes. If other choices also contain the text, they are all still offered.
    if (result.size() == 1 && result.first().toLower() == q)
        return {};
    return result;
}

GeoSuggestField::GeoSuggestField(const QString &label, Options options, QWidget *parent)
    : QWidget(parent), m_label(label), m_options(std::move(options))
{
    setObjectName(QStringLiteral("geoField_") + label);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_caption = new QLabel(label + QStringLiteral(" *"), this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(ledger::uiFont(ledger::chipTextSize, theme::weightMedium));
    geoSetColor(m_caption, ledger::muted);
    column->addWidget(m_caption);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("input"));
    m_edit->setFont(ledger::uiFont(ledger::placeTextSize, theme::weightRegular));
    m_edit->setStyleSheet(ledger::placeFieldSheet(false));
    m_edit->addAction(icons::icon(QStringLiteral("arrow_drop_down"), ledger::color(ledger::muted),
                                  ledger::placeArrowSize),
                      QLineEdit::TrailingPosition);
    column->addWidget(m_edit);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setFont(ledger::uiFont(ledger::backLabelSize, theme::weightRegular));
    geoSetColor(m_error, theme::danger);
    m_error->hide();
    column->addWidget(m_error);

    m_ghost = new GhostTextController(m_edit);
    attachGhostCompletion(m_edit, m_ghost, [this] { refresh(); });
    // Qt runs the filter installed last first, so this field sees a key before any filter put on
    // the input earlier.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        updateError();
        refresh();
    });

    QPointer<GeoSuggestField> self(this);
    // The pointer is passed as a parameter, not captured, because the lambda object is gone after
    // this statement while the coroutine keeps its own copy of its parameters. The field may be
    // deleted during the load, hence the check after it. The refresh then picks up choices that
    // weren't there at construction.
    [](QPointer<GeoSuggestField> field) -> QCoro::Task<> {
        co_await LeadGeo::load();
        if (field)
            field->refresh();
    }(self);
}

GeoSuggestField::~GeoSuggestField()
{
    // The floating list lives in the window, not under the field.
    if (m_popup)
        m_popup->deleteLater();
}

QString GeoSuggestField::text() const
{
    return m_edit->text();
}

void GeoSuggestField::setText(const QString &text)
{
    m_edit->setText(text);
}

void GeoSuggestField::setShowErrors(bool show)
{
    m_showErrors = show;
    updateError();
}

QString GeoSuggestField::errorText() const
{
    // Tested relative to the field, so the message can be read even while the field itself is
    // hidden.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void GeoSuggestField::updateError()
{
    // Text made only of spaces counts as missing.
    const bool failing = m_showErrors && m_edit->text().trimmed().isEmpty();
    m_error->setText(failing ? m_label + QStringLiteral(" is required") : QString());
    m_error->setVisible(failing);
    m_edit->setStyleSheet(ledger::placeFieldSheet(failing));
}

SearchPopup *GeoSuggestField::popup() const
{
    return m_popup.data();
}

bool GeoSuggestField::isListShown() const
{
    return m_popup && m_popup->isVisible();
}

void GeoSuggestField::refresh()
{
    // Setting the completion or showing the popup may lead back here; a nested call returns at
    // once and leaves the outer one to finish.
    if (m_busy)
        return;
    m_busy = true;
    // Lowers the flag on every way out, so an early return can't leave the field refusing to
    // refresh.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_busy};

    const bool focused = m_edit->hasFocus();
    const QStringList all = m_options ? m_options() : QStringList();
    const QString text = m_edit->text();
    const QStringList suggestions = suggestionsFor(text, all);

    // The completion continues the text at its end, so it is offered only when the cursor stands
    // there and nothing is selected.
    const bool atEnd = !m_edit->hasSelectedText() && m_edit->cursorPosition() == text.size();
    m_ghost->setGhost(focused && atEnd ? GhostTextController::completionFor(text, all) : QString());
    // A dismissal lasts only while the text is the one it was made for; any edit lets the list
    // open again.
    if (m_dismissed && text != *m_dismissed)
        m_dismissed.reset();

    m_suggestions = suggestions;
    // Keeps the highlight on an existing row: row 5 becomes row 2 when three suggestions remain.
    // The empty case is handled apart because std::clamp needs an upper bound not below the lower
    // one.
    m_highlighted =
        m_suggestions.isEmpty() ? 0 : std::clamp(m_highlighted, 0, int(m_suggestions.size()) - 1);
    showList(focused && !m_suggestions.isEmpty() && !m_dismissed);
}

void GeoSuggestField::showList(bool show)
{
    if (!show) {
        if (m_popup)
            m_popup->hidePopup();
        return;
    }
    // The popup is created on first need and reused. Later calls while it is open bring its row
    // count, width and position up to date.
    if (!m_popup) {
        SearchPopup::Options options;
        options.look = SearchPopup::Look::Card;
        m_popup = new SearchPopup(options);
        m_popup->setObjectName(QStringLiteral("geoSuggestions_") + m_label);
        m_popup->list()->setItemDelegate(new GeoRowDelegate(m_popup->list()));
        m_popup->list()->setUniformItemSizes(true);
        m_popup->model()->setReader([this](int source, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return m_suggestions.value(source);
            if (role == kGeoHighlightRole)
                return source == m_highlighted;
            return {};
        });
        connect(m_popup->list(), &QListView::clicked, this,
                [this](const QModelIndex &index) { take(index.row()); });
    }
    m_popup->model()->setRowCount(int(m_suggestions.size()));
    m_popup->showRows();
    SearchPopup::Placement placement;
    placement.gap = ledger::placeListGap;
    // An input that hasn't been laid out yet has no usable width, so a default takes its place.
    placement.width = m_edit->width() > 0 ? m_edit->width() : ledger::placeDefaultWidth;
    placement.maxHeight = ledger::placeListMaxHeight;
    m_popup->showUnder(m_edit, placement);
    m_popup->list()->scrollTo(m_popup->model()->index(m_highlighted));
}

void GeoSuggestField::take(int row)
{
    if (row < 0 || row >= m_suggestions.size())
        return;
    const QString choice = m_suggestions.at(row);
    m_ghost->setGhost({});
    // Set before the text changes, so the refresh that setText() triggers finds its new text
    // already dismissed and doesn't reopen the list.
    m_dismissed = choice;
    m_edit->setText(choice);
    m_edit->setCursorPosition(int(choice.size()));
    m_dismissed = choice; // the text change above may have forgotten it
    showList(false);
}

bool GeoSuggestField::handleKey(int key)
{
    // With the list closed no key is taken, so the arrows, Enter and Escape keep their usual
    // effect.
    if (!isListShown())
        return false;
    const int rows = int(m_suggestions.size());
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (rows == 0)
            return true;
        // Adding rows keeps the sum from going negative, as % would then give a negative result.
        // With four rows, Up from 0 gives (0 - 1 + 4) % 4 = 3, and Down from 3 gives 8 % 4 = 0.
        m_highlighted = (m_highlighted + (key == Qt::Key_Down ? 1 : -1) + rows) % rows;
        // The highlight is data read through the model, so moving it needs a change notice before
        // the rows are redrawn.
        m_popup->model()->allChanged();
        m_popup->list()->scrollTo(m_popup->model()->index(m_highlighted));
        return true;
    case Qt::Key_Escape:
        m_dismissed = m_edit->text();
        showList(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (rows == 0)
            return false;
        take(m_highlighted);
        return true;
    default:
        return false;
    }
}

bool GeoSuggestField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (handleKey(static_cast<QKeyEvent *>(event)->key()))
                return true;
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The filter runs before the input has handled the focus event, so the refresh is
            // queued to read hasFocus() once the change has settled.
            QMetaObject::invokeMethod(this, &GeoSuggestField::refresh, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GeoSuggestField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An open list is placed again to match the input's new width.
    if (isListShown())
        showList(true);
}
