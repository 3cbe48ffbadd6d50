#pragma once

// Pieces both LMS onboarding pages share: the frame (a bar with a back arrow and the title,
// then the loading indicator, the load error with its retry, or the scrolling form), the
// drop-down helpers and the document boxes with their picking.

#include "features/clients/models/lms_onboarding_state.h"

#include <QWidget>
#include <functional>
#include <optional>

class ErrorRetryBlock;
class LeaveGuard;
class LiveState;
class LmsFormController;
class LoadedStateView;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;

namespace master_fields {
class MasterFileField;
}

class LmsFormFrame : public QWidget
{
    Q_OBJECT
public:
    // page: the routed page the back arrow closes.
    explicit LmsFormFrame(QWidget *page);

    QWidget *form() const { return m_form; }
    void setTitle(const QString &title);
    // The loading indicator, the failure with Retry (never the form of an earlier load), or
    // the loaded form.
    void showLoad(bool loaded, bool loading, const QString &error);

Q_SIGNALS:
    void retryRequested();

private:
    QWidget *m_page;
    QLabel *m_title = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    QWidget *m_form = nullptr;
};

namespace lms_form_kit {

// A drop-down over items with an empty first entry for "nothing chosen".
QComboBox *combo(const QStringList &items, QWidget *parent, const QString &name);
void showChoice(QComboBox *box, const std::optional<QString> &value);
std::optional<QString> choiceOf(const QComboBox *box);
// The relationship-manager drop-down: users held by id; the id shown only when listed.
void showUsers(QComboBox *box, const QList<LmsUserChoice> &users, std::optional<qint64> id);
std::optional<qint64> userOf(const QComboBox *box);
// box over the failure of its list with Retry (object name "<box's name>Failure", made hidden):
// the holder goes in the form in box's place.
QWidget *withListFailure(QComboBox *box, ErrorRetryBlock **failure, std::function<void()> retry);
// The failure in the list's place while there is one, else box.
void showListFailure(QComboBox *box, ErrorRetryBlock *failure, const QString &message);

// The occupation field: a text field whose suggestions are the options holding the typed text
// (all of them while it is empty), in a list at most 250 high. A picked suggestion, or a typed
// text equal to an option, goes to onChosen.
QLineEdit *occupationField(const QStringList &options, QWidget *parent, const QString &name,
                           std::function<void(const QString &occupation)> onChosen);
// The field's check: "Please select occupation" when blank, "Select from dropdown only" for a
// text that is no option; empty when it passes.
QString occupationError(const QString &text, const QStringList &options);
// A field with its error line under it (object name "<name>Error", hidden while empty).
QWidget *withError(QWidget *field, QLabel **error);
void showError(QLabel *error, const QString &message);

// A document box for key: a picked file wins over the stored one. Stored references are only
// ever opened through the server.
master_fields::MasterFileField *documentTile(const QString &title, const QString &key,
                                             const LmsDocuments &docs, QWidget *parent = nullptr);
// Lets the user pick one document; a path goes to onPicked while context is still there, a
// refusal is shown over context.
void pickDocumentFor(QWidget *context, std::function<void(const QString &path)> onPicked);
// A document box of screen whose remove forgets the key's files in docs() and whose pick adds
// the picked file there; either then runs edited.
master_fields::MasterFileField *editableDocumentTile(QWidget *screen, const QString &title,
                                                     const QString &key, const LmsDocuments &shown,
                                                     std::function<LmsDocuments &()> docs,
                                                     std::function<void()> edited);

// The page's frame filling screen; its Retry runs retry.
LmsFormFrame *addFrame(QWidget *screen, std::function<void()> retry);
// The lead handed to the other LMS form (route) in screen's place.
void openOtherForm(QWidget *screen, const QString &route, qint64 leadId);
// After a submission: text as a success snack bar, the form clean and the page closed with true.
void closeSubmitted(QWidget *screen, LeaveGuard *leave, const QString &text);
// The controller's problems (error) and notices (info) as snack bars over screen while it is
// live.
void showNotes(QWidget *screen, LiveState *live, LmsFormController *controller);

} // namespace lms_form_kit
