/*
 * Builds a small form with a level box and a manager box, where the manager list is derived from
 * the chosen level. Changes to either box run through refreshManagers(), which refills the manager
 * list, keeps the choice if it is still allowed, and updates the notes and the Save button. The
 * sheet sends nothing itself: it emits a signal, and the choice is read through result(). Items
 * carry ids as their data, and an invalid QVariant stands for "none" throughout.
 */
#include "features/org/hierarchy/person_sheet.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "features/org/hierarchy/hierarchy_logic.h"
#include "features/org/hierarchy/hierarchy_look.h"

#include "core/widgets/app_input_decoration.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hl = hierarchy_logic;

namespace {


// Reads an optional id from JSON. Missing, null, non-numeric, zero and negative values all count
// as no id, and so does a fraction: toInteger() yields 0 for 2.5.
std::optional<qint64> sheetId(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || v.toInteger() <= 0)
        return std::nullopt;
    return v.toInteger();
}

QLabel *sheetLine(const QString &text, const QColor &colour, int px, int weight, QWidget *parent)
{
    auto *l = theme::plainLabel(text, colour, theme::sansFont(px, weight), parent);
    l->setWordWrap(true);
    return l;
}

// Turns an absent id into an invalid QVariant, the same form the "none" entries of both boxes
// hold.
QVariant idVariant(std::optional<qint64> id)
{
    return id ? QVariant::fromValue(*id) : QVariant();
}

} // namespace

// An empty optionsFailure is what marks the options as read, so a failed read has to come with a
// text. m_optionsRead is set here once and stays fixed for the sheet's life.
PersonSheet::PersonSheet(QJsonObject person, QJsonArray levels, QJsonArray options,
                         QString optionsFailure, QSet<qint64> under, QWidget *parent)
    : QWidget(parent), m_person(std::move(person)), m_levels(std::move(levels)),
      m_options(std::move(options)), m_under(std::move(under)),
      m_optionsRead(optionsFailure.isEmpty())
{
    setObjectName(QStringLiteral("personSheet"));
    const QColor ink = theme::color(theme::textPrimary);
    const QColor grey = theme::color(theme::textSecondary);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(6);
    v->addWidget(sheetLine(hl::personName(m_person), ink, 17, QFont::Bold, this));
    const QString login = m_person.value(QLatin1String("username")).toString();
    if (!login.isEmpty())
        v->addWidget(sheetLine(login, grey, 13, QFont::Normal, this));
    v->addSpacing(8);

    v->addWidget(sheetLine(QStringLiteral("Level"), ink, 14, QFont::Bold, this));
    v->addWidget(sheetLine(QStringLiteral("What this person is"), grey, 12, QFont::Normal, this));
    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("personLevel"));
    m_level->setPlaceholderText(QStringLiteral("Not on any level"));
    m_level->addItem(QStringLiteral("— No level —"), QVariant());
    for (const QJsonValue &lv : std::as_const(m_levels)) {
        const QJsonObject level = lv.toObject();
        // Rank becomes indentation, two spaces a step: rank 3 gives six spaces. A negative rank is
        // clamped to 0, as a negative length makes no sense here.
        const int rank = level.value(QLatin1String("rank")).toInt(0);
        m_level->addItem(QString(2 * qMax(0, rank), QLatin1Char(' ')) + hl::levelLabel(level),
                         QVariant::fromValue(level.value(QLatin1String("id")).toInteger()));
    }
    app_input_decoration::appInputDecoration(QString(), QStringLiteral("Not on any level"))
        .apply(m_level);
    v->addWidget(m_level);
    v->addSpacing(8);

    v->addWidget(sheetLine(QStringLiteral("Reports to"), ink, 14, QFont::Bold, this));
    v->addWidget(sheetLine(QStringLiteral("The one person their work rolls up to"), grey, 12,
                      QFont::Normal, this));
    m_manager = new QComboBox(this);
    m_manager->setObjectName(QStringLiteral("personManager"));
    m_manager->setPlaceholderText(QStringLiteral("Nobody"));
    app_input_decoration::appInputDecoration(QString(), QStringLiteral("Nobody")).apply(m_manager);
    v->addWidget(m_manager);
    m_noneAbove = sheetLine(QStringLiteral("No one is above this person yet. Put somebody on a higher "
                                      "level first, then come back."),
                       hierarchy_look::orange, 12, QFont::Normal, this);
    m_noneAbove->setObjectName(QStringLiteral("personNoneAbove"));
    v->addWidget(m_noneAbove);
    m_removal = sheetLine(QString(), hierarchy_look::orange, 12, QFont::DemiBold, this);
    m_removal->setObjectName(QStringLiteral("personRemoval"));
    v->addWidget(m_removal);
    // The reason is followed directly by a full stop, so it should arrive without one: "Timed out"
    // becomes "Timed out. The managers could not be read, ...".
    m_failure = sheetLine(optionsFailure.isEmpty()
                         ? QString()
                         : optionsFailure + QStringLiteral(". The managers could not be read, so "
                                                           "nothing can be saved; close and try again."),
                     theme::color(theme::danger), 12, QFont::Normal, this);
    m_failure->setObjectName(QStringLiteral("personOptionsFailure"));
    m_failure->setVisible(!m_optionsRead);
    v->addWidget(m_failure);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("personCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("personSave"));
    m_save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    v->addSpacing(8);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &PersonSheet::cancelRequested);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (canSave())
            emit saveRequested();
    });

    // The order matters from here on. The present manager must be known before chooseLevel(),
    // whose refresh fills the empty manager box from it, and chooseManager() can find an id only
    // once that list exists. All labels and the Save button must exist too, as the refresh touches
    // them. The signals are connected last, so the initial choices don't set off extra refreshes.
    m_presentManager = sheetId(m_person, "reports_to_id");
    chooseLevel(sheetId(m_person, "level_id"));
    chooseManager(m_presentManager);
    connect(m_level, &QComboBox::currentIndexChanged, this, [this] { refreshManagers(); });
    connect(m_manager, &QComboBox::currentIndexChanged, this, [this] { refreshManagers(); });
}

std::optional<qint64> PersonSheet::chosenLevel() const
{
    const QVariant v = m_level->currentData();
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

std::optional<qint64> PersonSheet::chosenManager() const
{
    const QVariant v = m_manager->currentData();
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

// An absent id, or one that no entry holds, selects index 0, the "No level" entry. The explicit
// refresh is needed because setCurrentIndex() emits nothing when the index stays the same, and
// during construction nothing is connected yet.
void PersonSheet::chooseLevel(std::optional<qint64> levelId)
{
    const int at = levelId ? m_level->findData(QVariant::fromValue(*levelId)) : 0;
    m_level->setCurrentIndex(at < 0 ? 0 : at);
    refreshManagers();
}

void PersonSheet::chooseManager(std::optional<qint64> managerId)
{
    const int at = managerId ? m_manager->findData(QVariant::fromValue(*managerId)) : 0;
    m_manager->setCurrentIndex(at < 0 ? 0 : at);
    refreshManagers();
}

// Runs the same filter as refreshManagers(), so the ids match the manager box without its first
// entry. m_under is passed along because a manager from below this person would close a loop in
// the reporting line.
QList<qint64> PersonSheet::eligibleIds() const
{
    QList<qint64> ids;
    const auto eligible =
        hl::eligibleManagers(m_options, hl::rankOfLevel(m_levels, chosenLevel()),
                             m_person.value(QLatin1String("id")).toInteger(), m_under);
    for (const QJsonObject &o : eligible)
        ids << o.value(QLatin1String("id")).toInteger();
    return ids;
}

void PersonSheet::refreshManagers()
{
    // Clearing and refilling would emit currentIndexChanged, which is connected to this very
    // method; without the blocker it would call itself again halfway through the refill.
    const QSignalBlocker block(m_manager);
    // Before the first fill the present manager is the choice.
    const std::optional<qint64> wanted = m_manager->count() ? chosenManager() : m_presentManager;
    // The choice had to be read before this, since clearing loses it.
    m_manager->clear();
    m_manager->addItem(QStringLiteral("— Nobody (top of a chain) —"), QVariant());
    const auto eligible =
        hl::eligibleManagers(m_options, hl::rankOfLevel(m_levels, chosenLevel()),
                             m_person.value(QLatin1String("id")).toInteger(), m_under);
    for (const QJsonObject &o : eligible) {
        QString text = hl::personName(o);
        const QString level = o.value(QLatin1String("level")).toString();
        if (!level.isEmpty())
            text += QStringLiteral("  ·  ") + level;
        m_manager->addItem(text, QVariant::fromValue(o.value(QLatin1String("id")).toInteger()));
    }
    // A choice that is no longer offered falls back to "Nobody". With manager 7 chosen and a new
    // list of 4 and 9, findData() gives -1 and index 0 is selected.
    const int at = wanted ? m_manager->findData(QVariant::fromValue(*wanted)) : 0;
    m_manager->setCurrentIndex(at < 0 ? 0 : at);
    m_noneAbove->setVisible(eligible.isEmpty());

    // The present manager dropped by the level or the options is said aloud.
    QString note;
    // Picking someone else by hand gives no note as long as the present manager is still on offer.
    // With present manager 7 and a list of 7 and 9, choosing 9 is silent; with a list of only 9,
    // the note appears.
    if (m_presentManager && chosenManager() != m_presentManager && !eligibleIds().contains(*m_presentManager)) {
        QString name = m_person.value(QLatin1String("reports_to_name")).toString();
        if (name.isEmpty())
            name = QStringLiteral("The present manager");
        note = name + QStringLiteral(" can't be this person's manager on this level and will be "
                                     "removed when you save.");
    }
    m_removal->setText(note);
    m_removal->setVisible(!note.isEmpty());
    m_save->setEnabled(canSave());
}

QString PersonSheet::removalNote() const
{
    return m_removal->text();
}

// Asks only whether the options were read, not whether anything changed. Without options the
// manager box may offer just "Nobody", and saving that would wipe the present manager.
bool PersonSheet::canSave() const
{
    return m_optionsRead;
}

// Both keys are present even when nothing was changed: this is the full choice, not a difference
// from the person's old values.
QVariant PersonSheet::result() const
{
    return QVariantMap{{QStringLiteral("level"), idVariant(chosenLevel())},
                       {QStringLiteral("manager"), idVariant(chosenManager())}};
}
