/*
 * Shows a tree of people as a searchable list of rows and, on top of it, a dialog that picks who
 * gets a number of leads. The tree is flattened to rows with a depth; each change of the search
 * text builds the rows again, asking the caller's callbacks which people can be picked and what
 * stands at the row's end. A tap on a pickable row goes out as the picked signal, which the dialog
 * turns into its result before it closes. The dialog function is a coroutine, so its caller
 * resumes once the dialog has finished.
 */
#include "features/campaigns/widgets/people_picker.h"

#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pill.h"
#include "features/campaigns/widgets/campaign_dialog_run.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Depth first, a person directly before their own subtree: A with child B, then C, gives A at
// depth, B at depth + 1, C at depth. This order is what lets indentation alone show who belongs
// under whom.
QList<PeopleRow> flattenPeople(const QList<CampaignPerson> &people, int depth)
{
    QList<PeopleRow> rows;
    for (const CampaignPerson &p : people) {
        rows.append({p, depth});
        rows.append(flattenPeople(p.children, depth + 1));
    }
    return rows;
}

// A blank query returns the whole tree with its depths. Otherwise a row is kept when its name or
// login contains the trimmed query, ignoring case, and its depth becomes 0, because the person
// above it may have been filtered out. A match does not bring its children along; they must match
// themselves.
QList<PeopleRow> searchPeople(const QList<CampaignPerson> &people, const QString &query)
{
    const QList<PeopleRow> all = flattenPeople(people);
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return all;
    QList<PeopleRow> kept;
    for (const PeopleRow &row : all)
        if (row.person.name.toLower().contains(q) || row.person.login.toLower().contains(q))
            kept.append({row.person, 0});
    return kept;
}

namespace {

// Any level other than the two tested, an empty one included, gets the last colour.
QColor levelColor(const QString &level)
{
    if (level == u"TL")
        return QColor(0x7C, 0x3A, 0xED);
    if (level == u"OFFICER")
        return QColor(0x03, 0x69, 0xA1);
    return QColor(0x04, 0x78, 0x57);
}

// A row that cannot be picked draws its name and badge at this opacity.
constexpr qreal kDimmed = 0.45;

// One line of the list. It holds no reference to the tree; a tap runs the callback it was given.
// The trailing widget may be null; otherwise the row's layout makes it a child, so it is destroyed
// with the row.
class PersonRow : public QWidget
{
public:
    PersonRow(const PeopleRow &row, bool pickable, QWidget *trailing,
              std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_pickable(pickable), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("personRow"));
        setProperty("personId", row.person.id);
        setProperty("pickable", pickable);
        setCursor(pickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto *h = new QHBoxLayout(this);
        // 22 per level plus a base of 4: depth 0 starts at 4, depth 2 at 48.
        h->setContentsMargins(row.depth * 22 + 4, 2, 4, 2);
        if (row.depth > 0) {
            auto *arrow = new QLabel(this);
            arrow->setObjectName(QStringLiteral("personTurnArrow"));
            arrow->setProperty("iconName", QStringLiteral("subdirectory_arrow_right"));
            arrow->setPixmap(icons::icon(QStringLiteral("subdirectory_arrow_right"),
                                         QColor(0x94, 0xA3, 0xB8), 14)
                                 .pixmap(14, 14));
            h->addWidget(arrow);
        }
        // The name, cut when it is long, with its level badge just after it; both at 45 %
        // when the row cannot be picked.
        auto *name = new ElidedLabel(row.person.name, this);
        name->setObjectName(QStringLiteral("personName"));
        QFont f = name->font();
        f.setWeight(row.person.level == u"TL" ? QFont::Bold : QFont::Medium);
        name->setFont(f);
        const qreal opacity = pickable ? 1.0 : kDimmed;
        QColor fg = palette().color(QPalette::WindowText);
        fg.setAlphaF(opacity);
        // HexArgb keeps the alpha in the colour's text; the default name format would drop it and
        // the dimming with it.
        name->setStyleSheet(QStringLiteral("color:%1;").arg(fg.name(QColor::HexArgb)));
        h->addWidget(name);
        h->addWidget(makeLevelBadge(row.person, this, opacity));
        h->addStretch(1);
        if (trailing)
            h->addWidget(trailing);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The release also arrives here when the pointer was dragged off the row after the press,
        // so the position test lets the user back out of a tap.
        if (m_pickable && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onTap();
    }

private:
    bool m_pickable;
    std::function<void()> m_onTap;
};

} // namespace

QWidget *makeLevelBadge(const CampaignPerson &person, QWidget *parent, qreal opacity)
{
    pill::Style style;
    QColor c = levelColor(person.level);
    c.setAlphaF(opacity);
    style.foreground = c;
    QColor bg = c;
    // The tint scales with the opacity as well: 0.10 for a full badge, 0.045 for one at 0.45.
    bg.setAlphaF(0.10 * opacity);
    style.background = bg;
    style.height = 18;
    auto *badge = new PillLabel(person.levelLabel, style, parent);
    badge->setObjectName(QStringLiteral("levelBadge"));
    return badge;
}

// Builds the search field and the scroll area once. m_rows has to exist before the first rebuild,
// since that fills it.
CampaignPeopleTree::CampaignPeopleTree(QList<CampaignPerson> people, Trailing trailing,
                                       CanPick canPick, QWidget *parent)
    : QWidget(parent), m_people(std::move(people)), m_trailing(std::move(trailing)),
      m_canPick(std::move(canPick))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("peopleSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search people"));
    m_search->setClearButtonEnabled(true);
    QAction *searchIcon = m_search->addAction(
        icons::icon(QStringLiteral("search"), QColor(0x64, 0x74, 0x8B), 18),
        QLineEdit::LeadingPosition);
    searchIcon->setObjectName(QStringLiteral("peopleSearchIcon"));
    v->addWidget(m_search);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 4, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(body);
    v->addWidget(scroll, 1);
    connect(m_search, &QLineEdit::textChanged, this, &CampaignPeopleTree::rebuild);
    // textChanged has not fired yet, so the first fill is made by hand.
    rebuild();
}

void CampaignPeopleTree::rebuild()
{
    clearLayout(m_rows, LayoutClear::DeleteLater);
    const QList<PeopleRow> rows = searchPeople(m_people, m_search->text());
    if (rows.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Nobody found"));
        none->setObjectName(QStringLiteral("nobodyFound"));
        none->setStyleSheet(QStringLiteral("color:#64748B;"));
        m_rows->addWidget(none);
    }
    // Lets a tap do nothing if the tree is already gone when the callback runs.
    QPointer<CampaignPeopleTree> self(this);
    for (const PeopleRow &row : rows) {
        // Without a predicate everybody can be picked. Both callbacks run again for the rows of
        // each rebuild, so the trailing one has to return a new widget each time, or null for
        // none.
        const bool pickable = !m_canPick || m_canPick(row.person);
        QWidget *trailing = m_trailing ? m_trailing(row.person, pickable) : nullptr;
        // Copied for the lambda, which outlives the local row list.
        const CampaignPerson person = row.person;
        m_rows->addWidget(new PersonRow(row, pickable, trailing, [self, person] {
            if (self)
                emit self->picked(person);
        }, nullptr));
    }
    m_rows->addStretch(1);
}

// Gives a person, the pool, or nullopt when the dialog is cancelled or the context widget is
// destroyed meanwhile. The people come by value, so they stay valid in the coroutine while it is
// suspended.
QCoro::Task<std::optional<AssigneeChoice>> pickAssignee(QWidget *context, int leadCount,
                                                        CampaignPeople people)
{
    // The dialog is a child of context and dies with it, hence guarded pointers for both.
    QPointer<QWidget> guard(context);
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("pickAssigneeDialog"));
    // 1 gives "Assign 1 lead to", 3 gives "Assign 3 leads to".
    const QString title = QStringLiteral("Assign %1 lead%2 to")
                              .arg(leadCount)
                              .arg(leadCount == 1 ? QString() : QStringLiteral("s"));
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("pickAssigneeTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *content = new QWidget(dialog);
    // A fixed size keeps the dialog from resizing as a search shortens the list.
    content->setFixedSize(400, 460);
    auto *cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 0, 0);
    std::optional<AssigneeChoice> choice;
    if (people.assignableIds.isEmpty()) {
        auto *nobody = new QLabel(QStringLiteral("There is nobody under you to assign leads to."),
                                  content);
        nobody->setObjectName(QStringLiteral("nobodyUnder"));
        nobody->setAlignment(Qt::AlignCenter);
        nobody->setWordWrap(true);
        cv->addWidget(nobody);
    } else {
        const QSet<qint64> ids = people.assignableIds;
        auto *tree = new CampaignPeopleTree(
            people.tree,
            [](const CampaignPerson &, bool pickable) -> QWidget * {
                // Blue where the row can be picked; the same room, empty, where it cannot.
                auto *chevron = new QLabel;
                chevron->setObjectName(QStringLiteral("pickChevron"));
                chevron->setProperty("iconName", QStringLiteral("chevron_right"));
                chevron->setFixedSize(20, 20);
                if (pickable)
                    chevron->setPixmap(icons::icon(QStringLiteral("chevron_right"),
                                                   QColor(0x00, 0x4B, 0x93), 20)
                                           .pixmap(20, 20));
                return chevron;
            },
            [ids](const CampaignPerson &p) { return ids.contains(p.id); }, content);
        QObject::connect(tree, &CampaignPeopleTree::picked, dialog,
                         [&choice, dialog](const CampaignPerson &p) {
                             // The reference points into the coroutine's frame, which is kept
                             // while it waits. The choice is set before accept() so that it is in
                             // place when the wait ends.
                             choice = AssigneeChoice{false, p};
                             dialog->accept();
                         });
        cv->addWidget(tree);
    }
    layout->addWidget(content);
    auto *buttons = new QHBoxLayout;
    // Independent of the list above: an admin with nobody to assign to can still choose the pool.
    if (people.isAdmin) {
        auto *pool = new QPushButton(
            icons::icon(QStringLiteral("inbox"), theme::color(theme::primary), 18),
            QStringLiteral("Back to pool"), dialog);
        pool->setObjectName(QStringLiteral("backToPool"));
        pool->setIconSize(QSize(18, 18));
        pool->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        QObject::connect(pool, &QPushButton::clicked, dialog, [&choice, dialog] {
            // True marks the pool, and the person is left at its defaults.
            choice = AssigneeChoice{true, {}};
            dialog->accept();
        });
        buttons->addWidget(pool);
    }
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("pickAssigneeCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Rejecting leaves choice unset, so the caller receives nullopt.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    co_await campaign_dialog_run::showUntilFinished(dialog, context);
    // With the context gone, even a choice already made is dropped.
    if (!guard)
        co_return std::nullopt;
    co_return choice;
}
