/*
 * Takes a deal typed in by hand and turns it into a draft PDF. The constructor builds the cards,
 * then runs the render methods once so that the widgets start in step with the members; later,
 * handlers change the members first and render after. A client search goes from an edit through a
 * debounce timer to a coroutine, and m_searches drops answers to outdated text. generate() checks
 * the fields, sends the values through CRMService and saves and opens the returned bytes. The
 * coroutines here test a QPointer after waiting, since the screen may be destroyed meanwhile.
 */
#include "features/sales/screens/emergency_deal_note_screen.h"

#include "core/widgets/date_pick_dialog.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/export/export_files.h"
#include "core/json.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/section_card.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/widgets/sale_notes_look.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The range handed to the date picker in pickDate(). setSaleDate() checks only that a date is
// valid, so a new caller that sets a date from elsewhere has to keep to these bounds itself.
const QDate kEmergencyFirstDate(2015, 1, 1);
const QDate kEmergencyLastDate(2100, 1, 1);
// In percent, like the field's text. buildTaxCard() prefills the same figure as a string, so the
// two have to be changed together.
constexpr double kEmergencyDefaultStamp = 0.015;

} // namespace

// The sale date starts as today in the date_utils::todayIst() sense, not as the computer's local
// date. The order of the body matters: the cards create the widgets that the render calls at the
// end write to.
EmergencyDealNoteScreen::EmergencyDealNoteScreen(QWidget *parent)
    : QWidget(parent), m_saleDate(date_utils::todayIst())
{
    setObjectName(QStringLiteral("emergencyDealNoteScreen"));
    setStyleSheet(sale_notes_look::styleSheet());

    // Each edit restarts this single-shot timer, so a burst of typing leads to one search after
    // the last key. The lambda reads the field when the timer fires, not when it was started, and
    // takes its generation from m_searches at that same moment.
    m_clientDebounce = new QTimer(this);
    m_clientDebounce->setSingleShot(true);
    m_clientDebounce->setInterval(kClientDebounceMs);
    connect(m_clientDebounce, &QTimer::timeout, this,
            [this] { detach(searchClients(m_client->text().trimmed(), m_searches.begin())); });

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Emergency Deal Note");
    auto *appBar = new CommonAppBar(std::move(bar), this);

    // Made without a parent: the layout it is added to, and in turn the scroll area, take
    // ownership.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("emergencyColumn"));
    column->setMaximumWidth(sale_notes_look::columnMaxWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(sale_notes_look::padding, sale_notes_look::padding,
                                     sale_notes_look::padding, sale_notes_look::padding);
    columnLayout->setSpacing(sale_notes_look::gap + 2);
    columnLayout->addWidget(buildBanner());
    columnLayout->addWidget(buildClientCard());
    columnLayout->addWidget(buildDealCard());
    columnLayout->addWidget(buildTaxCard());

    m_generate = new QPushButton(QStringLiteral("Generate Draft Deal Note"), column);
    m_generate->setObjectName(QStringLiteral("generateButton"));
    m_generate->setFixedHeight(sale_notes_look::generateHeight);
    m_generate->setIcon(icons::icon(QStringLiteral("picture_as_pdf"),
                                    sale_notes_look::color(sale_notes_look::white),
                                    sale_notes_look::iconSmall));
    m_generate->setCursor(Qt::PointingHandCursor);
    // A child of the button but in no layout, so renderGenerating() has to place it by hand each
    // time it is shown.
    m_generateSpinner = new Spinner(sale_notes_look::spinnerSmall, 2,
                                    sale_notes_look::color(sale_notes_look::white), m_generate);
    m_generateSpinner->setObjectName(QStringLiteral("generateSpinner"));
    m_generateSpinner->hide();
    connect(m_generate, &QPushButton::clicked, this, [this] { detach(generate()); });
    columnLayout->addWidget(m_generate);
    columnLayout->addStretch(1);

    auto *centre = new QWidget;
    auto *centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addStretch(1);
    // With a stretch of 100 against 1 on each side, the column takes nearly all the width until it
    // reaches its maximum; the space beyond that goes to the two side stretches, which keeps it
    // centred.
    centreLayout->addWidget(column, 100);
    centreLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("emergencyScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centre);

    screen_layout::barOverBody(this, appBar, scroll);

    // The date button was built without text, and the client card with all its parts present.
    // These three calls give them their first real state, so they must follow the building of the
    // cards and the generate button.
    setSaleDate(m_saleDate);
    renderClient();
    renderGenerating();
    // Typed details ask before the back button, a route change or the window discards them.
    m_leave = new LeaveGuard(this);
}

// The timer is a child object, so it would outlive this class's own members until the QObject base
// is destroyed. Stopping it first makes sure that no pending search starts during teardown.
EmergencyDealNoteScreen::~EmergencyDealNoteScreen()
{
    m_clientDebounce->stop();
}

// Keeps the search spinner in place, as it is a bare child of the line edit with no layout. Show
// is handled as well as Resize so that it is placed the first time the field appears. The event is
// only observed and goes on to the base class, so the field still handles it.
bool EmergencyDealNoteScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The search spinner sits at the end of the client field.
    if (watched == m_client && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        const int size = sale_notes_look::spinnerSmall;
        // Centred vertically and one gap in from the right edge. If the field were 400 wide and 40
        // high, with a spinner of 16 and a gap of 12, it would sit at x = 372 and y = 12.
        m_clientSpinner->setGeometry(m_client->width() - size - sale_notes_look::gap,
                                     (m_client->height() - size) / 2, size, size);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Building

QWidget *EmergencyDealNoteScreen::buildBanner()
{
    auto *banner = new QFrame;
    banner->setObjectName(QStringLiteral("draftBanner"));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(sale_notes_look::gap, sale_notes_look::gap, sale_notes_look::gap,
                            sale_notes_look::gap);
    row->setSpacing(sale_notes_look::gap - 2);
    // Aligned to the top so that the icon stays level with the first line when the text wraps.
    row->addWidget(sale_notes_look::icon(QStringLiteral("warning_amber"), sale_notes_look::amber,
                                         theme::iconSize, banner),
                   0, Qt::AlignTop);
    auto *text = sale_notes_look::label(
        QStringLiteral("Emergency use only. This generates a watermarked DRAFT deal note from the "
                       "values you enter. It does NOT create a sale, affect any report, or send "
                       "any email."),
        palette::brown900, sale_notes_look::bodyText, theme::weightMedium, banner);
    text->setObjectName(QStringLiteral("draftBannerText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return banner;
}

// Creates the edit and its error label as a pair but lays out neither; the caller puts them in an
// emergencyFieldBox(). The label's object name is derived from the edit's, so "rate" gives
// "rateError". It starts hidden and is shown by showFieldError().
EmergencyDealNoteScreen::Field EmergencyDealNoteScreen::textField(const QString &objectName,
                                                                  const QString &label,
                                                                  const QString &hint,
                                                                  QWidget *parent)
{
    Field field;
    field.edit = new QLineEdit(parent);
    field.edit->setObjectName(objectName);
    app_input_decoration::appInputDecoration(label, hint).apply(field.edit);
    field.error =
        sale_notes_look::label(QString(), sale_notes_look::red, sale_notes_look::smallText + 1,
                               theme::weightRegular, parent);
    field.error->setObjectName(objectName + QStringLiteral("Error"));
    field.error->setWordWrap(true);
    field.error->hide();
    return field;
}

namespace {

// Stacks a field over its error label. A hidden label takes no room in the layout, so the box
// grows only while there is an error to show.
QWidget *emergencyFieldBox(QLineEdit *edit, QLabel *error, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(edit);
    l->addWidget(error);
    return box;
}

} // namespace

// Filters what the user types or pastes. It listens to textEdited, which setText() does not emit,
// so the correction cannot call itself again. The filter must return its own output unchanged when
// given it again, or accepted text would keep being rewritten.
void EmergencyDealNoteScreen::keepOnly(QLineEdit *edit, QString (*filter)(const QString &))
{
    connect(edit, &QLineEdit::textEdited, this, [edit, filter](const QString &text) {
        const QString kept = filter(text);
        if (kept != text) {
            // setText() moves the cursor to the end, so its place is worked out first. Typing "a"
            // into "123" after the 2 gives "12a3" with the cursor at 3; one character is dropped,
            // and the cursor returns to 2, between the 2 and the 3. The bound below covers cases
            // where more was removed than stood before the cursor.
            const int cursor = edit->cursorPosition() - int(text.size() - kept.size());
            edit->setText(kept);
            edit->setCursorPosition(qBound(0, cursor, int(kept.size())));
        }
    });
}

QWidget *EmergencyDealNoteScreen::buildClientCard()
{
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(sale_notes_look::smallGap + 2);

    m_client = new QLineEdit(body);
    m_client->setObjectName(QStringLiteral("clientSearch"));
    app_input_decoration::appInputDecoration(
        QStringLiteral("Search & Select Client"),
        QStringLiteral("Type 3+ characters (name, code, PAN, mobile)"), QStringLiteral("search"))
        .apply(m_client);
    // The tick inside the field that marks a chosen client; renderClient() shows or hides it.
    m_clientCheck = m_client->addAction(icons::icon(QStringLiteral("check_circle"),
                                                    sale_notes_look::color(sale_notes_look::green),
                                                    sale_notes_look::iconSmall),
                                        QLineEdit::TrailingPosition);
    m_clientCheck->setObjectName(QStringLiteral("clientChosenCheck"));
    m_clientSpinner = new Spinner(sale_notes_look::spinnerSmall, 2,
                                  sale_notes_look::color(theme::primary), m_client);
    m_clientSpinner->setObjectName(QStringLiteral("clientSearchSpinner"));
    m_clientSpinner->hide();
    // Installed after the spinner is created, because eventFilter() uses m_clientSpinner without a
    // null test.
    m_client->installEventFilter(this);
    // textEdited reports the user's edits only. selectClient() and changeClient() set the text
    // from code and rely on this not calling onClientChanged().
    connect(m_client, &QLineEdit::textEdited, this, &EmergencyDealNoteScreen::onClientChanged);
    l->addWidget(m_client);

    m_clientNote =
        sale_notes_look::label(QString(), sale_notes_look::grey, sale_notes_look::smallText + 1,
                               theme::weightRegular, body);
    m_clientNote->setObjectName(QStringLiteral("clientNote"));
    m_clientNote->setWordWrap(true);
    l->addWidget(m_clientNote);

    m_resultsBox = new QFrame(body);
    m_resultsBox->setObjectName(QStringLiteral("clientResults"));
    // The rows live in a scroll area inside the framed box, so renderResults() can cap the height
    // of the box while the whole list stays reachable.
    auto *resultsScroll = new QScrollArea(m_resultsBox);
    resultsScroll->setWidgetResizable(true);
    resultsScroll->setFrameShape(QFrame::NoFrame);
    auto *resultsInner = new QWidget;
    m_resultsLayout = new QVBoxLayout(resultsInner);
    m_resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_resultsLayout->setSpacing(0);
    resultsScroll->setWidget(resultsInner);
    auto *boxLayout = new QVBoxLayout(m_resultsBox);
    // One pixel on each side keeps the scroll area from covering the frame's border.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->addWidget(resultsScroll);
    l->addWidget(m_resultsBox);

    m_selectedRow = new QWidget(body);
    m_selectedRow->setObjectName(QStringLiteral("selectedClientRow"));
    auto *sel = new QHBoxLayout(m_selectedRow);
    sel->setContentsMargins(0, 0, 0, 0);
    sel->setSpacing(sale_notes_look::smallGap);
    sel->addWidget(sale_notes_look::icon(QStringLiteral("person"), sale_notes_look::indigo,
                                         sale_notes_look::iconSmall, m_selectedRow));
    m_selectedName =
        sale_notes_look::label(QString(), sale_notes_look::indigo, sale_notes_look::bodyText,
                               theme::weightSemiBold, m_selectedRow);
    m_selectedName->setObjectName(QStringLiteral("selectedClientName"));
    sel->addWidget(m_selectedName, 1);
    auto *change = new QPushButton(QStringLiteral("Change"), m_selectedRow);
    change->setObjectName(QStringLiteral("changeClient"));
    change->setProperty(theme::variantProperty, theme::variantText);
    connect(change, &QPushButton::clicked, this, &EmergencyDealNoteScreen::changeClient);
    sel->addWidget(change);
    l->addWidget(m_selectedRow);

    return new SectionCard(QStringLiteral("person_search"), QStringLiteral("Client"),
                           sale_notes_look::color(sale_notes_look::accent), body);
}

QWidget *EmergencyDealNoteScreen::buildDealCard()
{
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(sale_notes_look::gap);

    m_product = textField(QStringLiteral("productName"), QStringLiteral("Product Name"),
                          QStringLiteral("e.g. NSE India Ltd"), body);
    l->addWidget(emergencyFieldBox(m_product.edit, m_product.error, body));

    // Has no text until setSaleDate() writes the date on it.
    m_date = new QPushButton(body);
    m_date->setObjectName(QStringLiteral("saleDate"));
    m_date->setProperty(theme::variantProperty, theme::variantOutlined);
    m_date->setIcon(icons::icon(QStringLiteral("calendar_today"),
                                sale_notes_look::color(theme::primary),
                                sale_notes_look::iconSmall));
    m_date->setToolTip(QStringLiteral("Date"));
    m_date->setCursor(Qt::PointingHandCursor);
    connect(m_date, &QPushButton::clicked, this, [this] { detach(pickDate()); });
    auto *dateLabel =
        sale_notes_look::label(QStringLiteral("Date"), sale_notes_look::grey,
                               sale_notes_look::smallText + 1, theme::weightMedium, body);
    auto *dateBox = new QWidget(body);
    auto *dateLayout = new QVBoxLayout(dateBox);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(4);
    dateLayout->addWidget(dateLabel);
    dateLayout->addWidget(m_date);
    l->addWidget(dateBox);

    m_quantity = textField(QStringLiteral("quantity"), QStringLiteral("Quantity"),
                           QStringLiteral("No. of shares"), body);
    // The hint only suggests a keyboard to input methods and blocks nothing; keepOnly() does the
    // actual filtering.
    m_quantity.edit->setInputMethodHints(Qt::ImhDigitsOnly);
    keepOnly(m_quantity.edit, &EmergencyDealNoteScreen::digitsOnly);
    m_rate = textField(QStringLiteral("rate"), QStringLiteral("Rate per share"),
                       QString(QChar(0x20B9)), body);
    m_rate.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    keepOnly(m_rate.edit, &EmergencyDealNoteScreen::decimalPrefix);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(sale_notes_look::gap);
    // Aligned to the top so that an error under one field does not shift the other out of line.
    pair->addWidget(emergencyFieldBox(m_quantity.edit, m_quantity.error, body), 1, Qt::AlignTop);
    pair->addWidget(emergencyFieldBox(m_rate.edit, m_rate.error, body), 1, Qt::AlignTop);
    l->addLayout(pair);

    return new SectionCard(QStringLiteral("description"), QStringLiteral("Deal details"),
                           sale_notes_look::color(sale_notes_look::accent), body);
}

QWidget *EmergencyDealNoteScreen::buildTaxCard()
{
    auto *body = new QWidget;
    auto *l = new QHBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(sale_notes_look::gap);

    m_stamp = textField(QStringLiteral("stampPercent"), QStringLiteral("Stamp Duty %"),
                        QStringLiteral("e.g. 0.015"), body);
    // Set from code, so the filter connected below does not run on it. The text must already be in
    // a form that decimalPrefix() accepts.
    m_stamp.edit->setText(QStringLiteral("0.015"));
    m_stamp.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    keepOnly(m_stamp.edit, &EmergencyDealNoteScreen::decimalPrefix);

    m_tds = new QComboBox(body);
    m_tds->setObjectName(QStringLiteral("tdsPercent"));
    // The item's data carries the number and its text is for display only, so the label can change
    // without touching the value sent.
    m_tds->addItem(QStringLiteral("0.0%"), 0.0);
    m_tds->addItem(QStringLiteral("0.1%"), 0.1);
    app_input_decoration::appInputDecoration(QStringLiteral("TDS %"), QString()).apply(m_tds);
    // Connected after the items are added, so the automatic selection of the first one is not
    // reported here: m_tdsPercent keeps its initial value until the user picks another entry. An
    // index of -1 means that nothing is selected and counts as 0.
    connect(m_tds, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_tdsPercent = index < 0 ? 0.0 : m_tds->itemData(index).toDouble();
    });

    l->addWidget(emergencyFieldBox(m_stamp.edit, m_stamp.error, body), 1, Qt::AlignTop);
    l->addWidget(m_tds, 1, Qt::AlignTop);
    return new SectionCard(QStringLiteral("percent"), QStringLiteral("Taxes"),
                           sale_notes_look::color(sale_notes_look::accent), body);
}

// ---- Rules of the fields

QString EmergencyDealNoteScreen::digitsOnly(const QString &text)
{
    // Compares with ASCII 0 to 9 rather than using QChar::isDigit(), which would also let through
    // digits of other scripts. A pasted "1,200" becomes "1200", and a minus sign is dropped.
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// Keeps the longest start of the text that looks like an unsigned decimal and cuts the rest:
// "1.2.5" becomes "1.2", "12abc" becomes "12" and "-5" becomes empty. Each part of the pattern is
// optional, so it always matches, and half-typed input such as "5." survives while the user goes
// on.
QString EmergencyDealNoteScreen::decimalPrefix(const QString &text)
{
    static const QRegularExpression prefix(QStringLiteral("^[0-9]*\\.?[0-9]*"));
    return prefix.match(text).captured(0);
}

QString EmergencyDealNoteScreen::productError(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("Product name is required") : QString();
}

// An empty result means valid, as in the other error functions. Empty text and numbers too large
// for 64 bits both make toLongLong() report failure, so they get the same message as 0.
QString EmergencyDealNoteScreen::quantityError(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n >= 1 ? QString() : QStringLiteral("Enter a quantity greater than 0");
}

QString EmergencyDealNoteScreen::rateError(const QString &text)
{
    // The filter on the field lets unfinished input through, so the text still has to parse as a
    // number here. Zero is refused.
    const std::optional<double> n = json::parsePlainNumber(text.trimmed());
    return n && *n > 0 ? QString() : QStringLiteral("Enter a rate greater than 0");
}

QString EmergencyDealNoteScreen::stampError(const QString &text)
{
    // Unlike the rate, zero is allowed: a deal may carry no stamp duty.
    const std::optional<double> n = json::parsePlainNumber(text.trimmed());
    return n && *n >= 0 ? QString() : QStringLiteral("Enter a valid %");
}

// An empty error clears the state: the label is hidden and the edit loses its error look. It
// therefore has to be called for valid fields too, or an old error would stay on view.
void EmergencyDealNoteScreen::showFieldError(const Field &field, const QString &error)
{
    field.error->setText(error);
    field.error->setVisible(!error.isEmpty());
    AppTheme::setFieldError(field.edit, !error.isEmpty());
}

// Works out and shows all four results before combining them, so the user sees every faulty field
// at once instead of one per attempt. The client is not covered; generate() checks that
// separately.
bool EmergencyDealNoteScreen::validate()
{
    const QString product = productError(m_product.edit->text());
    const QString quantity = quantityError(m_quantity.edit->text());
    const QString rate = rateError(m_rate.edit->text());
    const QString stamp = stampError(m_stamp.edit->text());
    showFieldError(m_product, product);
    showFieldError(m_quantity, quantity);
    showFieldError(m_rate, rate);
    showFieldError(m_stamp, stamp);
    return product.isEmpty() && quantity.isEmpty() && rate.isEmpty() && stamp.isEmpty();
}

// ---- Client search

void EmergencyDealNoteScreen::onClientChanged(const QString &text)
{
    // Any edit drops the chosen client, so an id can never be sent along with text that was
    // changed after the choice.
    if (m_selectedClientId || m_selectedClientName) {
        m_selectedClientId.reset();
        m_selectedClientName.reset();
    }
    m_clientDebounce->stop();
    m_searches.invalidate(); // an answer to an earlier text no longer counts
    m_searchError.clear();
    // Counted after trimming, so "ab " does not search. The searching flag is raised before the
    // timer fires, which lets the spinner cover the debounce wait too. Earlier results stay on
    // view until the new answer replaces them; below three characters they are cleared at once.
    if (text.trimmed().size() >= 3) {
        m_searchingClients = true;
        m_clientDebounce->start();
    } else {
        m_clientResults.clear();
        m_searchingClients = false;
    }
    renderClient();
}

// The text is taken by value so that it lives in the coroutine's own frame across the wait.
QCoro::Task<> EmergencyDealNoteScreen::searchClients(QString text, int generation)
{
    const QPointer<EmergencyDealNoteScreen> self(this);
    const CrmList reply = co_await CRMService::searchSaleClients(text);
    // self is tested first, because m_searches belongs to the screen and is gone with it. An
    // outdated answer leaves everything alone, including the searching flag, which by then
    // describes the newer text: if "abc" is answered after the user typed "abcd", that answer is
    // dropped.
    if (!self || !m_searches.isCurrent(generation))
        co_return;
    // A failed search empties the list as well, so rows from an earlier text do not stand beside
    // the error.
    m_clientResults = reply.ok ? reply.value : QList<QJsonObject>();
    m_searchError = reply.ok ? QString() : AppError::userText(reply.error);
    m_searchingClients = false;
    renderClient();
}

void EmergencyDealNoteScreen::selectClient(const QJsonObject &client)
{
    // The id may be missing from the client's data while the name is set regardless. That is why
    // the checks for a chosen client look at both members.
    m_selectedClientId = json::optInteger(client.value(QStringLiteral("id")));
    m_selectedClientName = json::text(client, QStringLiteral("name"));
    // Ends the waiting search as well as one already under way; otherwise a late answer would fill
    // the list again after the choice.
    m_clientDebounce->stop();
    m_searches.invalidate();
    m_searchingClients = false;
    m_searchError.clear();
    m_client->setText(*m_selectedClientName); // not an edit: starts no search
    m_clientResults.clear();
    m_client->clearFocus();
    renderClient();
}

void EmergencyDealNoteScreen::changeClient()
{
    m_selectedClientId.reset();
    m_selectedClientName.reset();
    m_clientDebounce->stop();
    m_searches.invalidate();
    m_searchingClients = false;
    m_searchError.clear();
    // clear() does not emit textEdited, so onClientChanged() is not run and the search state has
    // to be reset here by hand.
    m_client->clear();
    m_clientResults.clear();
    renderClient();
}

// Derives the whole client card from the members and the field's text, so it can be called after
// any change and in any state. Tick, spinner, note, selected row and result list are set together,
// which keeps them from contradicting one another.
void EmergencyDealNoteScreen::renderClient()
{
    const bool chosen = m_selectedClientId.has_value() || m_selectedClientName.has_value();
    m_clientCheck->setVisible(chosen);
    m_clientSpinner->setVisible(!chosen && m_searchingClients);

    const qsizetype typed = m_client->text().trimmed().size();
    QString note;
    QRgb noteColor = sale_notes_look::grey;
    // A failed search takes precedence over the length hint. The hint appears for one or two
    // characters only, so an empty field shows no note.
    if (!chosen && !m_searchError.isEmpty()) {
        note = QStringLiteral("Client search failed: ") + m_searchError;
        noteColor = sale_notes_look::red;
    } else if (!chosen && typed >= 1 && typed <= 2) {
        note = QStringLiteral("Type at least 3 characters to search");
    }
    m_clientNote->setText(note);
    QPalette p = m_clientNote->palette();
    p.setColor(QPalette::WindowText, sale_notes_look::color(noteColor));
    m_clientNote->setPalette(p);
    m_clientNote->setVisible(!note.isEmpty());

    m_selectedRow->setVisible(chosen);
    if (chosen)
        m_selectedName->setText(QStringLiteral("Selected: ") +
                                m_selectedClientName.value_or(QString()));
    renderResults();
}

void EmergencyDealNoteScreen::renderResults()
{
    const bool chosen = m_selectedClientId.has_value() || m_selectedClientName.has_value();
    // The rows must outlive this call: selectClient() gets here from the clicked signal of one of
    // them, and deleting that button at once would destroy the sender while it is still handling
    // the click.
    clearLayout(m_resultsLayout, LayoutClear::DeleteLater);
    const bool show = !chosen && !m_clientResults.isEmpty();
    m_resultsBox->setVisible(show);
    if (!show)
        return;
    for (int i = 0; i < m_clientResults.size(); ++i) {
        const QJsonObject client = m_clientResults.at(i);
        auto *row = sale_notes_look::layoutButton();
        row->setObjectName(QStringLiteral("clientResult"));
        row->setProperty("resultIndex", i);
        row->setProperty("saleNotesRole", QStringLiteral("result"));
        row->setCursor(Qt::PointingHandCursor);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(sale_notes_look::label(json::text(client, QStringLiteral("name")),
                                                sale_notes_look::ink, sale_notes_look::bodyText,
                                                theme::weightSemiBold, row));
        const QString code = json::text(client, QStringLiteral("client_code"));
        if (!code.isEmpty())
            texts->addWidget(
                sale_notes_look::label(QStringLiteral("Code: ") + code, sale_notes_look::grey,
                                       sale_notes_look::smallText + 1, theme::weightRegular, row));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(sale_notes_look::gap, sale_notes_look::smallGap,
                                 sale_notes_look::gap, sale_notes_look::smallGap);
        line->addLayout(texts, 1);
        line->addWidget(sale_notes_look::icon(QStringLiteral("add"), theme::primary,
                                              sale_notes_look::iconSmall, row));
        // Lets clicks on the labels and the icon reach the button underneath. It has to run after
        // all the row's children are created, as later ones would not be covered.
        for (QWidget *w : row->findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Captures its own copy of the client, since selectClient() clears m_clientResults while
        // still working with the object it was given.
        connect(row, &QPushButton::clicked, this, [this, client] { selectClient(client); });
        m_resultsLayout->addWidget(row);
    }
    m_resultsLayout->addStretch(1);
    // As tall as its rows, up to the list's limit; beyond it the list scrolls.
    int rowsHeight = 6; // the box's border and margins
    // The stretch at the end has no widget and is skipped. Three rows of 40 pixels would give 6 +
    // 120 = 126, which is then cut to the limit if it is larger.
    for (int i = 0; i < m_resultsLayout->count(); ++i)
        if (QWidget *w = m_resultsLayout->itemAt(i)->widget())
            rowsHeight += w->sizeHint().height();
    m_resultsBox->setFixedHeight(qMin(rowsHeight, int(sale_notes_look::resultsMaxHeight)));
}

// ---- Date

void EmergencyDealNoteScreen::setSaleDate(const QDate &date)
{
    // An invalid date is ignored and the previous one kept, so m_saleDate stays valid once it has
    // been valid.
    if (!date.isValid())
        return;
    // The member holds the date itself and the button only a formatted copy; saleDateApi() builds
    // the request's form from the member, not from the text on the button.
    m_saleDate = date;
    m_date->setText(m_saleDate.toString(QStringLiteral("dd-MM-yyyy")));
}

QString EmergencyDealNoteScreen::saleDateApi() const
{
    return date_utils::apiDate(m_saleDate);
}

QCoro::Task<> EmergencyDealNoteScreen::pickDate()
{
    const QPointer<EmergencyDealNoteScreen> self(this);
    const std::optional<QDate> picked = co_await date_pick::pickDate(
        this, m_saleDate, kEmergencyFirstDate, kEmergencyLastDate);
    // No date picked means no change. self is tested first, as the screen may be gone by the time
    // the dialog ends.
    if (self && picked)
        setSaleDate(*picked);
}

// ---- Generating

void EmergencyDealNoteScreen::renderGenerating()
{
    // Disabling the button stops further clicks while a draft is being made; generate() also tests
    // m_generating, which covers calls that do not come from the button.
    m_generate->setEnabled(!m_generating);
    m_generate->setText(m_generating ? QStringLiteral("Generating...")
                                     : QStringLiteral("Generate Draft Deal Note"));
    m_generate->setIcon(m_generating ? QIcon()
                                     : icons::icon(QStringLiteral("picture_as_pdf"),
                                                   sale_notes_look::color(sale_notes_look::white),
                                                   sale_notes_look::iconSmall));
    m_generateSpinner->setVisible(m_generating);
    if (m_generating) {
        // Measured after the text has been changed, so it is the width of "Generating...". The
        // button centres its text, so (width - textWidth) / 2 is where the text begins, and the
        // spinner goes one gap to the left of that. On a narrow button x could turn negative, so
        // it is held at least one gap from the edge.
        const int textWidth = m_generate->fontMetrics().horizontalAdvance(m_generate->text());
        const int x = (m_generate->width() - textWidth) / 2 - sale_notes_look::spinnerSmall -
                      sale_notes_look::gap;
        m_generateSpinner->move(qMax(sale_notes_look::gap, x),
                                (m_generate->height() - sale_notes_look::spinnerSmall) / 2);
    }
}

QCoro::Task<> EmergencyDealNoteScreen::generate()
{
    // The flag is set below before the first co_await, so a second call made during the wait ends
    // here.
    if (m_generating)
        co_return;
    if (!validate())
        co_return;
    // A client picked from the list is not required: typed text alone is enough, and is sent as
    // the name with an empty id. Only a blank field with no choice is refused.
    const QString typedClient = m_client->text().trimmed();
    if (!m_selectedClientId && !m_selectedClientName && typedClient.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Search and select a client (min 3 characters)"),
                       SnackBar::Kind::Error, 4000);
        co_return;
    }

    const QPointer<EmergencyDealNoteScreen> self(this);
    m_generating = true;
    renderGenerating();

    const QString clientName = m_selectedClientName.value_or(typedClient);
    // The values are read before the wait, so edits made while the request runs do not reach this
    // draft. validate() has just accepted the same texts, so they parse.
    const qint64 quantity = m_quantity.edit->text().trimmed().toLongLong();
    const double rate = json::parsePlainNumber(m_rate.edit->text().trimmed()).value_or(0.0);
    const double stamp =
        json::parsePlainNumber(m_stamp.edit->text().trimmed()).value_or(kEmergencyDefaultStamp);
    const QString product = m_product.edit->text().trimmed();
    const QString saleDate = saleDateApi();
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<CrmReply<QByteArray>> generating = CRMService::generateEmergencyDealNote(
        m_selectedClientId, clientName, product, quantity, saleDate, rate, stamp, m_tdsPercent);
    const CrmReply<QByteArray> reply = co_await std::move(generating);
    if (!self)
        co_return;

    QString failure;
    if (!reply.ok) {
        failure = AppError::userText(reply.error);
    } else {
        // The time in milliseconds gives successive drafts different names.
        const QString fileName =
            QStringLiteral("draft_deal_note_%1.pdf").arg(QDateTime::currentMSecsSinceEpoch());
        try {
            co_await export_files::saveDownloadAndOpen(this, fileName, reply.value);
        } catch (const AppError &e) {
            // Only the local string is touched here, because the screen may have been destroyed
            // during the save. The message is shown further down, once self has been tested.
            failure = AppError::userText(e.message());
        }
        if (!self)
            co_return;
    }
    // Failures of the request and of the save meet here. The screen is marked clean only on
    // success, so after a failure the typed values still count as unsaved and the user can try
    // again.
    if (!failure.isEmpty())
        SnackBar::show(this, failure, SnackBar::Kind::Error, 4000);
    else
        m_leave->markClean(); // the draft holds what was typed
    m_generating = false;
    renderGenerating();
}
