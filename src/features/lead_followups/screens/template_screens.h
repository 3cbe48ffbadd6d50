#pragma once

// What the e-mail and WhatsApp template pages share: the red message, the scrolling list of
// template cards under its loaded-state block, and the form of one template.

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

class LoadedStateView;
class LeaveGuard;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

namespace template_screens {

// A failure's text without its "Exception: ".
QString cleaned(QString text);
void redSnack(QWidget *anchor, const QString &text);

} // namespace template_screens

// A template page's list: the cards under their loaded-state block, the guard their deletes
// go through, and the end of a load (its own, or one that outlived the block's time limit).
class TemplateListScreen : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    LoadedStateView *state() const { return m_state; }
    bool mayEdit() const { return m_mayEdit; }

    virtual QCoro::Task<> load() = 0;

signals:
    void loaded();

protected:
    explicit TemplateListScreen(QWidget *parent) : QWidget(parent) {}

    // The page of the list, in parent: "+ New" (named newName, shown to editors, calling
    // onNew) over the cards: a scroller under a loaded-state block whose empty note reads glyph
    // over "No templates yet" (named emptyName); Retry loads again.
    QWidget *buildList(QWidget *parent, const QString &newName, std::function<void()> onNew,
                       const QString &glyph, const QString &emptyName);
    // Asks whether the signed-in user may write the templates of screenKey; "+ New" and the
    // cards' buttons show for whoever may.
    QCoro::Task<> loadRight(QString screenKey);
    // Loads the templates through fetch into into: only the newest load's answer is kept, the
    // items fetch skipped are counted under the list, and a failure shows as one, never as
    // "No templates yet" nor the list of an earlier load.
    template <class List>
    QCoro::Task<> loadList(std::type_identity_t<std::function<QCoro::Task<List>(int *skipped)>> fetch,
                           List *into);
    // Ends a load: loading cleared, the cards rebuilt, loaded() told.
    void settle();
    // Takes the cards away; true when the rows are on show and the cards are to be added.
    bool clearCards();

    // The object names of a page's cards and of their edit and delete buttons.
    struct CardNames
    {
        QString card;
        QString edit;
        QString remove;
    };
    struct Card
    {
        QString name;
        std::optional<QString> subject; // a line under the name, when the page has one
        QString content;
        std::optional<QString> createdBy;
    };
    // Adds a template's card: its name (with edit and delete for whoever may edit), the
    // subject, the first two lines of the content and its author.
    void addCard(const CardNames &names, const Card &card, std::function<void()> edit,
                 std::function<void()> remove);
    // Asks before deleting template id (named name) through Service and the delete guard: a
    // refusal or failure shows; a deletion, or one the check left unsettled, reloads.
    template <class Service>
    QCoro::Task<> confirmAndRemove(QString name, qint64 id);
    virtual void rebuildList() = 0;

    bool m_loading = true;
    bool m_mayEdit = false;
    QPushButton *m_add = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    LoadedStateView *m_state = nullptr;  // around the list
    send::SendGuard *m_remove = nullptr; // deletes
};

// A template page's form: name, the e-mail form's subject, the message with its merge-field
// chips, and the save button whose send goes through the form's guard.
class TemplateFormScreen : public QWidget
{
    Q_OBJECT
public:
    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *messageField() const { return m_message; }
    QPushButton *saveButton() const { return m_save; }
    // Puts {{key}} at the cursor; into an untouched, unfocused filled message at its end.
    void insertField(const QString &key);
    virtual QCoro::Task<> save() = 0;

signals:
    void saved();

protected:
    struct Look
    {
        QString objectName;
        bool editing = false;     // "Edit Template" and "Save changes", else the new ones
        bool withSubject = false; // a subject field under the name
        int messageLines = 6;     // the message box's height in lines
    };
    TemplateFormScreen(const Look &look, const QString &name, const QString &subject,
                       const QString &content, QWidget *parent);

    // Sends the template through the guard (body is what it is told apart by, call writes it):
    // a success tells saved() and closes the form with true; a failure shows "Save failed: ".
    QCoro::Task<> sendTemplate(QJsonObject body, std::function<QCoro::Task<>()> call);

    LeaveGuard *m_leave = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_subject = nullptr; // null without a subject
    QPlainTextEdit *m_message = nullptr;
    QPushButton *m_save = nullptr;
    send::SendGuard *m_send = nullptr;
};
