/*
 * Builds the detail of one feed row and opens it over the screen. One body widget is filled from
 * top to bottom with the identity box, any notes and two groups of facts, so the order of the
 * calls is the order on show. The same body then goes into a bottom sheet when the window is
 * narrower than 700, or else into a dialog with a Close button. No member of the screen is
 * changed, and what is shown is fixed when it opens, so later polls do not alter it.
 */
#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/widgets/activity_monitor_parts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

void ActivityMonitorScreen::showDetail(const ActivityRow &row)
{
    const ActivityCategory &cat = activityCategoryOf(row.category);
    // Has no parent yet: the sheet branch gives it one, and the dialog branch hands it over
    // through the options.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("activityDetail"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // Identity box: the avatar, the person (or "Not signed in") and how the request ended.
    auto *identity = new QFrame(body);
    identity->setObjectName(QStringLiteral("activityIdentity"));
    // The selector names this one frame. A plain QFrame rule would also draw the border around the
    // labels inside, since QLabel is a QFrame. It must match the object name above.
    identity->setStyleSheet(QStringLiteral("QFrame#activityIdentity{background:#F8FAFC;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *ih = new QHBoxLayout(identity);
    ih->setContentsMargins(12, 10, 12, 10);
    const person_name::Person person = activity_monitor::personOf(row.username, row.name);
    ih->addWidget(new WfAvatar(person, 40, {}, identity));
    ih->addWidget(new WfIdentity(person, 14, QStringLiteral("Not signed in"), identity), 1);
    // A row without a status gets no pill, as its outcome is unknown. From 400 on it counts as
    // failed: 302 shows as succeeded, 404 as failed.
    if (row.status) {
        const bool failed = *row.status >= 400;
        pill::Style st;
        const QColor c = failed ? QColor(0xDC, 0x26, 0x26) : QColor(0x0E, 0x9F, 0x6E);
        st.foreground = c;
        // The pill's background is its text colour at alpha 31 of 255, about 12 %.
        st.background = QColor(c.red(), c.green(), c.blue(), 31);
        auto *result = new PillLabel(failed ? QStringLiteral("✖ FAILED") : QStringLiteral("✔ SUCCEEDED"), st, identity);
        result->setObjectName(QStringLiteral("activityResultPill"));
        ih->addWidget(result, 0, Qt::AlignVCenter);
    }
    col->addWidget(identity);
    // Adds one tinted, wrapping note to the column. It captures by reference, so it may be used
    // only while showDetail() runs.
    const auto note = [&](const QString &text, QRgb colour) {
        auto *n = lm_look::label(text, lm_look::ui(12, 600), colour, body);
        n->setWordWrap(true);
        // Appended to the label's own style sheet, since setting a new one alone would drop what
        // lm_look::label put there. The arg() applies to the added text only.
        n->setStyleSheet(n->styleSheet() + QStringLiteral("background:%1;border-radius:10px;padding:8px 10px;").arg(lm_look::css(colour, 0.08)));
        col->addWidget(n);
    };
    // The two notes are tested separately, so one row can carry both, this one first.
    if (row.actingFor)
        note(QStringLiteral("🛡 root was signed in as this person at the time -- the row names the account, not who was at the keyboard."),
             0xFFB45309);
    if (row.attributedViaLink())
        note(QStringLiteral("🔗 Named from the signed link this document was opened with -- a PDF opens outside the app, with no session "
                            "to read. That is whose session was given the link."),
             0xFF004B93);
    // Fact groups: a small heading over a card of label and value lines; nothing without facts.
    struct Fact
    {
        QString label, value;
        // The default lets a fact be written as label and value alone; Result is the one that sets
        // its own colour.
        QRgb colour = lm_look::ink;
    };
    const auto group = [&](const QString &heading, const QList<Fact> &facts) {
        // Empty facts are taken out before anything is drawn, so separators fall between visible
        // lines only: Category and Portal with an empty Record between them give two lines and one
        // separator.
        QList<Fact> shown;
        for (const Fact &f : facts)
            if (!f.value.isEmpty())
                shown.append(f);
        // Leaves before the heading is added, so a group never shows a heading over an empty card.
        if (shown.isEmpty())
            return;
        col->addWidget(lm_look::label(heading, lm_look::ui(10.5, 800), lm_look::muted, body, QStringLiteral("activityFactGroup")));
        auto *card = new QFrame(body);
        card->setObjectName(QStringLiteral("activityFacts"));
        card->setStyleSheet(QStringLiteral("QFrame#activityFacts{background:white;border:1px solid #E3E9F2;border-radius:10px;}"));
        auto *cl = new QVBoxLayout(card);
        cl->setContentsMargins(12, 4, 12, 4);
        cl->setSpacing(0);
        for (int i = 0; i < shown.size(); ++i) {
            if (i > 0) {
                auto *line = new QFrame(card);
                line->setFixedHeight(1);
                line->setStyleSheet(QStringLiteral("background:#EEF2F7;"));
                cl->addWidget(line);
            }
            auto *r = new QHBoxLayout;
            r->setContentsMargins(0, 6, 0, 6);
            auto *label = lm_look::label(shown.at(i).label, lm_look::ui(12), lm_look::muted, card);
            // One fixed width makes the values start at the same place in both groups.
            label->setFixedWidth(92);
            r->addWidget(label, 0, Qt::AlignTop);
            auto *value = lm_look::label(shown.at(i).value, lm_look::ui(12.5, 600), shown.at(i).colour, card);
            // Long values such as an endpoint or a device wrap within the card, and the mouse can
            // select them for copying.
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            r->addWidget(value, 1);
            cl->addLayout(r);
        }
        col->addWidget(card);
    };
    group(QStringLiteral("WHAT"), {{QStringLiteral("Category"), cat.label},
                                   {QStringLiteral("Record"), row.record()},
                                   {QStringLiteral("Portal"), row.portal},
                                   {QStringLiteral("Login"), row.username}});
    // A missing status or duration becomes an empty value and its line is left out, while a
    // duration of 0 is present and shows as 0 ms. Without a path there is no Endpoint line, even
    // if the method is known; with a path but no method, trimmed() removes the leading space.
    group(QStringLiteral("REQUEST"),
          {{QStringLiteral("Result"), row.status ? QString::number(*row.status) : QString(),
            row.status && *row.status >= 400 ? lm_look::red : lm_look::ink},
           {QStringLiteral("Took"), row.durationMs ? QString::number(*row.durationMs) + QStringLiteral(" ms") : QString()},
           {QStringLiteral("Endpoint"), row.path.isEmpty() ? QString() : (row.method + QLatin1Char(' ') + row.path).trimmed()},
           {QStringLiteral("IP"), row.ip},
           {QStringLiteral("Device"), row.device}});
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("activityDetailClose"));
    asset_ui::DialogOptions o;
    o.actions = {close};
    o.content = body;
    o.icon = cat.glyph;
    // A row without an action is titled by its category.
    o.title = row.action.isEmpty() ? cat.label : row.action;
    // Stays empty for a row without a valid time, and the sheet then adds no subtitle label.
    o.subtitle = row.at.isValid() ? date_utils::formatIst(row.at, QStringLiteral("d MMM yyyy, h:mm:ss a")) + QStringLiteral(" IST") : QString();
    o.tint = QColor::fromRgba(cat.color);
    o.width = 500;
    // The top-level window is measured, not this widget: 699 gives the sheet, 700 the dialog. The
    // sheet has no use for the Close button, which has no parent to delete it. o.actions still
    // holds that pointer afterwards, so this branch reads just the title and subtitle from o.
    if (window()->width() < 700) {
        // A narrow window gets a bottom sheet that grows to its content.
        delete close;
        auto *sheetBody = new QWidget;
        sheetBody->setObjectName(QStringLiteral("activityDetailSheet"));
        auto *sc = new QVBoxLayout(sheetBody);
        sc->setContentsMargins(20, 8, 20, 20);
        sc->addWidget(new SheetDragHandle(0.3, 0.85, QColor(0xCB, 0xD5, 0xE1), sheetBody), 0, Qt::AlignHCenter);
        auto *head = new QHBoxLayout;
        auto *glyph = lm_look::label(cat.glyph, lm_look::ui(18), cat.color, sheetBody);
        head->addWidget(glyph);
        auto *titles = new QVBoxLayout;
        titles->addWidget(lm_look::label(o.title, lm_look::ui(16, 800), lm_look::ink, sheetBody));
        if (!o.subtitle.isEmpty())
            titles->addWidget(lm_look::label(o.subtitle, lm_look::ui(12), lm_look::muted, sheetBody));
        head->addLayout(titles, 1);
        sc->addLayout(head);
        body->setParent(sheetBody);
        sc->addWidget(body);
        // At most 85 % of the window's height; its content scrolls beyond that.
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("activityDetailScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the content follow the width of the scroll area, so its wrapping labels wrap to the
        // sheet instead of running off sideways.
        scroll->setWidgetResizable(true);
        // QScrollArea needs the widget's layout to be in place before this call, and it takes
        // ownership of the widget.
        scroll->setWidget(sheetBody);
        SheetOptions options;
        // A window 800 high allows a sheet of up to 680.
        options.maxHeightFactor = 0.85;
        SheetHost::open(this, scroll, options);
        return;
    }
    QDialog *dialog = asset_ui::assetDialog(o);
    dialog->setObjectName(QStringLiteral("activityDetailDialog"));
    // Connected before the dialog runs, so the button works as soon as it shows.
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    // Detached, so showDetail() returns to its caller without waiting for the dialog to close.
    detach(dialog_run::run(dialog, this));
}
