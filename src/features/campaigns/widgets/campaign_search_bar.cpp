/*
 * Turns two text fields into one CampaignListFilter and sends it out through filterChanged on each
 * change. Beside the owner text goes m_exactOwner, which tells a picked suggestion from typed
 * text: typing clears it, pickOwner() sets it. setCampaigns() fills the model the completer reads,
 * and the event filter adds what the completer does not do itself, on focus and on Enter. place()
 * lays the fields side by side or stacked, as the width allows.
 */
#include "features/campaigns/widgets/campaign_search_bar.h"

#include "core/theme/icons.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// A dense field's leading icon and the tooltip of its clear button.
void dress(QLineEdit *field, const QString &icon)
{
    field->addAction(icons::icon(icon, QColor(0x64, 0x74, 0x8B), 18), QLineEdit::LeadingPosition);
    field->setClearButtonEnabled(true);
    // The clear action is found by the object name Qt gives it, so the button must be enabled
    // first. If no action has that name, the field just has no tooltip there.
    for (QAction *a : field->findChildren<QAction *>())
        if (a->objectName() == QLatin1String("_q_qlineeditclearaction"))
            a->setToolTip(QStringLiteral("Clear"));
}

} // namespace

CampaignSearchBar::CampaignSearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("campaignSearchBar"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("campaignNameSearch"));
    m_name->setPlaceholderText(QStringLiteral("Search campaign"));
    dress(m_name, QStringLiteral("search"));
    m_owner = new QLineEdit(this);
    m_owner->setObjectName(QStringLiteral("campaignOwnerSearch"));
    m_owner->setPlaceholderText(QStringLiteral("Search user"));
    dress(m_owner, QStringLiteral("person_search"));
    m_owners = new QStandardItemModel(this);
    m_completer = new QCompleter(m_owners, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the name, so "ann" also finds "Joanna".
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setMaxVisibleItems(10);
    m_completer->popup()->setObjectName(QStringLiteral("ownerSuggestions"));
    m_completer->popup()->setMaximumHeight(240);
    m_owner->setCompleter(m_completer);
    // With nothing typed the whole owner list opens under the field.
    m_owner->installEventFilter(this);
    // Enter while suggestions show picks the highlighted one, the first when none is.
    m_completer->popup()->installEventFilter(this);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    place();
    connect(m_name, &QLineEdit::textChanged, this, &CampaignSearchBar::report);
    // textEdited comes from typing and not from setText(), so the text pickOwner() puts in does
    // not lose its exact flag here.
    connect(m_owner, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_exactOwner = false;
        report();
        if (text.trimmed().isEmpty())
            showAllOwners();
    });
    // The clear button sets the text without an edit.
    connect(m_owner, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty() && m_exactOwner) {
            m_exactOwner = false;
            report();
        }
    });
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &name) { pickOwner(name); });
}

void CampaignSearchBar::setCampaigns(const QList<Campaign> &campaigns)
{
    m_owners->clear();
    const QIcon person = icons::icon(QStringLiteral("person"), QColor(0x64, 0x74, 0x8B), 18);
    for (const QString &name : CampaignListFilter::owners(campaigns))
        m_owners->appendRow(new QStandardItem(person, name));
}

void CampaignSearchBar::showAllOwners()
{
    // Typed text is left to the completer's own matching, and an empty owner list opens no popup.
    if (!m_owner->text().trimmed().isEmpty() || m_owners->rowCount() == 0)
        return;
    // An empty prefix matches every row; without it the popup would still be narrowed by the last
    // text typed.
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

bool CampaignSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_completer->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QAbstractItemView *popup = m_completer->popup();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && popup->isVisible() &&
            !popup->currentIndex().isValid() && m_completer->completionCount() > 0) {
            // The completion model holds just the matches: with owners "Ann" and "Bob" and "bo"
            // typed, row 0 is "Bob". With a row highlighted this branch is skipped and the
            // completer's activated signal leads to pickOwner() instead.
            const QString first = m_completer->completionModel()->index(0, 0).data().toString();
            popup->hide();
            pickOwner(first);
            return true;
        }
    }
    if (watched == m_owner && event->type() == QEvent::FocusIn) {
        // After the field's own focus handling, which may close a popup.
        QTimer::singleShot(0, this, &CampaignSearchBar::showAllOwners);
    }
    return QWidget::eventFilter(watched, event);
}

CampaignListFilter CampaignSearchBar::filter() const
{
    return {m_name->text(), m_owner->text(), m_exactOwner};
}

void CampaignSearchBar::pickOwner(const QString &name)
{
    // The flag is set before the text so that handlers of textChanged see it. The report at the
    // end is needed because setText() does not raise textEdited.
    m_exactOwner = true;
    m_owner->setText(name);
    m_owner->clearFocus();
    report();
}

void CampaignSearchBar::report()
{
    emit filterChanged(filter());
}

void CampaignSearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= 560;
    // Only crossing 560 px lays the fields out again: 700 to 600 does nothing, 600 to 500 stacks
    // them.
    if (wide != m_sideBySide) {
        m_sideBySide = wide;
        place();
    }
}

void CampaignSearchBar::place()
{
    m_grid->removeWidget(m_name);
    m_grid->removeWidget(m_owner);
    m_grid->addWidget(m_name, 0, 0);
    if (m_sideBySide) {
        m_grid->addWidget(m_owner, 0, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->addWidget(m_owner, 1, 0);
        // The second column is empty now; with its stretch left at 1 it would still take half the
        // width.
        m_grid->setColumnStretch(1, 0);
    }
}
