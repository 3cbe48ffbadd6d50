/*
 * Builds the page where a form is created or edited: its settings, a preview card, a reorderable
 * list of questions and a save bar. The constructor copies the form into member fields and lays
 * out lasting widgets; after that each change goes into those fields or widgets and then through
 * refresh(), which redraws texts, colours, icons and question rows. Sheets for adding and editing
 * run as coroutines that wait for the sheet, check that the page still exists, then change
 * m_questions. Unsaved changes are found by comparing a signature of the current state with the
 * one taken at opening. Saving and leaving share the send guard, so a wish to leave during a save
 * is held until the save has ended.
 */
#include "features/tasks/forms/form_builder_screen.h"
#include "core/send/told.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/elided_label.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/forms/form_builder_sheets.h"
#include "features/tasks/forms/forms_ui.h"
#include "features/tasks/forms/forms_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = tasks_look;
namespace fb = form_builder;

namespace {

// The icon codes offered in the picker, in this order. A form whose icon is not among them keeps
// it; the picker then simply shows none as chosen.
const QStringList kIcons{"description", "person_add", "group_add", "fact_check", "rate_review",
                         "checklist", "assignment_turned_in", "store", "payments", "receipt_long",
                         "laptop", "add_shopping_cart", "build", "inventory", "logout"};

// dotted: each entry with a dot in its category's colour.
void fillChoices(QComboBox *box, const QList<FormChoice> &choices, const QString &current, bool dotted = false)
{
    // Filling and selecting raise no currentIndexChanged, so a listener never takes them for a
    // pick by the user.
    box->blockSignals(true);
    box->clear();
    for (const FormChoice &c : choices) {
        if (dotted)
            box->addItem(forms_ui::colourDot(forms_ui::formCategoryColor(c.value), 12), c.label, c.value);
        else
            box->addItem(c.label, c.value);
    }
    // A code not in the list: no selection, and the form keeps it.
    box->setCurrentIndex(box->findData(current));
    // Unblocked only after the selection is set, as setting it would signal too.
    box->blockSignals(false);
}

// A type of the page's own: the drop panel accepts a drag only if it carries this format, so text
// or files dragged over the rows are left alone.
constexpr char kRowMime[] = "application/x-norvane-question-row";

// Drags a question row by its handle; the rows' panel takes the drop.
class RowDragHandle : public QObject
{
public:
    // The handle is the parent, so the filter goes when its row goes. The index is fixed here and
    // never updated; it holds because rebuildQuestions() makes new rows and handles after each
    // change to the list.
    RowDragHandle(QWidget *handle, int index) : QObject(handle), m_index(index)
    {
        handle->installEventFilter(this);
    }

protected:
    // Turns press and move on the handle into a drag. The cast holds because the filter is
    // installed on the handle alone, which is a widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            // Remembered in the handle's own coordinates, the same ones the move below is measured
            // in.
            m_start = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // A small slip of the mouse is not a drag. From (5, 5) to (9, 8) is 4 + 3 = 7 pixels,
            // under Qt's usual default of 10, so nothing starts yet.
            if (!(move->buttons() & Qt::LeftButton) ||
                (move->position().toPoint() - m_start).manhattanLength() < QApplication::startDragDistance())
                return true;
            // Qt deletes the drag object itself once the drag is over, and the drag owns the mime
            // data given to it.
            auto *drag = new QDrag(handle);
            auto *mime = new QMimeData;
            // The row travels as decimal text, so row 3 is sent as "3"; the drop panel reads it
            // back with toInt().
            mime->setData(QString::fromLatin1(kRowMime), QByteArray::number(m_index));
            drag->setMimeData(mime);
            // The handle's parent is the row frame, so the whole row is pictured under the cursor,
            // not just the handle.
            if (QWidget *row = handle->parentWidget())
                drag->setPixmap(row->grab());
            // Blocks in a nested event loop until the row is dropped or the drag is given up. A
            // drop is handled before this returns, so by then the list may already be reordered
            // and the rows rebuilt.
            drag->exec(Qt::MoveAction);
            return true;
        }
        return false;
    }

private:
    int m_index = 0;
    QPoint m_start;
};

// The rows' panel: a dropped row goes where it was let go, counted without the row itself.
class RowDropTarget : public QObject
{
public:
    // Owned by the panel it watches. It knows nothing of the question list: it works out the two
    // positions and leaves the change to the callback.
    RowDropTarget(QWidget *panel, std::function<void(int from, int to)> move)
        : QObject(panel), m_move(std::move(move))
    {
        // Without this Qt sends the panel no drag or drop events at all, and the filter would have
        // nothing to see.
        panel->setAcceptDrops(true);
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *panel = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // One cast serves both events, since the enter and move event classes both derive from
            // QDropEvent.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasFormat(QString::fromLatin1(kRowMime))) {
                // Accepted on enter and on each move; a widget that does not accept the drag is
                // not given the drop. Drags of other formats fall through to the normal handling.
                drag->acceptProposedAction();
                return true;
            }
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const int from = drop->mimeData()->data(QString::fromLatin1(kRowMime)).toInt();
            // Measured in the panel's coordinates, as are the row geometries it is compared with
            // below.
            const int y = drop->position().toPoint().y();
            // Counts the other rows whose middle lies above the drop point. With rows 0 to 3, row
            // 0 let go between rows 2 and 3 is below the middles of 1 and 2, so to is 2 and the
            // order becomes 1, 2, 0, 3.
            int to = 0;
            for (int i = 0;; ++i) {
                // Rows are found by the names rebuildQuestions() gives them, numbered from 0
                // without gaps, so the first missing number ends the loop. Changing the name there
                // without changing it here would make each drop land at 0.
                QWidget *row = panel->findChild<QWidget *>(QStringLiteral("questionRow_%1").arg(i), Qt::FindDirectChildrenOnly);
                if (!row)
                    break;
                // The dragged row is skipped, so the result is its position once it has been taken
                // out, which is how QList::move() counts. It also keeps the result at most one
                // less than the number of rows.
                if (i != from && y > row->geometry().center().y())
                    ++to;
            }
            drop->acceptProposedAction();
            // This changes the list and rebuilds the panel's rows, so it comes after the positions
            // are read and nothing of the rows is used afterwards.
            m_move(from, to);
            return true;
        }
        return false;
    }

private:
    std::function<void(int, int)> m_move;
};

// Linear search for the label of a type code. A code the list does not know is shown as it is, so
// the row still says something.
QString typeLabel(const QList<FormChoice> &types, const QString &code)
{
    for (const FormChoice &c : types)
        if (c.value == code)
            return c.label;
    return code;
}

} // namespace

// With a form given, the page edits it; without one it starts a new form from the members' initial
// values. Signals are connected only after the widget concerned has its starting value, and the
// signature and first refresh come last, when the widgets they read exist.
FormBuilderScreen::FormBuilderScreen(std::optional<FormTemplate> edited, FormsMeta meta, QWidget *parent)
    : QWidget(parent), m_edited(std::move(edited)), m_meta(std::move(meta))
{
    // The name is what the style rule below selects by, so the background stays on the page itself
    // and is not inherited by its children.
    setObjectName(QStringLiteral("formBuilderScreen"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#formBuilderScreen { background: %1; }").arg(QColor::fromRgba(look::page).name()));
    QString name, description;
    bool active = true;
    if (m_edited) {
        name = m_edited->name;
        description = m_edited->description;
        // An empty category or audience leaves the member's initial value standing. The icon is
        // taken over as it is, even when empty.
        if (!m_edited->category.isEmpty())
            m_category = m_edited->category;
        m_icon = m_edited->icon;
        if (!m_edited->audience.isEmpty())
            m_audience = m_edited->audience;
        active = m_edited->isActive;
        // Kept in the stored order, which is also the order shown and the order handed on when
        // saving.
        for (const FormFieldDef &f : m_edited->fields)
            m_questions.append(BuilderQuestion::fromField(f));
    }
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = new TasksPageBar(m_edited ? QStringLiteral("Edit form") : QStringLiteral("New form"), this);
    col->addWidget(m_bar);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("builderPage"));
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    // At most 1600 wide side by side, 760 in one column; centred.
    auto *content = new QWidget(page);
    content->setObjectName(QStringLiteral("builderContent"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The content takes the width up to its cap; what is left goes to the sides.
    centring->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    centring->addWidget(content);
    centring->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    m_content = content;
    auto *c = new QVBoxLayout(content);
    m_contentLayout = c;
    c->setContentsMargins(16, 16, 16, 28);
    c->setSpacing(12);

    // Intro.
    auto *intro = new QHBoxLayout;
    intro->setSpacing(12);
    m_introTile = new QLabel(content);
    m_introTile->setObjectName(QStringLiteral("builderIntroTile"));
    m_introTile->setFixedSize(44, 44);
    m_introTile->setAlignment(Qt::AlignCenter);
    intro->addWidget(m_introTile, 0, Qt::AlignTop);
    m_introTitle = new ElidedLabel(QString(), content); // one line, cut
    m_introTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(QColor::fromRgba(look::ink).name()));
    m_introTitle->setObjectName(QStringLiteral("builderIntroTitle"));
    auto *introCol = new QVBoxLayout;
    introCol->addWidget(m_introTitle);
    auto *introText = look::text(m_edited ? QStringLiteral("Reword it, add or drop questions, or take it off the list. Requests already raised keep the wording they were filled in with.")
                                          : QStringLiteral("Name the form, add the questions it should ask, and publish it. It is on Forms & Requests straight away -- no app update."),
                                 12, false, look::slate, content);
    introText->setWordWrap(true);
    introCol->addWidget(introText);
    intro->addLayout(introCol, 1);
    c->addLayout(intro);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(12);
    // Kept because resizeEvent() turns this layout from a row into a column; a QHBoxLayout allows
    // that through setDirection().
    m_columns = columns;
    auto *left = new QVBoxLayout;
    m_left = left;
    auto *details = new FormsCard(16, {}, content);
    details->body()->addWidget(look::text(QStringLiteral("The form"), 15, true, look::ink, details));
    details->body()->addWidget(look::text(QStringLiteral("Form name *"), 12, true, look::slate, details));
    m_name = new QLineEdit(name, details);
    m_name->setObjectName(QStringLiteral("formName"));
    // The limit also cuts text already in the field. The opening signature is taken from the field
    // later on, so such a cut alone does not count as a change.
    m_name->setMaxLength(150);
    m_name->setPlaceholderText(QStringLiteral("e.g. Work From Home Request"));
    m_name->setStyleSheet(look::fieldSheet(QStringLiteral("QLineEdit")));
    details->body()->addWidget(m_name);
    details->body()->addWidget(look::text(QStringLiteral("What it is for"), 12, true, look::slate, details));
    m_description = new QPlainTextEdit(description, details);
    m_description->setObjectName(QStringLiteral("formDescription"));
    m_description->setPlaceholderText(QStringLiteral("One line, read under the name on the card."));
    m_description->setFixedHeight(64);
    m_description->setStyleSheet(look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    details->body()->addWidget(m_description);
    details->body()->addWidget(look::text(QStringLiteral("Category"), 12, true, look::slate, details));
    m_categoryBox = new QComboBox(details);
    m_categoryBox->setObjectName(QStringLiteral("formCategory"));
    // Filled before the signal is connected, so m_category still holds the form's own code even
    // when the box has no entry for it.
    fillChoices(m_categoryBox, categories(), m_category, true);
    // The code is read from the item's data, not from its label. refresh() is needed since the
    // category also sets the page's accent colour.
    connect(m_categoryBox, &QComboBox::currentIndexChanged, this, [this] {
        m_category = m_categoryBox->currentData().toString();
        refresh();
    });
    details->body()->addWidget(m_categoryBox);
    details->body()->addWidget(look::text(QStringLiteral("Who may raise it"), 12, true, look::slate, details));
    m_audienceBox = new QComboBox(details);
    m_audienceBox->setObjectName(QStringLiteral("formAudience"));
    fillChoices(m_audienceBox, audiences(), m_audience);
    connect(m_audienceBox, &QComboBox::currentIndexChanged, this, [this] {
        m_audience = m_audienceBox->currentData().toString();
        refresh();
    });
    details->body()->addWidget(m_audienceBox);
    m_audienceNote = look::text(QString(), 11, false, look::slate, details);
    m_audienceNote->setWordWrap(true);
    details->body()->addWidget(m_audienceNote);
    details->body()->addWidget(look::text(QStringLiteral("Icon on the card"), 12, true, look::slate, details));
    m_iconGrid = new QWidget(details);
    // Giving the widget as parent installs the layout on it, which is why layout() works on the
    // next line. The buttons come from rebuildDetails().
    new FlowLayout(m_iconGrid, 6, 6);
    m_iconGrid->layout()->setContentsMargins(0, 0, 0, 0);
    details->body()->addWidget(m_iconGrid);
    // The on-the-list tile: a switch with its note; tinted orange while retired.
    m_activeTile = new QFrame(details);
    m_activeTile->setObjectName(QStringLiteral("activeTile"));
    auto *tileCol = new QVBoxLayout(m_activeTile);
    tileCol->setContentsMargins(12, 8, 12, 8);
    tileCol->setSpacing(2);
    m_active = new AppSwitch(m_activeTile);
    m_active->setObjectName(QStringLiteral("formActive"));
    // Set before the connection below: a toggle now would run refresh(), which needs preview and
    // question widgets that are made further down.
    m_active->setChecked(active);
    connect(m_active, &QCheckBox::toggled, this, [this] { refresh(); });
    tileCol->addWidget(m_active);
    m_activeNote = look::text(QString(), 11, false, look::slate, m_activeTile);
    m_activeNote->setWordWrap(true);
    tileCol->addWidget(m_activeNote);
    details->body()->addWidget(m_activeTile);
    left->addWidget(details);

    auto *preview = new FormsCard(16, {}, content);
    m_previewCard = preview;
    preview->body()->addWidget(look::text(QStringLiteral("How the card will read"), 15, true, look::ink, preview));
    // A mock of the catalogue's card: icon tile, name, lock, description, count and arrow.
    auto *mock = new FormsCard(14, {}, preview);
    mock->setObjectName(QStringLiteral("previewMock"));
    auto *mockTop = new QHBoxLayout;
    mockTop->setSpacing(10);
    m_previewTile = new QLabel(mock);
    m_previewTile->setObjectName(QStringLiteral("previewTile"));
    m_previewTile->setFixedSize(34, 34);
    m_previewTile->setAlignment(Qt::AlignCenter);
    mockTop->addWidget(m_previewTile, 0, Qt::AlignTop);
    m_previewName = look::text(QString(), 14, true, look::ink, mock);
    m_previewName->setObjectName(QStringLiteral("previewName"));
    m_previewName->setWordWrap(true);
    mockTop->addWidget(m_previewName, 1);
    m_previewLock = new QLabel(mock);
    m_previewLock->setObjectName(QStringLiteral("previewLock"));
    mockTop->addWidget(m_previewLock, 0, Qt::AlignTop);
    mock->body()->addLayout(mockTop);
    m_previewDescription = look::text(QString(), 12, false, look::slate, mock);
    m_previewDescription->setWordWrap(true);
    // Room for three lines and 4 pixels to spare: with a line spacing of 15 that is 3 * 15 + 4 =
    // 49. A longer description cannot stretch the mock card beyond that.
    m_previewDescription->setMaximumHeight(3 * m_previewDescription->fontMetrics().lineSpacing() + 4);
    mock->body()->addWidget(m_previewDescription);
    auto *mockBottom = new QHBoxLayout;
    m_previewCount = look::text(QString(), 12, true, look::primary, mock);
    mockBottom->addWidget(m_previewCount, 1);
    m_previewArrow = new QLabel(mock);
    m_previewArrow->setObjectName(QStringLiteral("previewArrow"));
    mockBottom->addWidget(m_previewArrow);
    mock->body()->addLayout(mockBottom);
    preview->body()->addWidget(mock);
    left->addWidget(preview);
    // Keeps the cards at the top when the questions column is the taller one. resizeEvent() counts
    // on the order here: details first, then the preview.
    left->addStretch(1);
    // The stretch factors 5 and 6 share the width between the two sides: of 1100 pixels, about 500
    // go left and 600 to the questions.
    columns->addLayout(left, 5);

    auto *questions = new FormsCard(16, {}, content);
    auto *qhead = new QHBoxLayout;
    m_questionsTitle = look::text(QString(), 15, true, look::ink, questions);
    m_questionsTitle->setObjectName(QStringLiteral("questionsTitle"));
    qhead->addWidget(m_questionsTitle, 1);
    auto *addQ = look::flatButton(QStringLiteral("Question"), look::primary, questions);
    addQ->setObjectName(QStringLiteral("addQuestion"));
    // A slot cannot co_await, so the coroutine is handed to detach() and the click returns without
    // waiting for the sheet.
    connect(addQ, &QPushButton::clicked, this, [this] { detach(addQuestion(false)); });
    auto *addH = look::flatButton(QStringLiteral("Heading"), look::primary, questions);
    addH->setObjectName(QStringLiteral("addHeading"));
    connect(addH, &QPushButton::clicked, this, [this] { detach(addQuestion(true)); });
    auto *paste = look::iconButton(QStringLiteral("playlist_add"), QStringLiteral("Paste a list of questions"), look::primary, questions);
    paste->setObjectName(QStringLiteral("pasteQuestions"));
    connect(paste, &QToolButton::clicked, this, [this] { detach(addMany()); });
    qhead->addWidget(addQ);
    qhead->addWidget(addH);
    qhead->addWidget(paste);
    // Gathered so that rebuildQuestions() can hide them together while the list is empty and the
    // empty state offers its own buttons.
    m_questionActions = {addQ, addH, paste};
    questions->body()->addLayout(qhead);
    m_questionRows = new QWidget(questions);
    m_questionLayout = new QVBoxLayout(m_questionRows);
    m_questionLayout->setContentsMargins(0, 0, 0, 0);
    m_questionLayout->setSpacing(6);
    // Set once, because the panel lasts as long as the page; only the rows inside it are replaced.
    new RowDropTarget(m_questionRows, [this](int from, int to) { moveQuestion(from, to); });
    questions->body()->addWidget(m_questionRows);
    questions->body()->addStretch(1);
    columns->addWidget(questions, 6);
    c->addLayout(columns);
    c->addStretch(1);
    scroll->setWidget(page);
    col->addWidget(scroll, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("builderSaveBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#builderSaveBar { background: white; border-top: 1px solid %1; }").arg(QColor::fromRgba(look::border).name()));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 16, 10);
    // A QBoxLayout of its own, so that resizeEvent() can put the note above the buttons on a
    // narrow page.
    m_barLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    barRow->addLayout(m_barLayout);
    m_ready = look::text(QString(), 12, false, look::slate, bar);
    m_ready->setObjectName(QStringLiteral("readyNote"));
    m_ready->setWordWrap(true);
    m_barLayout->addWidget(m_ready, 1);
    auto *brow = new QHBoxLayout;
    m_barLayout->addLayout(brow);
    m_cancel = look::flatButton(QStringLiteral("Cancel"), look::slate, bar);
    m_cancel->setObjectName(QStringLiteral("builderCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { detach(leave()); });
    brow->addWidget(m_cancel);
    m_save = look::filledButton(m_edited ? QStringLiteral("Save changes") : QStringLiteral("Publish form"), look::primary,
                                m_edited ? QStringLiteral("check") : QStringLiteral("publish"), bar);
    m_save->setObjectName(QStringLiteral("builderSave"));
    m_save->setMinimumHeight(44);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    brow->addWidget(m_save, 1);
    col->addWidget(bar);

    m_send = new send::SendGuard(this, {QStringLiteral("the form"), QStringLiteral("saved")});
    // save() tells the user about errors itself, from the outcome it gets back; both speaking
    // would show the same error twice.
    m_send->setShowsErrors(false);
    // What the guard does have to say goes through the same snack as the page's other messages,
    // with its tone turned into the failure flag.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        look::snack(this, text, send::toldAsFailure(tone));
    });
    m_send->addControls({m_save, m_cancel});

    // The two text fields report from here on, when everything refresh() touches has been made.
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    // Back is answered by handleBack(), so it meets the same questions about unsaved changes as
    // the Cancel button.
    Navigator::setBackHandler(this, [this] { return handleBack(); });
    screen_openers::declare(this, QStringLiteral("question sheet"), [this] { detach(addQuestion(false)); });
    screen_openers::declare(this, QStringLiteral("paste a list"), [this] { detach(addMany()); });
    // The yardstick for isDirty(). It is read from the widgets rather than from the form passed
    // in, so it must come after they have been filled.
    m_openedAs = fb::signature(settings(), m_questions);
    // A guard over no inputs of its own: the signature alone says whether the page holds
    // changes, so typing a letter and deleting it again leaves it clean.
    auto *marker = new QWidget(this);
    marker->hide();
    m_leave = new LeaveGuard(marker);
    // The first fill of notes, icons, preview and rows, which were created empty. It also needs
    // m_openedAs and m_leave, so it stays last.
    refresh();
}

// Switches between two columns and one at 1000 pixels of page width, and between a flat and a
// stacked save bar at 560. No content is rebuilt, only layouts change.
void FormBuilderScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= 1000;
    m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // At 1200 pixels the content may fill the page. At 900 it is capped at 760, and the remaining
    // 140 are split between the side spacers, about 70 each.
    m_content->setMaximumWidth(wide ? 1600 : 760);
    m_contentLayout->setContentsMargins(wide ? 16 : 10, wide ? 16 : 12, wide ? 16 : 10, 28);
    // Side by side the preview stands under "The form"; in one column, under the questions.
    const bool inLeft = m_left->indexOf(m_previewCard) >= 0;
    if (wide && !inLeft) {
        // Taken out of one layout before it joins the other, so that two layouts never manage the
        // same card.
        m_columns->removeWidget(m_previewCard);
        // Position 1 is after the details card and before the stretch; appended at the end it
        // would be pushed to the bottom of the column.
        m_left->insertWidget(1, m_previewCard);
    } else if (!wide && inLeft) {
        m_left->removeWidget(m_previewCard);
        m_columns->addWidget(m_previewCard);
    }
    m_barLayout->setDirection(width() >= 560 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The answer types a question can have: those passed in, or the built-in list when none were.
// SECTION is left out because a heading is added through its own button, not picked as a type.
QList<FormChoice> FormBuilderScreen::types() const
{
    QList<FormChoice> out;
    for (const FormChoice &c : m_meta.fieldTypes.isEmpty() ? fb::builtInTypes() : m_meta.fieldTypes)
        if (c.value != u"SECTION")
            out.append(c);
    return out;
}

// Used for the box and for the note in the save bar, so both speak of the same list even when the
// built-in one stands in.
QList<FormChoice> FormBuilderScreen::audiences() const
{
    return m_meta.audiences.isEmpty() ? fb::builtInAudiences() : m_meta.audiences;
}

// With no categories passed in there is still one to choose, so the box is never empty.
QList<FormChoice> FormBuilderScreen::categories() const
{
    return m_meta.categories.isEmpty() ? QList<FormChoice>{{"HR", "HR & Employee"}} : m_meta.categories;
}

// Computed from the current category each time, so after a change of category the next refresh()
// paints in the new colour.
QRgb FormBuilderScreen::accent() const
{
    return forms_ui::formCategoryColor(m_category);
}

// The single reading of the form's settings, shared by the signature, the ready note and save().
// The values are matched by position, so their order must follow the fields of Settings. Name and
// description are passed as typed, without trimming.
form_builder::Settings FormBuilderScreen::settings() const
{
    return {m_name->text(), m_description->toPlainText(), m_category, m_icon, m_audience, m_active->isChecked()};
}

// Compares content instead of remembering that something was touched: moving a question down and
// back up again leaves the page clean.
bool FormBuilderScreen::isDirty() const
{
    return fb::signature(settings(), m_questions) != m_openedAs;
}

bool FormBuilderScreen::isSaving() const
{
    return m_send->isBusy();
}

QString FormBuilderScreen::readyNote() const
{
    return m_ready->text();
}

// To be called after any change to m_questions or to the settings members. The rows carry their
// index in their buttons and handles, so a list changed without this would leave them pointing at
// the wrong questions.
void FormBuilderScreen::refresh()
{
    rebuildDetails();
    rebuildQuestions();
}

void FormBuilderScreen::rebuildDetails()
{
    // Both directions are needed: undoing the last change by hand has to clear the mark again.
    if (m_leave) {
        if (isDirty())
            m_leave->markDirty();
        else
            m_leave->markClean();
    }
    const QString name = m_name->text().trimmed();
    const QString introName = name.isEmpty() ? (m_edited ? QStringLiteral("Edit form") : QStringLiteral("New form")) : name;
    m_introTitle->setFullText(introName);
    m_introTile->setPixmap(icons::icon(forms_ui::formIcon(m_icon), QColor::fromRgba(accent()), 22).pixmap(22, 22));
    m_introTile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(look::css(look::tint(accent(), 0.12))));
    m_audienceNote->setText(fb::audienceNote(m_audience));
    // Deletion is deferred because this often runs from a click on one of these very buttons,
    // which must outlive its own signal.
    clearLayout(m_iconGrid->layout(), LayoutClear::DeleteLater);
    for (const QString &icon : kIcons) {
        auto *b = new QToolButton(m_iconGrid);
        b->setObjectName(QStringLiteral("icon_") + icon);
        b->setFixedSize(40, 40);
        // Compared by code, so exactly the chosen icon gets the accent colour and the thicker
        // border.
        const bool on = icon == m_icon;
        b->setIcon(icons::icon(forms_ui::formIcon(icon), QColor::fromRgba(on ? accent() : look::slate), 20));
        b->setStyleSheet(on ? QStringLiteral("QToolButton { background: %1; border: 1.5px solid %2; border-radius: 8px; }")
                                  .arg(look::css(look::tint(accent(), 0.12)), QColor::fromRgba(accent()).name())
                            : QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: 8px; }")
                                  .arg(QColor::fromRgba(look::border).name()));
        // The code is captured by value; the button outlives this loop and its reference.
        connect(b, &QToolButton::clicked, this, [this, icon] {
            m_icon = icon;
            refresh();
        });
        m_iconGrid->layout()->addWidget(b);
    }
    const bool on = m_active->isChecked();
    m_active->setText(on ? QStringLiteral("On the forms list") : QStringLiteral("Retired"));
    // The rule names the tile itself. QLabel is a QFrame too, so a plain QFrame rule would draw
    // the border around the note inside as well.
    m_activeTile->setStyleSheet(
        on ? QStringLiteral("QFrame#activeTile { background: white; border: 1px solid %1; border-radius: 10px; }")
                 .arg(QColor::fromRgba(look::border).name())
           : QStringLiteral("QFrame#activeTile { background: %1; border: 1px solid %2; border-radius: 10px; }")
                 .arg(look::css(look::tint(look::orange, 0.08)), look::css(look::tint(look::orange, 0.5))));
    m_activeNote->setText(on ? QStringLiteral("Anyone it is meant for can raise it.")
                             : QStringLiteral("Off the list. Requests already raised on it stay exactly as they are."));
    m_previewName->setText(name.isEmpty() ? QStringLiteral("Your form's name") : name);
    m_previewName->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: %1;")
                                     .arg(QColor::fromRgba(name.isEmpty() ? look::slateLight : look::ink).name()));
    const QRgb tone = accent();
    m_previewTile->setPixmap(icons::icon(forms_ui::formIcon(m_icon), QColor::fromRgba(tone), 18).pixmap(18, 18));
    m_previewTile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(look::css(look::tint(tone, 0.1))));
    m_previewLock->setPixmap(icons::icon(QStringLiteral("lock"), look::tint(tone, 0.55), 16).pixmap(16, 16));
    // The lock stands for a restricted form: any audience code other than ALL shows it.
    m_previewLock->setVisible(m_audience != u"ALL");
    m_previewArrow->setPixmap(icons::icon(QStringLiteral("arrow_forward"), QColor::fromRgba(tone), 16).pixmap(16, 16));
    m_previewCount->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700; color: %1;").arg(QColor::fromRgba(tone).name()));
    const QString desc = m_description->toPlainText().trimmed();
    m_previewDescription->setText(desc.isEmpty() ? QStringLiteral("The line under the name says what the form is for.") : desc);
    // Headings take no answer and are left out, so two headings and five questions are announced
    // as five.
    int questions = 0;
    for (const BuilderQuestion &q : m_questions)
        questions += q.isHeading() ? 0 : 1;
    m_previewCount->setText(forms_ui::formQuestionCount(questions));
    m_ready->setText(fb::readyNote(settings(), m_questions, audiences()));
    // The page's actions and main button take the category's colour.
    if (tone != m_tone) {
        m_tone = tone;
        m_save->setStyleSheet(look::filledCss(tone));
        // Found by the object names given in the constructor. If a name is changed on one side
        // only, the button quietly keeps its old colour, as a missing one is skipped.
        for (const char *name : {"addQuestion", "addHeading"})
            if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
                b->setStyleSheet(look::flatCss(tone));
        if (auto *paste = findChild<QToolButton *>(QStringLiteral("pasteQuestions")))
            paste->setIcon(icons::icon(QStringLiteral("playlist_add"), QColor::fromRgba(tone), 20));
    }
}

// Draws the list from scratch: the empty state when there is nothing, otherwise a count line, one
// row per entry and a closing hint. Rows are never patched, so names, numbers and captured indexes
// always come from the same pass.
void FormBuilderScreen::rebuildQuestions()
{
    // Deferred for the same reason as the icon buttons: the remove button of a row leads here from
    // its own click.
    clearLayout(m_questionLayout, LayoutClear::DeleteLater);
    int answerable = 0;
    for (const BuilderQuestion &q : m_questions)
        answerable += q.isHeading() ? 0 : 1;
    // This count includes headings, the line under it does not. Two headings with five questions
    // give "Questions (7)" and "5 to answer, in this order".
    m_questionsTitle->setText(m_questions.isEmpty() ? QStringLiteral("Questions")
                                                    : QStringLiteral("Questions (%1)").arg(m_questions.size()));
    for (QWidget *action : m_questionActions)
        action->setVisible(!m_questions.isEmpty());
    if (m_questions.isEmpty()) {
        // The empty state carries its own ways to add, one for each of the header actions hidden
        // above.
        auto *first = look::filledButton(QStringLiteral("Add the first question"), accent(), QStringLiteral("add"));
        first->setObjectName(QStringLiteral("addFirstQuestion"));
        connect(first, &QPushButton::clicked, this, [this] { detach(addQuestion(false)); });
        auto *empty = new FormsEmptyState(
            QStringLiteral("help_outline"), QStringLiteral("No questions yet"),
            QStringLiteral("Whatever this form needs to ask -- a date, an amount, a reason, a document to attach. A long form can be broken into blocks with headings."),
            accent(), first, m_questionRows);
        auto *pasteList = look::flatButton(QStringLiteral("paste a list"), accent());
        pasteList->setObjectName(QStringLiteral("emptyPasteList"));
        connect(pasteList, &QPushButton::clicked, this, [this] { detach(addMany()); });
        auto *heading = look::flatButton(QStringLiteral("start with a heading"), accent());
        heading->setObjectName(QStringLiteral("emptyStartHeading"));
        connect(heading, &QPushButton::clicked, this, [this] { detach(addQuestion(true)); });
        empty->addSmallActions({pasteList, heading});
        m_questionLayout->addWidget(empty);
        return;
    }
    m_questionLayout->addWidget(look::text(QStringLiteral("%1 to answer, in this order").arg(answerable), 12, false, look::slate, m_questionRows));
    // One entry per row, looked up by list position below. Only question rows show theirs.
    const QList<int> numbers = fb::rowNumbers(m_questions);
    // Once a heading has been met this stays true, since there is no end mark for a section: the
    // next heading just starts another.
    bool underHeading = false;
    for (int i = 0; i < m_questions.size(); ++i) {
        const BuilderQuestion &q = m_questions.at(i);
        auto *row = new QFrame(m_questionRows);
        // The drop panel looks rows up by this name and relies on the numbering following the list
        // from 0.
        row->setObjectName(QStringLiteral("questionRow_%1").arg(i));
        // Key and position together, so the value differs between rows even if two keys were
        // equal. A key of "reason" in row 2 gives "reason#2".
        row->setProperty("questionKey", q.key + QStringLiteral("#%1").arg(i));
        if (q.isHeading()) {
            underHeading = true;
            row->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                                   .arg(row->objectName(), look::css(look::tint(accent(), 0.08)), QColor::fromRgba(accent()).name()));
        } else {
            row->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 8px; }")
                                   .arg(row->objectName(), QColor::fromRgba(look::border).name()));
        }
        auto *h = new QHBoxLayout(row);
        // Questions under a heading are set in by 24 instead of 8. For the list question, heading,
        // question the left margins are 8, 8 and 24.
        h->setContentsMargins(q.isHeading() || !underHeading ? 8 : 24, 6, 6, 6);
        auto *handle = new QLabel(row);
        handle->setObjectName(QStringLiteral("dragHandle_%1").arg(i));
        handle->setPixmap(icons::icon(QStringLiteral("drag_indicator"), QColor::fromRgba(look::slateLight), 18).pixmap(18, 18));
        handle->setCursor(Qt::OpenHandCursor);
        handle->setToolTip(QStringLiteral("Drag to reorder"));
        // Keeps itself alive through its parent, the handle, so no pointer to it is stored.
        new RowDragHandle(handle, i);
        h->addWidget(handle);
        auto *edit = new QPushButton(row);
        edit->setObjectName(QStringLiteral("editQuestion_%1").arg(i));
        edit->setFlat(true);
        edit->setCursor(Qt::PointingHandCursor);
        edit->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; color: %1; font-weight: %2; }")
                                .arg(QColor::fromRgba(q.isHeading() ? accent() : look::ink).name())
                                .arg(q.isHeading() ? 700 : 500));
        QString text;
        if (q.isHeading())
            text = q.label.toUpper() + QStringLiteral("   · Section");
        else {
            // Label and type go in through a single arg() call, which fills both in one pass.
            // Chained calls would also replace a "%3" that someone typed in the label. A finished
            // row may read "2. Start date   · Date · Required".
            text = QStringLiteral("%1. %2   · %3").arg(numbers.at(i)).arg(q.label, typeLabel(types(), q.type));
            if (q.required)
                text += QStringLiteral(" · Required");
            if (!q.choices.isEmpty())
                text += QStringLiteral(" · %1 choices").arg(q.choices.size());
        }
        edit->setText(look::buttonText(text));
        // The index is captured by value and stays right until the next rebuild, which replaces
        // this button as well.
        connect(edit, &QPushButton::clicked, this, [this, i] { detach(editQuestion(i)); });
        h->addWidget(edit, 1);
        auto *remove = look::iconButton(QStringLiteral("close"), QStringLiteral("Remove"), look::slate, row);
        remove->setObjectName(QStringLiteral("removeQuestion_%1").arg(i));
        connect(remove, &QToolButton::clicked, this, [this, i] { removeQuestion(i); });
        h->addWidget(remove);
        m_questionLayout->addWidget(row);
    }
    m_questionLayout->addWidget(look::text(QStringLiteral("Drag to reorder. Tap a row to edit it. A heading takes in the questions under it, down to the next heading."),
                                           11, false, look::slate, m_questionRows));
}

// Opens the sheet, appends what it returns and, if the sheet asks for another, opens a fresh one.
// Closing any sheet without finishing ends the loop; what was added in earlier rounds stays.
QCoro::Task<> FormBuilderScreen::addQuestion(bool heading)
{
    QPointer<FormBuilderScreen> self(this);
    for (;;) {
        // A null first argument means there is no question to start from. The key callback reads
        // m_questions at the time it is called, so keys given in earlier rounds are taken into
        // account.
        auto *sheet = new QuestionSheet(nullptr, heading, accent(), types(),
                                        [this](const QString &label) { return fb::keyFor(label, m_questions); });
        SheetOptions options;
        options.width = 620;
        SheetHost *host = SheetHost::open(window(), sheet, options);
        // Shared by the coroutine and the slot, so it lasts as long as either needs it. It stays
        // empty when the sheet is cancelled, which is how that case is recognised.
        auto outcome = std::make_shared<std::optional<std::pair<BuilderQuestion, bool>>>();
        // The result is stored before done(), because done() ends the wait and the coroutine then
        // reads it. The second value says whether to go round again.
        connect(sheet, &QuestionSheet::finished, host, [host, outcome](const BuilderQuestion &q, bool again) {
            *outcome = std::make_pair(q, again);
            host->done(true);
        });
        connect(sheet, &QuestionSheet::cancelled, host, [host] { host->dismiss(); });
        auto waiting = host->result();
        co_await std::move(waiting);
        // The page may have been destroyed while the sheet was open, so this check has to come
        // before any member is touched.
        if (!self || !*outcome)
            co_return;
        m_questions.append((*outcome)->first);
        refresh();
        if (!(*outcome)->second)
            co_return;
    }
}

// Opens the sheet on a copy of one question and writes the result back over it. Nothing in the
// list changes until the sheet is finished, so cancelling needs no undoing.
QCoro::Task<> FormBuilderScreen::editQuestion(int index)
{
    if (index < 0 || index >= m_questions.size())
        co_return;
    QPointer<FormBuilderScreen> self(this);
    // A copy held in the coroutine's frame, which survives the wait. The sheet is given a pointer
    // to it; one into the list could dangle once the list reallocates.
    const BuilderQuestion current = m_questions.at(index);
    // The question's own key is passed along as the exception, so it does not clash with itself
    // when a new key is worked out.
    const QString except = current.key;
    auto *sheet = new QuestionSheet(&current, current.isHeading(), accent(), types(),
                                    [this, except](const QString &label) { return fb::keyFor(label, m_questions, except); });
    SheetOptions options;
    options.width = 620;
    SheetHost *host = SheetHost::open(window(), sheet, options);
    auto outcome = std::make_shared<std::optional<BuilderQuestion>>();
    connect(sheet, &QuestionSheet::finished, host, [host, outcome](const BuilderQuestion &q, bool) {
        *outcome = q;
        host->done(true);
    });
    connect(sheet, &QuestionSheet::cancelled, host, [host] { host->dismiss(); });
    auto waiting = host->result();
    co_await std::move(waiting);
    // The index is checked against the list again, as the list could change during the wait.
    if (!self || !*outcome || index >= m_questions.size())
        co_return;
    // Replaces the whole entry, key included, in the same position.
    m_questions[index] = **outcome;
    refresh();
}

// Takes the question out at once, without asking. The removal stays local until the form is saved,
// and discarding the page undoes it.
void FormBuilderScreen::removeQuestion(int index)
{
    if (index < 0 || index >= m_questions.size())
        return;
    // takeAt() hands the question over by value, so its label is still there for the message after
    // the rows are rebuilt.
    const BuilderQuestion q = m_questions.takeAt(index);
    refresh();
    // Only a question marked as stored gets the message; one added on this page and removed again
    // disappears without a word.
    if (q.stored)
        look::snack(this, QStringLiteral("\"%1\" will be dropped from this form. Answers already given stay on their own requests.").arg(q.label), false);
}

// Here to is the position after the row has been taken out, as the drop panel counts it. Indexes
// outside the list are ignored, so an empty list accepts no move. Dropping a row on its own place
// changes nothing but still redraws.
void FormBuilderScreen::moveQuestion(int from, int to)
{
    if (from < 0 || from >= m_questions.size() || to < 0 || to >= m_questions.size())
        return;
    m_questions.move(from, to);
    refresh();
}

// Like addQuestion() but for a pasted list, and with one round only. The items are added to the
// end of the list, behind what is there.
QCoro::Task<> FormBuilderScreen::addMany()
{
    QPointer<FormBuilderScreen> self(this);
    auto *sheet = new BulkSheet(accent(), types());
    SheetOptions options;
    options.width = 620;
    SheetHost *host = SheetHost::open(window(), sheet, options);
    auto items = std::make_shared<QList<BulkItem>>();
    connect(sheet, &BulkSheet::added, host, [host, items](const QList<BulkItem> &got) {
        *items = got;
        host->done(true);
    });
    connect(sheet, &BulkSheet::cancelled, host, [host] { host->dismiss(); });
    auto waiting = host->result();
    co_await std::move(waiting);
    // An empty list covers both cases, a cancelled sheet and one that returned nothing, and
    // neither changes the page or shows a message.
    if (!self || items->isEmpty())
        co_return;
    fb::appendBulk(m_questions, *items);
    refresh();
    look::snack(this, QStringLiteral("%1 questions added. Tap any of them to reword it or add a hint.").arg(items->size()), false);
}

// Checks the form, sends it through the guard and then either closes the page or stays with an
// error. The checks come in the order of the page: name first, then questions.
QCoro::Task<> FormBuilderScreen::save()
{
    // A second press while one save is running does nothing, so the form is not sent twice.
    if (m_send->isBusy())
        co_return;
    // Takes the focus off the field being edited before its text is read.
    setFocus();
    const fb::Settings s = settings();
    if (s.name.trimmed().isEmpty()) {
        look::snack(this, QStringLiteral("Give the form a name"), true);
        co_return;
    }
    // Headings do not count, so a form made of headings alone is turned away here and never sent.
    bool anyQuestion = false;
    for (const BuilderQuestion &q : m_questions)
        anyQuestion = anyQuestion || !q.isHeading();
    if (!anyQuestion) {
        look::snack(this, QStringLiteral("Add at least one question people can answer"), true);
        co_return;
    }
    QPointer<FormBuilderScreen> self(this);
    // Built once, before the wait. Typing that goes on during the save does not alter what is
    // being sent.
    const TemplateBody body = fb::body(s, m_questions);
    // Present for an existing form and empty for a new one; it decides between saving and
    // creating, and later the wording of the message.
    const std::optional<QString> slug = m_edited ? std::optional<QString>(m_edited->slug) : std::nullopt;
    auto saved = std::make_shared<FormTemplate>();
    // Captures only values and the shared result, not the page, so the call can finish even if the
    // page is gone by then.
    send::SendStep step = [body, slug, saved](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto call = slug ? FormsService::saveTemplate(*slug, body) : FormsService::createTemplate(body);
            FormTemplate t = co_await std::move(call);
            *saved = t;
            co_return send::Outcome::done();
        } catch (...) {
            // Exceptions from the service become an outcome here, so the code after the wait has
            // one place to look for success and failure.
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    // The fingerprint is made from the JSON of the same body that the step sends.
    auto running = m_send->run(send::fingerprint(body.toJson()), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    if (outcome.ok()) {
        // Fetched while the page still stands in its window. The message is shown after the page
        // has been closed and needs something that remains.
        QWidget *anchor = window();
        // The signature and the guard are both brought up to date before closing, so that leaving
        // a saved page does not count as dropping changes.
        m_openedAs = fb::signature(settings(), m_questions);
        m_leave->markClean();
        // Closes with true, where leave() closes with false, so a save can be told from a page
        // that was just left.
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
        // The name comes from the server's answer, not from the field.
        look::snack(anchor, QStringLiteral("\"%1\" %2").arg(saved->name, slug ? QStringLiteral("saved") : QStringLiteral("is now on the forms list")), false);
        co_return;
    }
    // Only these two kinds are shown here, and the page stays open with its contents so that the
    // user can try again.
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        look::snack(this, AppError::userText(outcome.message), true);
    // Reached only when the save did not succeed, since success has closed the page above. Changes
    // are then still unsaved, so leave() asks before dropping them.
    if (m_leaveAfterSave) {
        // The user asked to leave while the save ran: go now that its answer is in.
        m_leaveAfterSave = false;
        detach(leave());
    }
}

// Returns true when the page has taken care of the press and false when it may close as usual. A
// running save comes first, then unsaved changes; only a clean, idle page returns false.
bool FormBuilderScreen::handleBack()
{
    if (m_send->isBusy()) {
        m_leaveAfterSave = true;
        look::snack(this, QStringLiteral("Saving… the page closes once the server has answered."), false);
        return true;
    }
    if (!isDirty())
        return false;
    detach(leave());
    return true;
}

// The way out for Cancel, for back with unsaved changes and for a leave put off by a save. A clean
// page closes without a question.
QCoro::Task<> FormBuilderScreen::leave()
{
    // Leaving now would lose sight of the answer, so only the wish is noted; save() picks it up if
    // the page is still open afterwards.
    if (m_send->isBusy()) {
        m_leaveAfterSave = true;
        co_return;
    }
    QPointer<FormBuilderScreen> self(this);
    bool go = true;
    if (isDirty()) {
        auto ask = confirm_dialog::ask(this, QStringLiteral("Leave without saving?"),
                                       m_edited ? QStringLiteral("The changes to this form have not been saved. Leaving now leaves it as it was.")
                                                : QStringLiteral("This form has not been published yet. Everything typed here is lost if you leave now."),
                                       confirm_dialog::Buttons{QStringLiteral("Discard"), QStringLiteral("Keep editing"), true});
        go = co_await std::move(ask);
    }
    // The page could be destroyed while the question was open, and "Keep editing" gives false;
    // either way nothing more is done.
    if (!self || !go)
        co_return;
    // Marked clean before closing, so that the leave guard does not see changes the user has just
    // agreed to discard.
    m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, false);
}
