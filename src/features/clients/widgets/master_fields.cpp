/*
 * Builds the input controls of a form and the layout rows that hold them. Values go in through
 * setters and the user's actions come out as signals, so the owner keeps the data and hands the
 * new value back for display. The drop-downs raise m_filling while they refill, which keeps a
 * refill from being reported as a choice. Controls derived from ValidatedField put their own
 * message under the input, and validateForm runs them together. The date and file controls only
 * ask for a pick; the file box opens documents itself, from disk or through the server.
 */
#include "features/clients/widgets/master_fields.h"

#include "core/theme/app_theme.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/form_validation_utils.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace master_fields {

namespace {

// Plain text, so a message holding markup characters is shown literally. It starts hidden, and
// errorText of the text field relies on that to report no error before the first check.
QLabel *errorLabel(QWidget *parent)
{
    auto *error = new QLabel(parent);
    error->setObjectName(QStringLiteral("fieldError"));
    error->setTextFormat(Qt::PlainText);
    error->setStyleSheet(QStringLiteral("color:#D32F2F;font-size:11px;"));
    error->hide();
    return error;
}

// For display only: "home_loan" is shown as "HOME LOAN", while the combo item keeps the raw code
// as its data.
QString codeWords(const QString &code)
{
    return QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

// Reads an id that may arrive as text or as a number: " 12 " and 12 both give 12, while "abc", an
// empty text or a missing value gives nothing.
std::optional<qint64> optionId(const QVariant &id)
{
    bool ok = false;
    const qint64 n = id.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    // A double can turn into exponent text, such as 1000000 into "1e+06", which the integer parse
    // above refuses. Number types therefore get this direct conversion.
    if (id.typeId() == QMetaType::Double || id.typeId() == QMetaType::Int ||
        id.typeId() == QMetaType::LongLong)
        return id.toLongLong();
    return std::nullopt;
}

void showSnack(QWidget *anchor, const QString &title, const QString &text)
{
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Error;
    options.title = title;
    SnackBar::show(anchor, text, options);
}

} // namespace

// Sets the field's error look and the message line together, so an empty message clears both.
void ValidatedField::showError(QWidget *field, QLabel *error, const QString &message)
{
    AppTheme::setFieldError(field, !message.isEmpty());
    error->setText(message);
    error->setVisible(!message.isEmpty());
}

// Checks the ValidatedField descendants at any depth, and passes a null form.
bool validateForm(QWidget *form)
{
    if (!form)
        return true;
    bool ok = true;
    for (ValidatedField *field : form->findChildren<ValidatedField *>()) {
        // isVisibleTo skips fields in a hidden part of the form, yet still counts them when the
        // form itself is not on screen. There is no early exit, so one press shows the errors of
        // all the failing fields, not just the first.
        if (field->isVisibleTo(form) && !field->validate())
            ok = false;
    }
    if (!ok)
        form_validation_utils::scrollToFirstInvalidField(form);
    return ok;
}

// ---- Text field

MasterTextField::MasterTextField(const TextOptions &options, QWidget *parent)
    : ValidatedField(parent), m_options(options)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("fieldEdit"));
    app_input_decoration::appInputDecoration(options.label, options.hint, options.icon).apply(m_edit);
    if (options.maxLength > 0)
        m_edit->setMaxLength(options.maxLength);
    // The pattern also accepts an empty text, so the field can be cleared; whether it may stay
    // empty is left to validate.
    if (options.digitsOnly)
        m_edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    m_error = errorLabel(this);
    column->addWidget(m_edit);
    column->addWidget(m_error);
    // textEdited fires for the user's typing but not for setText, so a value written by the owner
    // does not come back as an edit.
    connect(m_edit, &QLineEdit::textEdited, this, &MasterTextField::edited);
}

QString MasterTextField::text() const
{
    return m_edit->text();
}

void MasterTextField::setText(const QString &text)
{
    // Writing the same text again would move the cursor to the end, which would disturb typing
    // when the owner echoes each edit back.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

bool MasterTextField::validate()
{
    // A validator replaces the required check instead of adding to it, so with a validator set,
    // blank text fails only if that validator says so.
    QString message;
    if (m_options.validator)
        message = m_options.validator(m_edit->text());
    else if (m_options.required && m_edit->text().trimmed().isEmpty())
        message = QStringLiteral("Required");
    showError(m_edit, m_error, message);
    return message.isEmpty();
}

QString MasterTextField::errorText() const
{
    // isHidden looks at the label's own flag, so the error is still reported while the whole form
    // is off screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

// ---- Drop-down

MasterDropdown::MasterDropdown(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("fieldCombo"));
    app_input_decoration::appInputDecoration(label, QStringLiteral("Select ") + label).apply(m_combo);
    column->addWidget(m_combo);
    // activated comes from the user's choice and not from setCurrentIndex, so selecting an item in
    // the setters below emits nothing.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        const QVariant data = m_combo->itemData(index);
        // The last setter called decides the signal: setOptions leads to idChosen, setCodes to
        // codeChosen.
        if (m_byId)
            emit idChosen(data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt);
        else
            emit codeChosen(data.toString());
    });
}

// Fills the list with codes and selects current. With codes {"A_B", "C"} and current "X",
// FirstCode shows the first item; otherwise the index is -1 and nothing is selected. The
// first-code fallback is display only: no codeChosen is emitted for it.
void MasterDropdown::setCodes(const QStringList &codes, const QString &current, Unknown unknown,
                              Labels labels)
{
    m_filling = true;
    m_byId = false;
    QStringList shown;
    for (const QString &code : codes)
        shown.append(labels == Labels::CodesAsWords ? codeWords(code) : code);
    refill(shown, QVariantList(codes.cbegin(), codes.cend()));
    int index = codes.indexOf(current);
    if (index < 0 && unknown == Unknown::FirstCode && !codes.isEmpty())
        index = 0;
    m_combo->setCurrentIndex(index);
    m_filling = false;
}

// Fills the list from maps with "id" and "value"; entries whose id can't be read are dropped.
// Options 3 "A", 5 "B", 3 "C" give two items: "C" for 3, then "B" for 5.
void MasterDropdown::setOptions(const QVariantList &options, std::optional<qint64> current)
{
    m_filling = true;
    m_byId = true;
    // One item per id: the later option's text in the earlier option's place.
    QList<qint64> ids;
    QHash<qint64, QString> texts;
    for (const QVariant &o : options) {
        const QVariantMap m = o.toMap();
        const std::optional<qint64> id = optionId(m.value(QStringLiteral("id")));
        if (!id)
            continue;
        // ids keeps the order of first appearance, while the insert below overwrites the text of
        // an id met before.
        if (!texts.contains(*id))
            ids.append(*id);
        const QVariant value = m.value(QStringLiteral("value"));
        texts.insert(*id, value.isNull() ? QString() : value.toString());
    }
    QStringList shown;
    QVariantList data;
    for (qint64 id : ids) {
        shown.append(texts.value(id));
        data.append(id);
    }
    refill(shown, data);
    // findData gives -1 for an id that isn't listed, which leaves the combo without a selection,
    // as does having no current id.
    m_combo->setCurrentIndex(current ? m_combo->findData(*current) : -1);
    m_filling = false;
}

// Replaces the items only when they changed, so that a choice never clears its own list.
void MasterDropdown::refill(const QStringList &texts, const QVariantList &data)
{
    // Both text and data must match, in order: an item whose label stays the same but whose id
    // changed still forces a rebuild.
    bool same = m_combo->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i)
        same = m_combo->itemText(i) == texts.at(i) && m_combo->itemData(i) == data.at(i);
    if (same)
        return;
    // A rebuild loses the selection, so both callers set the index after refill and not before.
    m_combo->clear();
    for (int i = 0; i < texts.size(); ++i)
        m_combo->addItem(texts.at(i), data.at(i));
}

QString MasterDropdown::currentText() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentText();
}

// ---- Date

MasterDateField::MasterDateField(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = new QLabel(label, this);
    caption->setStyleSheet(QStringLiteral("color:#616161;font-size:11px;"));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("dateButton"));
    m_button->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:10px;border:1px "
                                           "solid #BDBDBD;border-radius:8px;background:white;"
                                           "color:#212121;}"));
    column->addWidget(caption);
    column->addWidget(m_button);
    // The button only reports the tap; its text changes when the owner calls setDate.
    connect(m_button, &QPushButton::clicked, this, &MasterDateField::tapped);
    setDate(std::nullopt);
}

void MasterDateField::setDate(std::optional<QDate> date)
{
    m_button->setText(date ? date->toString(QStringLiteral("dd/MM/yyyy"))
                           : QStringLiteral("Select date"));
}

QString MasterDateField::shownText() const
{
    return m_button->text();
}

// ---- State, district and pincode

MasterGeoDropdown::MasterGeoDropdown(const QString &label, WhenEmpty whenEmpty,
                                     Validator validator, QWidget *parent)
    : ValidatedField(parent), m_label(label), m_whenEmpty(whenEmpty),
      m_validator(std::move(validator))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_dropdown = new SearchableDropdown(this);
    m_dropdown->setObjectName(QStringLiteral("geoDropdown"));
    m_dropdown->setCaption(label);
    m_dropdown->setLabel(label);
    m_dropdown->setSearchHint(QStringLiteral("Search ") + label + QStringLiteral("..."));
    m_greyBox = new QLabel(QStringLiteral("No ") + label + QStringLiteral(" data available"), this);
    m_greyBox->setObjectName(QStringLiteral("geoEmpty"));
    m_greyBox->setStyleSheet(QStringLiteral("background:#F5F5F5;border:1px solid #E0E0E0;"
                                            "border-radius:8px;padding:12px;color:#757575;"));
    m_error = errorLabel(this);
    column->addWidget(m_dropdown);
    column->addWidget(m_greyBox);
    column->addWidget(m_error);
    // An emptied selection is not passed on, so chosen always carries a non-empty text.
    connect(m_dropdown, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        if (m_filling)
            return;
        const QString text = value.toString();
        if (!text.isEmpty())
            emit chosen(text);
    });
    // Settles at once which of the drop-down and the grey box shows before any list has been set.
    setItems({}, {});
}

// Drops repeated names, keeping the first of each, and selects current when it is listed.
void MasterGeoDropdown::setItems(const QStringList &items, const QString &current)
{
    m_filling = true;
    m_items.clear();
    for (const QString &item : items) {
        if (!m_items.contains(item))
            m_items.append(item);
    }
    // Kept even when the list lacks it, so validate still judges the held value. The pick handler
    // above only emits chosen and leaves m_current alone; a pick counts for validation once the
    // owner hands it back through this call.
    m_current = current;
    QList<DropdownItem> entries;
    for (const QString &item : std::as_const(m_items))
        entries.append(DropdownItem{item, item, {}, {}});
    m_dropdown->setItems(entries);
    // A current value missing from the items leaves the drop-down without a selection.
    m_dropdown->setValue(!current.isEmpty() && m_items.contains(current) ? QVariant(current)
                                                                         : QVariant());
    showList();
    m_filling = false;
}

// A non-empty message shows the failure with its Retry; an empty one ends the failure state and
// hides the block if it was ever made.
void MasterGeoDropdown::setFailure(const QString &message)
{
    m_failed = !message.isEmpty();
    // Made on the first failure: a form whose lists loaded holds no hidden Retry.
    if (m_failed && !m_failure) {
        m_failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, message, this);
        m_failure->setObjectName(QStringLiteral("geoFailure"));
        connect(m_failure, &ErrorRetryBlock::retryRequested, this, [this] {
            // Stops repeated presses while a reload runs. The next non-empty setFailure enables
            // the button again.
            m_failure->setRetryEnabled(false);
            emit retryRequested();
        });
        // Position 2 is after the drop-down (0) and the grey box (1), which puts the failure above
        // the validation line.
        static_cast<QVBoxLayout *>(layout())->insertWidget(2, m_failure);
    }
    if (m_failed) {
        m_failure->setMessage(message);
        m_failure->setRetryEnabled(true);
    }
    showList();
}

void MasterGeoDropdown::showList()
{
    // A failed list keeps the drop-down (and the value it holds) over its failure.
    const bool failed = m_failed;
    // The grey box stands for a list that is empty without a failure, and only where the owner
    // asked for it; otherwise an empty drop-down stays.
    const bool grey = !failed && m_items.isEmpty() && m_whenEmpty == WhenEmpty::GreyBox;
    m_dropdown->setVisible(!grey);
    m_greyBox->setVisible(grey);
    if (m_failure)
        m_failure->setVisible(failed);
}

bool MasterGeoDropdown::validate()
{
    // Judges m_current, not what the drop-down displays; without a validator the field passes.
    const QString message = m_validator ? m_validator(m_current) : QString();
    // The error look goes to whichever of the two boxes stands in the field's place. isHidden
    // reads the box's own flag, so this also works while the form is off screen.
    showError(m_dropdown->isHidden() ? static_cast<QWidget *>(m_greyBox) : m_dropdown, m_error,
              message);
    return message.isEmpty();
}

// ---- Same address

MasterCommSameToggle::MasterCommSameToggle(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    auto *text = new QLabel(QStringLiteral("Communication address same as Permanent address"), this);
    m_switch = new QCheckBox(this);
    m_switch->setObjectName(QStringLiteral("commSameSwitch"));
    row->addWidget(text, 1);
    row->addWidget(m_switch);
    // clicked fires for the user's click and not for setChecked, so setting the state from outside
    // does not emit toggled.
    connect(m_switch, &QCheckBox::clicked, this, &MasterCommSameToggle::toggled);
    setChecked(false);
}

void MasterCommSameToggle::setChecked(bool same)
{
    m_switch->setChecked(same);
    // Set on the whole row, so the colour reaches the text label as well.
    setStyleSheet(same ? QStringLiteral("color:#2E7D32;") : QStringLiteral("color:#616161;"));
}

bool MasterCommSameToggle::isChecked() const
{
    return m_switch->isChecked();
}

// ---- File slot

MasterFileField::MasterFileField(const Options &options, QWidget *parent)
    : QWidget(parent), m_options(options)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_tile = new QPushButton(this);
    m_tile->setObjectName(QStringLiteral("fileTile"));
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setObjectName(QStringLiteral("fileRemove"));
    m_close->setFixedWidth(32);
    row->addWidget(m_tile, 1);
    row->addWidget(m_close);
    connect(m_tile, &QPushButton::clicked, this, &MasterFileField::tap);
    connect(m_close, &QPushButton::clicked, this, &MasterFileField::removeRequested);
    setFile({}, false);
}

// file is the slot's own document and lmsCopy a second one, used only while file is empty.
// pickedHere must be true only for a path on this device, because it decides whether view opens
// the disk or the server.
void MasterFileField::setFile(const QString &file, bool pickedHere, const QString &lmsCopy)
{
    m_file = file;
    m_pickedHere = pickedHere && !file.isEmpty();
    m_lms = lmsCopy;
    m_tile->setText(m_options.label + QLatin1Char('\n') + statusText());
    // The slot's own file wins over the LMS copy, and the neutral look is left for a slot with
    // neither.
    const QString tint = !m_file.isEmpty() ? QStringLiteral("#E8F5E9;border:1px solid #43A047")
                         : !m_lms.isEmpty() ? QStringLiteral("#E3F2FD;border:1px solid #1E88E5")
                                            : QStringLiteral("white;border:1px solid #E0E0E0");
    m_tile->setStyleSheet(
        QStringLiteral("QPushButton{text-align:left;padding:10px;border-radius:8px;color:#212121;"
                       "background:%1;}")
            .arg(tint));
    // An LMS copy alone gets no remove button, since there is no file of the slot's own to remove.
    m_close->setVisible(!m_options.removeInMenu && !m_file.isEmpty());
}

// A file picked here shows its name, "/tmp/pan.pdf" as "pan.pdf". A stored one follows the stored
// option: under HttpViewFile a reference starting with "http" reads "View File", while
// "docs/a.pdf" falls through to "a.pdf".
QString MasterFileField::statusText() const
{
    if (m_file.isEmpty())
        return m_lms.isEmpty() ? m_options.emptyText
                               : QStringLiteral("Uploaded at LMS — tap to view");
    const bool stored = !m_pickedHere;
    if (stored) {
        switch (m_options.stored) {
        case StoredStatus::ViewFile:
            return QStringLiteral("View File");
        case StoredStatus::UploadedTapTo:
            return QStringLiteral("Uploaded - tap to view or replace");
        case StoredStatus::HttpViewFile:
            if (m_file.startsWith(QLatin1String("http")))
                return QStringLiteral("View File");
            break;
        }
    }
    // Without a slash the whole reference is the name.
    const qsizetype slash = m_file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? m_file : m_file.mid(slash + 1);
}

// An empty list tells tap to ask for a file straight away instead of opening a menu, as for a slot
// with neither a file nor an LMS copy.
QStringList MasterFileField::menuEntries() const
{
    if (m_file.isEmpty()) {
        if (m_lms.isEmpty())
            return {};
        return {QStringLiteral("View LMS Copy"), QStringLiteral("Upload New File")};
    }
    // When removal has its own button, a file picked here gets no menu, so a tap on it goes
    // directly to choosing another.
    if (!m_options.removeInMenu)
        return m_pickedHere ? QStringList()
                            : QStringList{QStringLiteral("View File"), QStringLiteral("Replace File")};
    return {QStringLiteral("View File"), QStringLiteral("Replace File"),
            QStringLiteral("Remove File")};
}

void MasterFileField::tap()
{
    const QStringList entries = menuEntries();
    if (entries.isEmpty()) {
        emit pickRequested();
        return;
    }
    // The form may rebuild its tiles while the menu is open.
    QPointer<MasterFileField> self(this);
    // Has no parent on purpose: a tile deleted while the menu is open would otherwise also delete
    // this stack object.
    QMenu menu;
    for (const QString &entry : entries)
        menu.addAction(entry);
    const QAction *chosen = menu.exec(m_tile->mapToGlobal(QPoint(0, m_tile->height())));
    // chosen is null when the menu is dismissed. self is null when the tile was deleted during
    // exec, and then no member may be touched.
    if (chosen && self)
        runEntry(chosen->text());
}

// Entries are matched by their text, so a label changed in menuEntries must be changed here too,
// or its action silently does nothing.
void MasterFileField::runEntry(const QString &entry)
{
    if (entry == QLatin1String("View File"))
        view(m_file, m_pickedHere);
    else if (entry == QLatin1String("View LMS Copy"))
        view(m_lms, false);
    else if (entry == QLatin1String("Replace File") || entry == QLatin1String("Upload New File"))
        emit pickRequested();
    else if (entry == QLatin1String("Remove File"))
        emit removeRequested();
}

void MasterFileField::view(const QString &reference, bool local)
{
    // Only a file picked here is opened from disk; any reference from the server goes to the
    // server, whatever it looks like.
    if (!local) {
        QCoro::Task<> open = media_auth::openRemoteDocument(this, reference);
        // Dropping the task does not cancel it: a QCoro coroutine runs on after its Task object is
        // gone.
        Q_UNUSED(open);
        return;
    }
    // The picked file can be moved or deleted between the pick and the tap.
    if (!QFileInfo::exists(reference)) {
        showSnack(this, QStringLiteral("Error"), QStringLiteral("File not found"));
        return;
    }
    platform::PickedFile file;
    file.name = upload_file_utils::lastPathPart(reference);
    file.path = reference;
    QCoro::Task<> open = picked_file_viewer::viewPickedFile(this, file);
    Q_UNUSED(open);
}

// ---- Layout helpers

QWidget *formRow(bool wide, const QList<QWidget *> &controls, RowStyle style, QWidget *parent)
{
    // Lays controls next to each other or stacked; adding them to the layout makes row their
    // parent. For a wide row of {a, nullptr}, KeepPlaceholders holds the second column open with
    // an empty widget, while DropPlaceholders leaves one control, which is stacked at full width.
    auto *row = new QWidget(parent);
    QList<QWidget *> kept = controls;
    if (style == RowStyle::DropPlaceholders && kept.size() > 1)
        kept.removeAll(nullptr);
    // Under DropPlaceholders exactly two remaining controls share a line; three are stacked even
    // when wide.
    const bool sideBySide =
        wide && (style == RowStyle::KeepPlaceholders ? !kept.isEmpty() : kept.size() == 2);
    QBoxLayout *layout = sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout(row))
                                    : static_cast<QBoxLayout *>(new QVBoxLayout(row));
    layout->setContentsMargins(0, 0, 0, sideBySide ? 14 : 0);
    layout->setSpacing(sideBySide ? 16 : 14);
    for (QWidget *control : kept) {
        QWidget *w = control ? control : new QWidget(row);
        // Top alignment keeps the inputs level when an error line makes one of them taller.
        layout->addWidget(w, 1, sideBySide ? Qt::AlignTop : Qt::Alignment());
    }
    return row;
}

QWidget *subSectionHeader(const QString &title, HeaderStyle style, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title, row);
    label->setObjectName(QStringLiteral("subSectionTitle"));
    const bool divider = style == HeaderStyle::Divider;
    label->setStyleSheet(divider ? QStringLiteral("color:#004B93;font-weight:600;")
                                 : QStringLiteral("color:#757575;font-weight:700;"));
    layout->addWidget(label);
    // Both branches keep the title at the left: the line takes the remaining width, or an empty
    // stretch does.
    if (divider) {
        auto *line = new QFrame(row);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color:rgba(0,75,147,51);"));
        layout->addSpacing(12);
        layout->addWidget(line, 1);
    } else {
        layout->addStretch(1);
    }
    return row;
}

QWidget *loadingField(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("loadingField"));
    box->setFixedHeight(56);
    // The selector names the box by its object name, so the border and background do not spread to
    // the loader and label inside it.
    box->setStyleSheet(QStringLiteral("#loadingField{background:#F5F5F5;border:1px solid #E0E0E0;"
                                      "border-radius:8px;}"));
    auto *row = new QHBoxLayout(box);
    row->addStretch(1);
    row->addWidget(new AppLoader(18, {}, box));
    auto *label = new QLabel(text, box);
    label->setStyleSheet(QStringLiteral("color:#757575;"));
    row->addWidget(label);
    row->addStretch(1);
    return box;
}

} // namespace master_fields
