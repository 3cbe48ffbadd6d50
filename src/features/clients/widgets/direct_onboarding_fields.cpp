#include "features/clients/widgets/direct_onboarding_fields.h"

#include "core/widgets/pill.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/clients/models/direct_onboarding_controller.h"
#include "features/clients/models/onboarding_geo_lists.h"
#include "features/clients/widgets/master_fields.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSet>
#include <QVBoxLayout>

using DFText = DirectOnboardingController::Text;

namespace {

bool directMatches(const char *pattern, const QString &text)
{
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

} // namespace

// ---- Checks

namespace direct_checks {

QString pan(const QString &text, bool create)
{
    if (text.trimmed().isEmpty() && !create)
        return {};
    if (text.isEmpty())
        return QStringLiteral("PAN required");
    // Upper-cased but not trimmed: a blank around the PAN fails.
    if (!directMatches("^[A-Z]{5}[0-9]{4}[A-Z]{1}$", text.toUpper()))
        return QStringLiteral("Invalid PAN");
    return {};
}

QString aadhaar(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && !directMatches("^[0-9]{12}$", t) ? QStringLiteral("Must be 12 digits")
                                                            : QString();
}

QString email(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && !directMatches("^[\\w\\.-]+@[\\w\\.-]+\\.\\w+$", t)
               ? QStringLiteral("Invalid email")
               : QString();
}

QString customerName(const QString &text, bool create)
{
    return create && text.trimmed().isEmpty() ? QStringLiteral("Name is required") : QString();
}

QString introducerName(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("Name required") : QString();
}

QString phone(const QString &text, const QString &label, bool required)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return required ? label + QStringLiteral(" is required") : QString();
    return directMatches("^[0-9]{10}$", t) ? QString()
                                           : QStringLiteral("Enter valid 10 digit number");
}

QString ifsc(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return !t.isEmpty() && !directMatches("^[A-Z]{4}0[A-Z0-9]{6}$", t)
               ? QStringLiteral("Invalid IFSC")
               : QString();
}

} // namespace direct_checks

// ---- Helpers

namespace direct_fields {

QStringList pickChoices(const QStringList &choices, const QString &current)
{
    QStringList out;
    for (const QString &c : choices) {
        if (!c.trimmed().isEmpty() && !out.contains(c))
            out.append(c);
    }
    if (!current.isEmpty() && !out.contains(current))
        out.prepend(current);
    return out;
}

int rowColumns(int width, int count)
{
    const int wanted = width >= 860 ? 3 : width >= 520 ? 2 : 1;
    return std::max(1, std::min(wanted, count));
}

QString selectedUserLabel(const QList<QVariantMap> &choices, std::optional<qint64> id)
{
    if (!id)
        return {};
    for (const QVariantMap &c : choices) {
        bool ok = false;
        const qint64 n = c.value(QStringLiteral("id")).toString().toLongLong(&ok);
        if (ok && n == *id)
            return c.value(QStringLiteral("label")).toString();
    }
    return {};
}

master_fields::MasterTextField *textField(const QString &label, QWidget *parent,
                                          std::function<QString(const QString &)> check,
                                          int maxLength, bool upper)
{
    master_fields::TextOptions o;
    o.label = label;
    o.maxLength = maxLength;
    o.validator = std::move(check);
    auto *field = new master_fields::MasterTextField(o, parent);
    if (upper) {
        QLineEdit *edit = field->edit();
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
            const QString up = t.toUpper();
            if (up != t) {
                const int at = edit->cursorPosition();
                edit->setText(up);
                edit->setCursorPosition(at);
                emit edit->textEdited(up);
            }
        });
    }
    return field;
}

master_fields::MasterTextField *mobileField(const QString &label, bool required, QWidget *parent)
{
    master_fields::TextOptions o;
    o.label = label;
    o.maxLength = 10;
    o.digitsOnly = true;
    o.validator = [label, required](const QString &t) {
        return direct_checks::phone(t, label, required);
    };
    return new master_fields::MasterTextField(o, parent);
}

} // namespace direct_fields

// ---- Search pick

DirectSearchPick::DirectSearchPick(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    m_dropdown = new SearchableDropdown(this);
    m_dropdown->setObjectName(QStringLiteral("searchPickDropdown"));
    m_dropdown->setCaption(m_options.label);
    m_dropdown->setLabel(m_options.label);
    m_dropdown->setSearchHint(QStringLiteral("Search or type a ") + m_options.label);
    m_dropdown->setCustomAllowed(true);
    row->addWidget(m_dropdown, 1);
    m_spinner = new AppLoader(16, {}, this);
    m_spinner->hide();
    row->addWidget(m_spinner);
    connect(m_dropdown, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        if (m_filling)
            return;
        if (!value.isValid()) {
            emit cleared();
            return;
        }
        choose(value.toString());
    });
    connect(m_dropdown, &SearchableDropdown::customChosen, this, &DirectSearchPick::useTyped);
    setState({}, {});
}

void DirectSearchPick::setState(const QString &value, const QStringList &choices, bool busy,
                                bool locked)
{
    m_filling = true;
    m_value = value;
    m_choices = direct_fields::pickChoices(choices, value);
    QList<DropdownItem> items;
    for (const QString &c : std::as_const(m_choices))
        items.append(DropdownItem{c, c, {}, {}});
    m_dropdown->setItems(items);
    m_dropdown->setValue(value.isEmpty() ? QVariant() : QVariant(value));
    const bool enabled = !busy && !locked;
    if (busy)
        m_hint = QStringLiteral("Loading…");
    else if (locked && !m_options.waitingFor.isEmpty())
        m_hint = QStringLiteral("Select ") + m_options.waitingFor + QStringLiteral(" first");
    else
        m_hint = (m_choices.isEmpty() ? QStringLiteral("Type ") : QStringLiteral("Select ")) +
                 m_options.label;
    m_dropdown->setHint(m_hint);
    DropdownSuffix suffix;
    suffix.clearable = m_options.clearable && enabled;
    m_dropdown->setSuffix(suffix);
    m_dropdown->setEnabled(enabled);
    m_spinner->setVisible(busy);
    m_filling = false;
}

void DirectSearchPick::setFailure(const QString &message)
{
    // Made on the first failure: a form whose lists loaded holds no hidden Retry.
    if (message.isEmpty()) {
        if (m_failure)
            m_failure->hide();
        return;
    }
    if (!m_failure) {
        m_failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, message, this);
        m_failure->setObjectName(QStringLiteral("searchPickFailure"));
        connect(m_failure, &ErrorRetryBlock::retryRequested, this, [this] {
            m_failure->setRetryEnabled(false);
            emit retryRequested();
        });
        layout()->addWidget(m_failure);
    }
    m_failure->setMessage(message);
    m_failure->setRetryEnabled(true);
    m_failure->show();
}

void DirectSearchPick::choose(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty() && t != m_value)
        emit picked(t);
}

void DirectSearchPick::useTyped(const QString &text)
{
    const QString t = text.trimmed();
    if (m_options.acceptCustom && !m_options.acceptCustom(t)) {
        SnackBar::show(this,
                       m_options.customError.isEmpty()
                           ? QStringLiteral("Invalid ") + m_options.label
                           : m_options.customError,
                       SnackBar::Kind::Error);
        return;
    }
    choose(t);
}

// ---- Value drop-down

DirectValueDropdown::DirectValueDropdown(const QString &label, bool clearable, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_dropdown = new SearchableDropdown(this);
    m_dropdown->setObjectName(QStringLiteral("valueDropdown"));
    m_dropdown->setCaption(label);
    m_dropdown->setLabel(label);
    DropdownSuffix suffix;
    suffix.clearable = clearable;
    m_dropdown->setSuffix(suffix);
    column->addWidget(m_dropdown);
    connect(m_dropdown, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        if (!m_filling)
            emit chosen(value);
    });
}

void DirectValueDropdown::setItems(const QList<QPair<QVariant, QString>> &items,
                                   const QVariant &current)
{
    m_filling = true;
    QList<DropdownItem> entries;
    bool known = false;
    for (const auto &[value, text] : items) {
        entries.append(DropdownItem{value, text, {}, {}});
        known = known || (current.isValid() && value == current);
    }
    m_dropdown->setItems(entries);
    m_dropdown->setValue(known ? current : QVariant());
    m_filling = false;
}

void DirectValueDropdown::setOptions(const QVariantList &options, std::optional<qint64> current)
{
    QList<QPair<QVariant, QString>> items;
    for (const QVariant &o : options) {
        const QVariantMap m = o.toMap();
        bool ok = false;
        const qint64 id = m.value(QStringLiteral("id")).toString().toLongLong(&ok);
        if (ok)
            items.append({QVariant(id), m.value(QStringLiteral("value")).toString()});
    }
    setItems(items, current ? QVariant(*current) : QVariant());
}

QString DirectValueDropdown::shownText() const
{
    const int at = m_dropdown->selectedIndex();
    return at < 0 ? QString() : m_dropdown->items().at(at).text;
}

void DirectValueDropdown::chooseText(const QString &text)
{
    for (const DropdownItem &item : m_dropdown->items()) {
        if (item.text == text) {
            emit chosen(item.value);
            return;
        }
    }
    emit chosen(QVariant());
}

// ---- Row

DirectRow::DirectRow(const QList<QWidget *> &controls, QWidget *parent)
    : QWidget(parent), m_controls(controls)
{
    auto *flow = new FlowLayout(this, 14, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setLineAlignment(Qt::AlignLeft | Qt::AlignTop);
    flow->setWidthRule([this](int available, QWidget *) {
        const int cols = direct_fields::rowColumns(available, int(m_controls.size()));
        return (available - 14 * (cols - 1)) / cols;
    });
    for (QWidget *c : controls)
        flow->addWidget(c);
}

QWidget *DirectRow::spacer()
{
    auto *w = new QWidget;
    w->setProperty("directSpacer", true);
    return w;
}

int DirectRow::columns() const
{
    return direct_fields::rowColumns(width(), int(m_controls.size()));
}

void DirectRow::resizeEvent(QResizeEvent *event)
{
    const bool one = direct_fields::rowColumns(event->size().width(), int(m_controls.size())) == 1;
    for (QWidget *c : std::as_const(m_controls)) {
        if (c->property("directSpacer").toBool() && c->isHidden() != one)
            c->setVisible(!one);
    }
    QWidget::resizeEvent(event);
}

// ---- Address block

DirectGeoFields::DirectGeoFields(DirectOnboardingController *controller, bool communication,
                                 QWidget *parent)
    : QWidget(parent), m_ctl(controller), m_comm(communication)
{
    setObjectName(communication ? QStringLiteral("commGeo") : QStringLiteral("permGeo"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_state = new DirectSearchPick({QStringLiteral("State"), {}, {}, false, {}}, this);
    m_state->setObjectName(QStringLiteral("geoState"));
    m_stateCode = direct_fields::textField(QStringLiteral("State Code (auto)"), this);
    m_stateCode->setObjectName(QStringLiteral("geoStateCode"));
    m_district = new DirectSearchPick(
        {QStringLiteral("District"), {}, {}, false, QStringLiteral("a state")}, this);
    m_district->setObjectName(QStringLiteral("geoDistrict"));
    m_city = direct_fields::textField(QStringLiteral("City (auto)"), this);
    m_city->setObjectName(QStringLiteral("geoCity"));
    DirectSearchPick::Options pin;
    pin.label = QStringLiteral("Pincode");
    pin.acceptCustom = [](const QString &t) { return directMatches("^[1-9][0-9]{5}$", t); };
    pin.customError = QStringLiteral("Enter a valid 6-digit pincode");
    pin.waitingFor = QStringLiteral("a district");
    m_pincode = new DirectSearchPick(pin, this);
    m_pincode->setObjectName(QStringLiteral("geoPincode"));
    column->addWidget(new DirectRow({m_state, m_stateCode}, this));
    column->addWidget(new DirectRow({m_district, m_city}, this));
    column->addWidget(new DirectRow({m_pincode, DirectRow::spacer()}, this));

    const DFText codeField = m_comm ? DFText::CommStateCode : DFText::PermStateCode;
    const DFText cityField = m_comm ? DFText::CommCity : DFText::PermCity;
    connect(m_stateCode, &master_fields::MasterTextField::edited, this,
            [this, codeField](const QString &t) { m_ctl->setText(codeField, t); });
    connect(m_city, &master_fields::MasterTextField::edited, this,
            [this, cityField](const QString &t) { m_ctl->setText(cityField, t); });
    connect(m_state, &DirectSearchPick::picked, this, [this](const QString &t) {
        detach(m_comm ? m_ctl->onCommStateChanged(t) : m_ctl->onStateChanged(t));
    });
    connect(m_district, &DirectSearchPick::picked, this, [this](const QString &t) {
        detach(m_comm ? m_ctl->onCommDistrictChanged(t) : m_ctl->onDistrictChanged(t));
    });
    using G = DirectOnboardingController::Geo;
    connect(m_state, &DirectSearchPick::retryRequested, this,
            [this] { detach(m_ctl->loadStates()); });
    connect(m_district, &DirectSearchPick::retryRequested, this,
            [this] { detach(m_ctl->retryGeo(m_comm ? G::CommDistricts : G::PermDistricts)); });
    connect(m_pincode, &DirectSearchPick::retryRequested, this,
            [this] { detach(m_ctl->retryGeo(m_comm ? G::CommPincodes : G::PermPincodes)); });
    connect(m_pincode, &DirectSearchPick::picked, this, [this](const QString &t) {
        if (m_comm)
            m_ctl->onCommPincodeChanged(t);
        else
            m_ctl->onPincodeChanged(t);
    });
    refresh();
}

void DirectGeoFields::refresh()
{
    using G = DirectOnboardingController::Geo;
    const G districts = m_comm ? G::CommDistricts : G::PermDistricts;
    const G pincodes = m_comm ? G::CommPincodes : G::PermPincodes;
    const QString state = m_ctl->text(m_comm ? DFText::CommState : DFText::PermState);
    const QString district = m_ctl->text(m_comm ? DFText::CommDistrict : DFText::PermDistrict);
    m_state->setState(state, m_ctl->states());
    m_district->setState(district, m_ctl->geo(districts), m_ctl->geoLoading(districts),
                         state.trimmed().isEmpty());
    m_pincode->setState(m_ctl->text(m_comm ? DFText::CommPincode : DFText::PermPincode),
                        m_ctl->geo(pincodes), m_ctl->geoLoading(pincodes),
                        district.trimmed().isEmpty());
    const auto failure = [](const QString &name, const QString &why) {
        return why.isEmpty() ? QString() : onboarding_geo::failureText(name, why);
    };
    m_state->setFailure(failure(QStringLiteral("States"), m_ctl->statesFailure()));
    m_district->setFailure(failure(QStringLiteral("Districts"), m_ctl->geoFailure(districts)));
    m_pincode->setFailure(failure(QStringLiteral("Pincodes"), m_ctl->geoFailure(pincodes)));
    m_stateCode->setText(m_ctl->text(m_comm ? DFText::CommStateCode : DFText::PermStateCode));
    m_city->setText(m_ctl->text(m_comm ? DFText::CommCity : DFText::PermCity));
}

// ---- Document tile

DirectFileTile::DirectFileTile(DirectOnboardingController *controller, const QString &key,
                               const QString &label, QWidget *parent)
    : QFrame(parent), m_ctl(controller), m_key(key), m_label(label)
{
    setObjectName(QStringLiteral("fileTile_") + key);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    auto *texts = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    const QString suffix = QStringLiteral(" (Optional)");
    const bool optional = label.endsWith(suffix);
    auto *title = new QLabel(optional ? label.left(label.size() - suffix.size()) : label, this);
    title->setObjectName(QStringLiteral("fileTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:600;"));
    titleRow->addWidget(title);
    if (optional) {
        pill::Style style;
        style.background = QColor(0xF1, 0xF5, 0xF9);
        style.foreground = QColor(0x64, 0x74, 0x8B);
        style.height = 16;
        style.padding = 4;
        style.radius = 4;
        auto *tag = new PillLabel(QStringLiteral("Optional"), style, this);
        tag->setObjectName(QStringLiteral("fileOptional"));
        QFont small = tag->font();
        small.setPixelSize(10);
        tag->setFont(small);
        titleRow->addWidget(tag);
    }
    titleRow->addStretch();
    texts->addLayout(titleRow);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("fileName"));
    m_file->setTextFormat(Qt::PlainText);
    texts->addWidget(m_file);
    m_layout->addLayout(texts, 1);
    m_view =
        new QPushButton(icons::icon(QStringLiteral("visibility")), QStringLiteral("View"), this);
    m_view->setObjectName(QStringLiteral("fileView"));
    m_remove = new QPushButton(icons::icon(QStringLiteral("delete"), QColor(0xD32F2F)),
                               QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("fileRemove"));
    m_upload = new QPushButton(this);
    m_upload->setObjectName(QStringLiteral("fileUpload"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_view);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_upload);
    m_layout->addLayout(buttons);

    connect(m_view, &QPushButton::clicked, this,
            [this] { detach(m_ctl->previewFile(this, m_key)); });
    connect(m_upload, &QPushButton::clicked, this, [this] { detach(m_ctl->pickFile(m_key)); });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        auto *dialog = new QDialog(window());
        dialog->setObjectName(QStringLiteral("directDeleteFile"));
        const recovery_dialogs::Frame frame =
            recovery_dialogs::buildFrame(dialog, QStringLiteral("Delete File"));
        frame.content->addWidget(
            new QLabel(QStringLiteral("Are you sure you want to remove this file?"), dialog));
        auto *no = new QPushButton(QStringLiteral("No"), dialog);
        no->setObjectName(QStringLiteral("deleteNo"));
        auto *yes = new QPushButton(QStringLiteral("Yes"), dialog);
        yes->setObjectName(QStringLiteral("deleteYes"));
        frame.actions->addWidget(no);
        frame.actions->addWidget(yes);
        connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
        connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
        const QPointer<DirectFileTile> self(this);
        QCoro::connect(recovery_dialogs::run(dialog), this, [self, dialog](int code) {
            dialog->deleteLater();
            if (self && code == QDialog::Accepted)
                self->m_ctl->removeFile(self->m_key);
        });
    });
    refresh();
}

// Title and buttons share a line from 380 wide with a file, 260 without; else the buttons go
// under the title, to the right.
void DirectFileTile::resizeEvent(QResizeEvent *event)
{
    placeButtons(event->size().width());
    QFrame::resizeEvent(event);
}

void DirectFileTile::placeButtons(int width)
{
    const bool has = !m_ctl->files().value(m_key).trimmed().isEmpty();
    const bool oneLine = width >= (has ? 380 : 260);
    m_layout->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QString DirectFileTile::fileText() const
{
    return m_file->text();
}

void DirectFileTile::refresh()
{
    const QString value = m_ctl->files().value(m_key);
    const bool has = !value.trimmed().isEmpty();
    QString name = value.mid(value.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        name = m_label;
    m_file->setText(has ? name : QStringLiteral("No file selected"));
    m_view->setVisible(has);
    m_remove->setVisible(has);
    m_upload->setText(has ? QStringLiteral("Replace") : QStringLiteral("Upload"));
    m_upload->setIcon(icons::icon(has ? QStringLiteral("swap_horiz") : QStringLiteral("upload")));
    placeButtons(width());
    setStyleSheet(has ? QStringLiteral("DirectFileTile{background:#F0FDF4;border:1px solid #22C55E;"
                                       "border-radius:8px;}")
                      : QStringLiteral("DirectFileTile{background:#F8FAFC;border:1px solid #CBD5E1;"
                                       "border-radius:8px;}"));
}

// ---- PAN banner

DirectPanBanner::DirectPanBanner(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("panBanner"));
    auto *row = new QHBoxLayout(this);
    m_icon = new QLabel(this);
    m_text = wrappedLabel({}, {}, QStringLiteral("panBannerText"), this);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
}

void DirectPanBanner::setBanner(Tone tone, const QString &text)
{
    m_tone = tone;
    const QString tick = QStringLiteral("✓ ");
    m_text->setText(text.startsWith(tick) ? text.mid(tick.size()) : text);
    struct Look
    {
        const char *bg, *border, *fg, *icon;
    };
    const Look look = tone == Tone::Green ? Look{"#E8F5E9", "#A5D6A7", "#2E7D32", "check_circle"}
                      : tone == Tone::Red ? Look{"#FFEBEE", "#EF9A9A", "#C62828", "block"}
                                          : Look{"#FFF3E0", "#FFCC80", "#EF6C00", "info"};
    setStyleSheet(
        QStringLiteral("DirectPanBanner{background:%1;border:1px solid %2;"
                       "border-radius:8px;} QLabel{color:%3;font-size:13px;}")
            .arg(QLatin1String(look.bg), QLatin1String(look.border), QLatin1String(look.fg)));
    m_icon->setPixmap(
        icons::icon(QString::fromLatin1(look.icon), QColor(QLatin1String(look.fg)), 18)
            .pixmap(18, 18));
}

QString DirectPanBanner::text() const
{
    return m_text->text();
}
