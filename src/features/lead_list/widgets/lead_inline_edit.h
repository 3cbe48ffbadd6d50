#pragma once

// The sheet edits of a lead's facts. The one-field edits (phone numbers, e-mail, city, state,
// PIN code): what each edit sends and how it cleans, checks and applies the text, and the lead
// sheet that edits it; a save sends only the changed key, and a text that cleans to the present
// value closes the sheet without sending anything. Also the remarks sheet and the products
// sheet.

#include "features/lead_list/models/lead_fact_cells.h"
#include "features/leads/models/lead.h"
#include "features/leads/widgets/lead_sheet.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ProductChipGroups;
namespace send {
class SendGuard;
}

struct LeadTextEdit
{
    enum class Keyboard { Text, Phone, Email, Number };

    QString title;
    QString icon;
    QString key; // the JSON key sent
    QString hint;
    QString current; // the lead's present value ("" when absent)
    Keyboard keyboard = Keyboard::Text;
    bool capitalizeWords = false;
    QString helper;
    int maxLength = 0; // of the cleaned text; 0: no limit
    QString saveLabel = QStringLiteral("Save");
    std::function<QString(const QString &)> clean;                 // none: trimming
    std::function<bool(const QString &)> valid;                    // none: always valid
    std::function<std::optional<QString>(const QString &)> refuse; // a refusal, or none
    std::function<Lead(const Lead &, const QString &)> apply;      // the lead after a save

    QString cleaned(const QString &text) const;
    bool isValid(const QString &text) const; // of the cleaned text
};

namespace lead_inline_edit {

// The "Mobile" cell edits the primary number, the "Alternate mobile" cell the other one.
LeadTextEdit phoneEdit(const Lead &lead, LeadFact cell);
LeadTextEdit emailEdit(const Lead &lead);
// key: "city", "state" or "pincode".
LeadTextEdit placeEdit(const Lead &lead, const QString &key);

// Opens the sheet over context; the lead after a save, none when nothing was saved.
QCoro::Task<std::optional<Lead>> editText(QWidget *context, Lead lead, LeadTextEdit edit);

} // namespace lead_inline_edit

// The sheet of one text edit. Closes with the saved (cleaned) text, or with nothing when the
// text did not change or the sheet was dismissed.
class LeadTextEditSheet : public LeadSheet
{
    Q_OBJECT
public:
    LeadTextEditSheet(const Lead &lead, const LeadTextEdit &edit, QWidget *parent = nullptr);

    bool isSaving() const;
    QCoro::Task<> save();

private:
    void refreshPrimary();

    qint64 m_leadId = 0;
    LeadTextEdit m_edit;
    send::SendGuard *m_send = nullptr;
    QLineEdit *m_field = nullptr;
    QString m_lastText;
};

// The remarks sheet: closes with the field's text trimmed (the button is always enabled); the
// caller sends it.
class LeadRemarksSheet : public LeadSheet
{
    Q_OBJECT
public:
    explicit LeadRemarksSheet(const Lead &lead, QWidget *parent = nullptr);

private:
    QPlainTextEdit *m_text = nullptr;
};

// The products sheet: chips of every product over a working list. A save with the same codes
// closes without a result; otherwise it sends the list and, when RECOVERY was added, creates
// the lead's recovery case, then closes with the list. A failure stays in the sheet.
class LeadProductsSheet : public LeadSheet
{
    Q_OBJECT
public:
    explicit LeadProductsSheet(const Lead &lead, QWidget *parent = nullptr);

    QStringList products() const { return m_working; }
    bool isSaving() const;
    QCoro::Task<> save();

signals:
    // The list was saved but the recovery case was not: the server holds these products.
    void productsPatched(const QStringList &products);

private:
    void toggle(const QString &code);

    qint64 m_leadId = 0;
    QStringList m_start;
    QStringList m_working;
    send::SendGuard *m_send = nullptr;
    ProductChipGroups *m_chips = nullptr;
};
