#include "core/widgets/app_intl_phone_field.h"

#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/country_list_model.h"
#include "core/widgets/dialog_backdrop.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QToolButton>

#include <phonenumbers/phonenumberutil.h>

#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const QString AppIntlPhoneField::kInvalidNumberText = QStringLiteral("Enter a valid mobile number");

namespace {

constexpr int kLabelInset = 4;
constexpr int kMaxDigits = 17; // longer than any national number
constexpr int kPickerWidth = 360;
constexpr int kPickerHeight = 480;

QString digitsOf(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

} // namespace

AppIntlPhoneField::AppIntlPhoneField(const QString &label, const QString &initialCountryCode,
                                     const QString &initialValue, QWidget *parent)
    : QWidget(parent), m_label(label)
{
    using namespace controls;
    setObjectName(QStringLiteral("appIntlPhoneField"));

    const QFont labelFont = controls::textFont(inputLabelSize, theme::weightSemiBold);
    const int top = QFontMetrics(labelFont).height() / 2;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, top, 0, 0);
    column->setSpacing(4);

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("phoneFieldBox"));
    m_box->setStyleSheet(phoneBoxSheet());
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(0, 0, phonePaddingH, 0);
    row->setSpacing(0);

    const QFont valueFont = controls::textFont(theme::bodyLargeSize, theme::weightMedium);
    m_country = new QToolButton(m_box);
    m_country->setObjectName(QStringLiteral("phoneCountryButton"));
    m_country->setCursor(Qt::PointingHandCursor);
    m_country->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_country->setLayoutDirection(Qt::RightToLeft); // the arrow after the flag and dial code
    m_country->setIcon(icons::icon(QStringLiteral("arrow_drop_down"), color(phoneText)));
    m_country->setFont(valueFont);
    m_country->setStyleSheet(phoneCountrySheet());
    connect(m_country, &QToolButton::clicked, this, &AppIntlPhoneField::openCountryPicker);
    row->addWidget(m_country);

    m_number = new QLineEdit(m_box);
    m_number->setObjectName(QStringLiteral("phoneNumberEdit"));
    m_number->setFont(valueFont);
    m_number->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_number->setAccessibleName(label);
    m_number->setStyleSheet(phoneNumberSheet());
    m_number->installEventFilter(this);
    connect(m_number, &QLineEdit::textEdited, this, &AppIntlPhoneField::numberEdited);
    connect(m_number, &QLineEdit::textChanged, this, &AppIntlPhoneField::updateLook);
    row->addWidget(m_number, 1);
    column->addWidget(m_box);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("phoneFieldError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setFont(controls::textFont(inputErrorSize));
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, color(theme::danger));
    m_error->setPalette(errorPalette);
    m_error->setContentsMargins(phonePaddingH, 0, 0, 0);
    m_error->hide();
    column->addWidget(m_error);

    m_floatingLabel = new QLabel(label, this);
    m_floatingLabel->setObjectName(QStringLiteral("fieldLabel"));
    m_floatingLabel->setTextFormat(Qt::PlainText);
    m_floatingLabel->setFont(labelFont);
    m_floatingLabel->setContentsMargins(kLabelInset, 0, kLabelInset, 0);
    m_floatingLabel->setAutoFillBackground(true);
    QPalette labelPalette = m_floatingLabel->palette();
    labelPalette.setColor(QPalette::Window, color(phoneFill));
    labelPalette.setColor(QPalette::WindowText, color(inputFloatingLabel));
    m_floatingLabel->setPalette(labelPalette);
    m_floatingLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The country: a full initial number names its own, else the initial country, else India.
    QString number = initialValue.trimmed();
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    if (number.startsWith(QLatin1Char('+'))) {
        PhoneNumber parsed;
        std::string region;
        if (util->Parse(number.toStdString(), "ZZ", &parsed) == PhoneNumberUtil::NO_PARSING_ERROR) {
            util->GetRegionCodeForNumber(parsed, &region);
            if (region.empty() || region == "ZZ") // not a valid number: the code's main country
                util->GetRegionCodeForCountryCode(parsed.country_code(), &region);
        }
        const CountryListModel::Country c =
            CountryListModel::country(QString::fromStdString(region));
        if (!c.isoCode.isEmpty()) {
            m_iso = c.isoCode;
            m_dialCode = c.dialCode;
            number = digitsOf(number).mid(c.dialCode.size() - 1); // after the dial code
        }
    }
    if (m_iso.isEmpty()) {
        CountryListModel::Country c = CountryListModel::country(initialCountryCode);
        if (c.isoCode.isEmpty())
            c = CountryListModel::country(QStringLiteral("IN"));
        m_iso = c.isoCode;
        m_dialCode = c.dialCode;
    }
    m_number->setText(digitsOf(number));
    updateCountryButton();
    updateLook();
}

PhoneNumberValue AppIntlPhoneField::value() const
{
    return {m_iso, m_dialCode, m_number->text()};
}

void AppIntlPhoneField::setCountry(const QString &isoCode)
{
    const CountryListModel::Country c = CountryListModel::country(isoCode);
    if (c.isoCode.isEmpty() || c.isoCode == m_iso)
        return;
    m_iso = c.isoCode;
    m_dialCode = c.dialCode;
    updateCountryButton();
    if (m_interacted)
        validate();
    emit changed(completeNumber());
}

void AppIntlPhoneField::setNumber(const QString &number)
{
    m_number->setText(digitsOf(number));
}

bool AppIntlPhoneField::isValidLength(const QString &isoCode, const QString &digits)
{
    if (digits.isEmpty() || digits.size() > kMaxDigits || digitsOf(digits) != digits)
        return false;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    const int dial = util->GetCountryCodeForRegion(isoCode.toUpper().toStdString());
    if (dial <= 0)
        return false;
    PhoneNumber n;
    n.set_country_code(dial);
    n.set_national_number(digits.toULongLong());
    int zeros = 0;
    while (zeros < digits.size() - 1 && digits.at(zeros) == u'0')
        ++zeros;
    if (zeros > 0) {
        n.set_italian_leading_zero(true);
        n.set_number_of_leading_zeros(zeros);
    }
    return util->IsPossibleNumberForTypeWithReason(n, PhoneNumberUtil::MOBILE) ==
           PhoneNumberUtil::IS_POSSIBLE;
}

bool AppIntlPhoneField::isValid() const
{
    return isValidLength(m_iso, m_number->text());
}

bool AppIntlPhoneField::validate()
{
    const bool ok = isValid();
    showError(!ok);
    return ok;
}

QString AppIntlPhoneField::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void AppIntlPhoneField::save()
{
    emit saved(value());
}

void AppIntlPhoneField::numberEdited(const QString &text)
{
    const QString digits = digitsOf(text);
    if (digits != text) {
        const int cursor = int(digitsOf(text.left(m_number->cursorPosition())).size());
        m_number->setText(digits);
        m_number->setCursorPosition(cursor);
    }
    m_interacted = true;
    validate();
    emit changed(completeNumber());
}

void AppIntlPhoneField::showError(bool show)
{
    m_error->setText(show ? kInvalidNumberText : QString());
    m_error->setVisible(show);
    if (m_box->property(theme::errorProperty).toBool() != show) {
        m_box->setProperty(theme::errorProperty, show);
        m_box->style()->unpolish(m_box);
        m_box->style()->polish(m_box);
    }
}

void AppIntlPhoneField::updateCountryButton()
{
    m_country->setText(CountryListModel::flagOf(m_iso) + QLatin1Char(' ') + m_dialCode);
    m_country->setToolTip(CountryListModel::country(m_iso).name);
}

void AppIntlPhoneField::updateLook()
{
    const bool focused = m_number->hasFocus();
    if (m_box->property("focused").toBool() != focused) {
        m_box->setProperty("focused", focused);
        m_box->style()->unpolish(m_box);
        m_box->style()->polish(m_box);
    }
    const bool floating = focused || !m_number->text().isEmpty();
    m_number->setPlaceholderText(floating ? QString() : m_label);
    m_floatingLabel->setVisible(floating && !m_label.isEmpty());
    m_floatingLabel->adjustSize();
    m_floatingLabel->move(controls::phonePaddingH - kLabelInset, 0);
    m_floatingLabel->raise();
}

bool AppIntlPhoneField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_number &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateLook();
    return QWidget::eventFilter(watched, event);
}

void AppIntlPhoneField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLook();
}

void AppIntlPhoneField::openCountryPicker()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("countryPickerDialog"));
    dialog->setWindowTitle(QStringLiteral("Select country"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(kPickerWidth, kPickerHeight);
    auto *layout = new QVBoxLayout(dialog);

    auto *search = new QLineEdit(dialog);
    search->setObjectName(QStringLiteral("countrySearch"));
    search->setPlaceholderText(QStringLiteral("Search country"));
    search->setClearButtonEnabled(true);
    layout->addWidget(search);

    auto *model = new CountryListModel(dialog);
    auto *proxy = new QSortFilterProxyModel(dialog);
    proxy->setSourceModel(model);
    proxy->setFilterRole(CountryListModel::SearchTextRole);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(search, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);

    auto *list = new QListView(dialog);
    list->setObjectName(QStringLiteral("countryList"));
    list->setModel(proxy);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int current = model->rowOf(m_iso);
    if (current >= 0)
        list->setCurrentIndex(proxy->mapFromSource(model->index(current)));
    layout->addWidget(list);

    QPointer<AppIntlPhoneField> self(this);
    auto choose = [self, dialog](const QModelIndex &index) {
        if (!index.isValid())
            return;
        const QString iso = index.data(CountryListModel::IsoCodeRole).toString();
        dialog->accept();
        if (self)
            self->setCountry(iso);
    };
    connect(list, &QListView::activated, dialog, choose);
    connect(list, &QListView::clicked, dialog, choose);
    DialogBackdrop::present(dialog);
    search->setFocus();
}
