/*
 * Builds the three sheets of the permission editor from plain widgets: the review of changes, the
 * badge legend and the details of one permission. The first two are built once from the state they
 * are given and do not look at it again. The review reports its answer through the SheetHost
 * around it and saves nothing itself. PermissionDetailsSheet stays tied to the state: its button
 * passes the wanted value to the toggle callback, and refresh() reads the state again to bring the
 * button up to date.
 */
#include "features/access/widgets/permission_sheets.h"

#include "core/theme/icons.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/access/models/permission_editor_state.h"
#include "features/access/widgets/access_look.h"

#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace look = access_look;

// The text is also the key for the colour, so rewording a badge can change its tone. The
// background is written as #AARRGGBB because the plain colour name would drop the alpha of the
// tint.
QLabel *sheetBadge(const QString &text)
{
    const QColor tone = QColor::fromRgba(look::badgeTone(text));
    auto *l = wrappedLabel(
        text, QStringLiteral("background:%1;color:%2;font-weight:bold;"
                             "border-radius:6px;padding:2px 6px;")
                  .arg(look::tint(look::badgeTone(text), 0.10).name(QColor::HexArgb), tone.name()));
    l->setWordWrap(false);
    return l;
}

QWidget *sheetHandle()
{
    auto *h = new QFrame;
    h->setFixedSize(40, 4);
    h->setStyleSheet(QStringLiteral("background:#E0E0E0;border-radius:2px;"));
    return h;
}

// The disabled colour has to stand in the same style sheet, as the fixed background would
// otherwise hide that the button is disabled.
QPushButton *filledButton(const QString &text, QRgb color, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                       "padding:10px 16px;font-weight:bold;}"
                       "QPushButton:disabled{background:#BDBDBD;}")
            .arg(QColor::fromRgba(color).name()));
    return b;
}

// Needed where the risk note starts a sentence; the review uses the same note inside one. Only the
// first letter changes, and an empty text is returned as it is, since it has no letter to read.
QString capFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

namespace permission_sheets {

// The widget comes back without a parent, so the caller has to place it or delete it. It shows the
// changes as they were at the call; state is not kept.
QWidget *reviewSheet(const PermissionEditorState &state, const QString &roleName)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("reviewSheet"));
    // The name selector keeps the white on this widget; a bare rule would pass to its children as
    // well.
    content->setStyleSheet(QStringLiteral("#reviewSheet{background:white;}"));
    auto *col = new QVBoxLayout(content);
    col->addWidget(sheetHandle(), 0, Qt::AlignHCenter);
    col->addWidget(wrappedLabel(QStringLiteral("Review changes to ") + roleName,
                                QStringLiteral("font-size:18px;font-weight:bold;"),
                                QStringLiteral("reviewTitle")));
    col->addWidget(wrappedLabel(
        QStringLiteral("Applies to everyone holding this role, from their next screen."),
        QStringLiteral("color:#757575;")));
    const int highRisk = state.highRiskAdded();
    if (highRisk > 0) {
        // The count goes in first and the last two values go in together, so a "%1" inside the
        // note would not be taken for a place marker. A count of 1 reads "1 high-risk permission
        // being granted", 3 reads "3 high-risk permissions being granted".
        col->addWidget(wrappedLabel(
            QStringLiteral("⚠ %1 high-risk permission%2 being granted -- %3.")
                .arg(highRisk)
                .arg(highRisk == 1 ? QString() : QStringLiteral("s"), state.highRiskNote()),
            QStringLiteral("background:#FFF3E0;color:#E65100;border:1px solid #FFB74D;"
                           "border-radius:8px;padding:8px;"),
            QStringLiteral("reviewWarning")));
    }
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const PermissionEditorState::ReviewLine &line : state.reviewLines()) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("reviewRow"));
        row->setProperty("code", line.code);
        row->setProperty("added", line.added);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        auto *icon = new QLabel;
        icon->setPixmap(
            icons::icon(line.added ? QStringLiteral("add_circle") : QStringLiteral("remove_circle"),
                        QColor::fromRgba(line.added ? look::green : look::red), 20)
                .pixmap(20, 20));
        h->addWidget(icon);
        QLabel *label = wrappedLabel(line.label, line.added ? QStringLiteral("color:#212121;")
                                                            : QStringLiteral("color:#9E9E9E;"));
        if (!line.added) {
            QFont f = label->font();
            f.setStrikeOut(true);
            label->setFont(f);
        }
        h->addWidget(label, 1);
        if (line.highRisk)
            h->addWidget(sheetBadge(QStringLiteral("High risk")));
        rows->addWidget(row);
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    // The list takes the spare height and scrolls inside it, so title, warning and buttons stay in
    // view when there are many changes.
    col->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    auto *keep = new QPushButton(QStringLiteral("Keep editing"));
    keep->setObjectName(QStringLiteral("reviewKeep"));
    const int n = state.changeCount();
    QPushButton *save = filledButton(
        QStringLiteral("Save %1 change%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s")),
        look::accent, QStringLiteral("reviewSave"));
    // The host is looked up at the click, since the sheet has none yet while it is being built;
    // outside a host the click does nothing. With content as context the connection ends when the
    // sheet is deleted.
    QObject::connect(keep, &QPushButton::clicked, content, [content] {
        if (SheetHost *s = SheetHost::of(content))
            s->done(false);
    });
    QObject::connect(save, &QPushButton::clicked, content, [content] {
        if (SheetHost *s = SheetHost::of(content))
            s->done(true);
    });
    buttons->addWidget(keep, 1);
    buttons->addWidget(save, 1);
    col->addLayout(buttons);
    return content;
}

QWidget *legendSheet(const PermissionEditorState &state)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("legendSheet"));
    auto *col = new QVBoxLayout(content);
    col->addWidget(sheetHandle(), 0, Qt::AlignHCenter);
    col->addWidget(wrappedLabel(QStringLiteral("Reading this screen"),
                                QStringLiteral("font-size:18px;font-weight:bold;")));
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 130);
    QList<QPair<QString, QString>> rows{
        {QStringLiteral("High risk"), capFirst(state.highRiskNote()) + QLatin1Char('.')},
        {QStringLiteral("Medium"), QStringLiteral("Creates or changes records.")}};
    if (state.portal() == QLatin1String("CRM")) {
        rows.append({QStringLiteral("Menu only"),
                     QStringLiteral("Only shows a menu; the screen behind it has its own rule.")});
        rows.append(
            {QStringLiteral("No effect"), QStringLiteral("Legacy code nothing checks any more.")});
        rows.append({QStringLiteral("Admin needs tick"),
                     QStringLiteral("Not automatic for the ADMIN role -- tick it there too.")});
    } else {
        rows.append(
            {QStringLiteral("Included"),
             QStringLiteral("A stronger box already carries this one -- Edit or Approve includes "
                            "View -- so it ticks itself and locks.")});
    }
    // The first text of a pair picks the colour in sheetBadge, so it has to be spelled like the
    // badge on the tiles to get the same tone.
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(sheetBadge(rows.at(i).first), i, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(wrappedLabel(rows.at(i).second), i, 1);
    }
    col->addLayout(grid);
    QString closing;
    // Only LMS and HRMS are tested for; CRM and any other value get the last text.
    if (state.portal() == QLatin1String("LMS"))
        closing =
            QStringLiteral("A role's name grants nothing -- even the ADMIN role gets only what is "
                           "ticked here. Which rows a user sees (own / team / all) still follows "
                           "their LMS level.");
    else if (state.portal() == QLatin1String("HRMS"))
        closing =
            QStringLiteral("A role's name grants nothing -- even the ADMIN role gets only what is "
                           "ticked here. \"own team\" approvals reach only the holder's branch: "
                           "everyone below them in the reporting chain.");
    else
        closing = QStringLiteral(
            "Everything else is automatic for the ADMIN role. Which rows a user sees "
            "(own / team / all) is set under Data Scope, not here.");
    col->addWidget(
        wrappedLabel(closing, QStringLiteral("color:#757575;"), QStringLiteral("legendClosing")));
    return content;
}

} // namespace permission_sheets

// The state is a borrowed pointer that has to outlive the sheet, and it must not be null, as it is
// used at once. The toggle must hold a function, because calling an empty std::function throws.
PermissionDetailsSheet::PermissionDetailsSheet(const PermissionEditorState *state, QString code,
                                               QString roleName,
                                               std::function<void(const QString &, bool)> toggle,
                                               QWidget *parent)
    : QWidget(parent), m_state(state), m_code(std::move(code)), m_roleName(std::move(roleName)),
      m_toggle(std::move(toggle))
{
    setObjectName(QStringLiteral("detailsSheet"));
    // Reads m_code, not code, which was moved from in the initialiser list. For an unknown code
    // the sheet stays empty and m_button null, which refresh() checks for.
    const PermissionEntry *e = state->find(m_code);
    if (!e)
        return;
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->addWidget(sheetHandle(), 0, Qt::AlignHCenter);
    col->addWidget(
        wrappedLabel(e->categoryLabel.toUpper(),
                     QStringLiteral("color:#757575;font-size:11px;letter-spacing:1px;")));
    col->addWidget(wrappedLabel(e->name, QStringLiteral("font-size:20px;font-weight:bold;"),
                                QStringLiteral("detailsName")));
    auto *codeButton = new QPushButton(e->code);
    codeButton->setObjectName(QStringLiteral("detailsCode"));
    codeButton->setIcon(icons::icon(QStringLiteral("content_copy")));
    codeButton->setFlat(true);
    codeButton->setStyleSheet(QStringLiteral("font-family:monospace;text-align:left;"));
    // The lambda keeps its own copy of the text, so a later click does not depend on the entry
    // behind e still being there.
    const QString copied = e->code;
    connect(codeButton, &QPushButton::clicked, this, [this, copied] {
        QGuiApplication::clipboard()->setText(copied);
        SnackBar::show(this, QStringLiteral("Code copied"), 1000);
    });
    col->addWidget(codeButton, 0, Qt::AlignLeft);

    // Appends one block of icon, title and text to col. The title also makes the object name, as
    // in "details:Risk", so titles have to stay distinct for a lookup by name. The captures by
    // reference hold because it runs only within the constructor.
    const auto section = [&](const QString &icon, const QString &title, const QString &text) {
        auto *row = new QHBoxLayout;
        auto *ic = new QLabel;
        ic->setPixmap(icons::icon(icon, QColor::fromRgba(look::accent), 18).pixmap(18, 18));
        row->addWidget(ic, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->addWidget(wrappedLabel(title, QStringLiteral("font-weight:bold;")));
        texts->addWidget(wrappedLabel(text, {}, QStringLiteral("details:") + title));
        row->addLayout(texts, 1);
        col->addLayout(row);
    };
    // Shown even without a summary, with a fallback text, while details, menus and implied-by are
    // left out when empty.
    section(QStringLiteral("check_circle_outline"), QStringLiteral("What it allows"),
            e->summary.isEmpty() ? QStringLiteral("No description yet.") : e->summary);
    if (!e->details.isEmpty())
        section(QStringLiteral("lightbulb_outline"), QStringLiteral("Good to know"), e->details);
    if (!e->menus.isEmpty())
        section(QStringLiteral("menu"), QStringLiteral("Shows these menus"),
                e->menus.join(QStringLiteral(", ")));
    if (!e->impliedBy.isEmpty()) {
        QStringList labels;
        for (const QString &c : e->impliedBy)
            labels.append(state->label(c));
        section(
            QStringLiteral("link"), QStringLiteral("Comes with"),
            labels.join(QStringLiteral(", ")) +
                QStringLiteral(" -- while any of these is ticked, this one is ticked and locked."));
    }
    // Low is the fallback: any value other than "high" or "medium" reads as low, an empty one too.
    QString risk = QStringLiteral("Low -- read-only.");
    if (e->risk == QLatin1String("high"))
        risk = QStringLiteral("High -- ") + state->highRiskNote() + QLatin1Char('.');
    else if (e->risk == QLatin1String("medium"))
        risk = QStringLiteral("Medium -- creates or changes records.");
    section(QStringLiteral("shield"), QStringLiteral("Risk"), risk);
    QString enforced = QStringLiteral("Checked by the server on every request.");
    if (e->enforced == QLatin1String("menu"))
        enforced = QStringLiteral("Menu only. It shows the menu in the app; the screens behind it "
                                  "apply their own rules.");
    else if (e->enforced == QLatin1String("none"))
        enforced = QStringLiteral("Nothing checks this code any more. Ticking it has no effect.");
    section(QStringLiteral("tune"), QStringLiteral("How it is enforced"), enforced);
    // Left out when it is not known how the ADMIN role gets the permission, instead of claiming
    // one of the two.
    if (e->adminKnown)
        section(QStringLiteral("admin_panel_settings"), QStringLiteral("Admin role"),
                e->adminExplicit
                    ? QStringLiteral(
                          "NOT automatic -- even the ADMIN role only gets this when it is ticked.")
                    : QStringLiteral("The ADMIN role has this automatically."));
    col->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("detailsToggle"));
    // Finds the entry again and takes its state at the click: if it is off now, the callback gets
    // true. The button does not change by itself; that waits for refresh().
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (const PermissionEntry *entry = m_state->find(m_code))
            m_toggle(m_code, !m_state->isOn(*entry));
    });
    outer->addWidget(m_button);
    refresh();
}

// Updates just the button; the sections above it keep what was read in the constructor. Does
// nothing when the code is no longer found or the sheet was built empty.
void PermissionDetailsSheet::refresh()
{
    const PermissionEntry *e = m_state->find(m_code);
    if (!e || !m_button)
        return;
    const bool on = m_state->isOn(*e);
    m_button->setText((on ? QStringLiteral("Remove from ") : QStringLiteral("Grant to ")) +
                      m_roleName);
    m_button->setIcon(icons::icon(
        on ? QStringLiteral("remove_circle_outline") : QStringLiteral("add"), QColor(Qt::white)));
    m_button->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                       "padding:10px;font-weight:bold;}QPushButton:disabled{background:#BDBDBD;}")
            .arg(QColor::fromRgba(on ? look::red : look::accent).name()));
    // A locked permission that is on still reads "Remove from" and the role name, but is grey and
    // cannot be pressed.
    m_button->setEnabled(!m_state->isLocked(*e));
}
