/*
 * Shows TaskItem records as painted cards in a scrolling list, or a placeholder when there are
 * none. TaskListView::setTasks replaces the model's rows and then chooses the stack page, so rows
 * set directly on the model leave the page as it was. The delegate reads whole records through the
 * model's at() instead of data() roles, so it paints for a TaskListModel alone. Clicks pass
 * through activateRow and leave as taskOpened, and a pull leaves as refreshRequested; loading is
 * up to the receiver.
 */
#include "features/tasks/tasks/task_list.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/task_ui.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace look = tasks_look;

namespace {

// Part of the row, not of the card: paint cuts it off the bottom of the row and sizeHint adds it
// back, so both have to use the same value.
constexpr int kCardGap = 10;
constexpr int kPad = 14;
constexpr int kTitleHeight = 24;
constexpr int kLine = 18;

// Converts to India time first, so the computer's own zone does not matter, and the fixed English
// locale does the same for its language. An instant of 09:30 UTC on 5 March gives "Due 5 Mar, 3:00
// PM".
QString dueText(const QDateTime &due)
{
    return QStringLiteral("Due ") + QLocale(QLocale::English).toString(date_utils::toIst(due), QStringLiteral("d MMM, h:mm AP"));
}

} // namespace

TaskListModel::TaskListModel(Party party, QObject *parent) : QAbstractListModel(parent), m_party(party)
{
}

void TaskListModel::setTasks(QList<TaskItem> tasks)
{
    // Attached views drop their stored indexes on a reset, so the rows may change only between
    // these two calls.
    beginResetModel();
    m_tasks = std::move(tasks);
    endResetModel();
}

// With names Asha and Ravi, Both gives "Asha → Ravi", From gives "From Asha" and To gives "To
// Ravi". Without an assigner Both falls back to the To form, while From returns an empty string,
// which facts and the painter take as no line at all.
QString TaskListModel::partyLine(const TaskItem &t, Party party)
{
    switch (party) {
    case Party::Both:
        if (t.assignedByName.isEmpty())
            return QStringLiteral("To ") + t.assignedToName;
        return t.assignedByName + QStringLiteral(" → ") + t.assignedToName;
    case Party::From:
        return t.assignedByName.isEmpty() ? QString() : QStringLiteral("From ") + t.assignedByName;
    case Party::To:
        break;
    }
    return QStringLiteral("To ") + t.assignedToName;
}

// The painter builds its own list with the same tests in the same order, so a new fact has to be
// added in both places.
QStringList TaskListModel::facts(const TaskItem &t, Party party)
{
    QStringList out;
    const QString who = partyLine(t, party);
    if (!who.isEmpty())
        out << who;
    if (t.dueAt.isValid())
        out << dueText(t.dueAt);
    if (t.isRecurring())
        out << task_ui::repeatText(t);
    if (t.reviewCount > 0)
        out << QString::number(t.reviewCount);
    if (t.isOverdue && t.dueAt.isValid())
        out << task_ui::overdueLabel(t.dueAt);
    return out;
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    // A row has no children; a flat model answers 0 for a valid parent.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tasks.size())
        return {};
    const TaskItem &t = m_tasks.at(index.row());
    switch (role) {
    // Qt's keyboard search in item views matches against DisplayRole, so it answers the title too.
    case Qt::DisplayRole:
    case TitleRole:
        return t.title;
    case PartyRole:
        return partyLine(t, m_party);
    case MetaRole:
        return facts(t, m_party);
    default:
        return {};
    }
}

// Works downwards with y as the cursor: title row, description if there is one, then the facts.
// The fixed steps have to agree with sizeHint. The view shares the painter between rows, hence the
// save and restore around the drawing.
void TaskCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TaskListModel *>(index.model());
    if (!model)
        return;
    const TaskItem &t = model->at(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(0, 0, 0, -kCardGap);
    p->setPen(QPen(QColor::fromRgba(option.state & QStyle::State_MouseOver ? look::slateLight
                                                                           : look::border),
                   1));
    p->setBrush(Qt::white);
    // A 1-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
    // pixels instead of blurring it over two.
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const QRect inner = card.adjusted(kPad, kPad - 2, -kPad, -kPad);
    int y = inner.top();
    // Priority dot, title, status chip.
    p->setPen(Qt::NoPen);
    p->setBrush(QColor::fromRgba(task_ui::priorityColor(t.priority)));
    p->drawEllipse(QRectF(inner.left(), y + (kTitleHeight - 10) / 2.0, 10, 10));
    QFont chipFont = option.font;
    chipFont.setPixelSize(11);
    chipFont.setBold(true);
    pill::Style chip;
    const QRgb sc = task_ui::statusColor(t.status);
    chip.background = look::tint(sc, 0.12);
    chip.foreground = QColor::fromRgba(sc);
    const QString chipText = t.statusDisplay.isEmpty() ? t.status : t.statusDisplay;
    // The chip is measured before the title because the title gets the width that is left.
    const QSize chipSize = pill::sizeFor(chipFont, chipText, chip);
    const QRect chipRect(inner.right() - chipSize.width(), y + (kTitleHeight - chipSize.height()) / 2,
                         chipSize.width(), chipSize.height());
    p->setFont(chipFont);
    pill::paint(p, chipRect, chipText, chip);
    QFont titleFont = option.font;
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    p->setFont(titleFont);
    p->setPen(QColor::fromRgba(look::ink));
    // 18 is the 10-pixel dot plus a gap of 8, and 26 adds another 8 before the chip. With
    // inner.left() 30 and the chip at 300, the title starts at 48, is 244 wide and ends at 292.
    const QRect titleRect(inner.left() + 18, y, chipRect.left() - inner.left() - 26, kTitleHeight);
    p->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(titleFont).elidedText(t.title, Qt::ElideRight, titleRect.width()));
    y += kTitleHeight + 4;
    QFont small = option.font;
    small.setPixelSize(12);
    p->setFont(small);
    if (!t.description.isEmpty()) {
        p->setPen(QColor::fromRgba(look::slate));
        const QRect descRect(inner.left(), y, inner.width(), 2 * kLine);
        // Elision works on one run of text, so line breaks become spaces and the budget is two
        // line widths less 20 pixels, which leaves some room for the gap word wrapping makes. A
        // width of 300 elides at 580.
        const QString d = QFontMetrics(small).elidedText(
            QString(t.description).replace(u'\n', u' '), Qt::ElideRight, descRect.width() * 2 - 20);
        p->drawText(descRect, Qt::TextWordWrap | Qt::AlignTop, d);
        y += 2 * kLine + 2;
    }
    // Facts: each with its colour.
    int x = inner.left();
    const QString who = TaskListModel::partyLine(t, model->party());
    struct Fact
    {
        QString icon, text;
        // 0 means no colour of its own: the text is then slate and the icon slateLight.
        QRgb color;
    };
    QList<Fact> facts;
    if (!who.isEmpty())
        facts.append({QStringLiteral("person_outline"), who, 0});
    if (t.dueAt.isValid())
        facts.append({QStringLiteral("schedule"), dueText(t.dueAt), t.isOverdue ? look::rose : 0});
    if (t.isRecurring())
        facts.append({QStringLiteral("repeat"), task_ui::repeatText(t), 0});
    if (t.reviewCount > 0)
        facts.append({QStringLiteral("rate_review"), QString::number(t.reviewCount), 0});
    if (t.isOverdue && t.dueAt.isValid())
        facts.append({QStringLiteral("warning_amber"), task_ui::overdueLabel(t.dueAt), look::rose});
    for (const Fact &f : facts) {
        const QColor color = QColor::fromRgba(f.color ? f.color : look::slate);
        const QColor iconColor = QColor::fromRgba(f.color ? f.color : look::slateLight);
        const int w = QFontMetrics(small).horizontalAdvance(f.text) + 4;
        // A fact takes 19 pixels for icon and gap plus its text. With x 250, w 70 and a right edge
        // of 330, it would reach 339 and moves to the next line. The second test keeps a fact that
        // is too wide from leaving an empty line behind.
        if (x + 19 + w > inner.right() && x > inner.left()) {
            x = inner.left();
            y += kLine + 2;
        }
        icons::icon(f.icon, iconColor, 15).paint(p, QRect(x, y + 1, 15, 15));
        p->setPen(color);
        p->drawText(QRect(x + 19, y, w, kLine), Qt::AlignVCenter | Qt::AlignLeft, f.text);
        x += 19 + w + 12;
    }
    p->restore();
}

// Adds up the heights paint uses: 84 with the gap for a card without a description, 122 with one.
QSize TaskCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TaskListModel *>(index.model());
    int h = 2 * kPad + kTitleHeight + 4 + kLine;
    if (model && !model->at(index.row()).description.isEmpty())
        h += 2 * kLine + 2;
    return QSize(option.rect.width(), h + kCardGap);
}

TaskListView::TaskListView(TaskListModel::Party party, QString emptyText, QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_model = new TaskListModel(party, this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("taskList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TaskCardDelegate(m_view));
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 12px 16px 72px 16px; }"));
    m_view->setCursor(Qt::PointingHandCursor);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &i) { activateRow(i.row()); });
    pull_to_refresh::attach(m_view, [this] { emit refreshRequested(); });
    m_empty = new TaskEmptyState(emptyText, this);
    // The order of adding fixes the page numbers that setTasks and showsEmpty rely on: 0 is the
    // list, 1 the placeholder.
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    // Needs the model and both pages in place; it makes a new widget start on the placeholder.
    setTasks({});
}

TaskEmptyState::TaskEmptyState(const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->addSpacing(120);
    auto *icon = new QLabel(this);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(icons::icon(QStringLiteral("task_alt"), QColor::fromRgba(look::border), 64).pixmap(64, 64));
    col->addWidget(icon);
    m_text = look::text(text, 14, false, look::slate, this);
    m_text->setObjectName(QStringLiteral("taskListEmpty"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    col->addWidget(m_text);
    // Takes up the spare height, so the icon and text keep their distance from the top.
    col->addStretch(1);
}

void TaskEmptyState::setText(const QString &text)
{
    m_text->setText(text);
}

QString TaskEmptyState::text() const
{
    return m_text->text();
}

void TaskListView::setTasks(QList<TaskItem> tasks)
{
    // The model goes first, because the page is chosen from its new row count.
    m_model->setTasks(std::move(tasks));
    m_stack->setCurrentIndex(m_model->rowCount() == 0 ? 1 : 0);
}

void TaskListView::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

QString TaskListView::emptyText() const
{
    return m_empty->text();
}

bool TaskListView::showsEmpty() const
{
    return m_stack->currentIndex() == 1;
}

// Rows out of range are ignored, since at() needs a valid one. The signal refers to the model's
// own record, so a slot that needs it beyond the next setTasks has to copy it.
void TaskListView::activateRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        emit taskOpened(m_model->at(row));
}
