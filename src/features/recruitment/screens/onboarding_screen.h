#pragma once

// The new joiner's own onboarding: a photo, a password of their own, personal details, an
// emergency contact and bank and tax details, one step at a time, submitted for HR review (or
// resubmitted after HR sent it back with a note). The page never leaves on "back": it closes
// after a successful submission or when the employee signs out.

#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/file_selector.h"

class LiveState;
namespace send {
class SendGuard;
}
class QLabel;
class QLineEdit;
class QGridLayout;
class QPlainTextEdit;
class QVariantAnimation;
class QPushButton;
class QVBoxLayout;

class OnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingScreen(const QJsonObject &profile, QWidget *parent = nullptr);

    // How long the motions run: the section cross-fade on a change of step, the progress fill
    // and the wide layout's scroll to a section (tests set them to 0).
    struct Motion
    {
        int fadeMs = 220;
        int fillMs = 300;
        int scrollMs = 300;
    };
    static Motion &motion();
    // The wide layout's progress bar fill, 0 to 1, as drawn now.
    qreal progressShown() const;

    static const QStringList &fieldKeys(); // the eleven submitted keys, in order

    bool isResubmit() const { return m_resubmit; }
    int currentStep() const { return m_step; }
    bool isSubmitting() const { return m_submitting; }
    bool stepDone(int step) const;
    int doneCount() const;
    // The checks of a step; sets the inline errors.
    bool validateStep(int step);
    void next();
    // The refused back action: one step back unless on the first step or submitting.
    void back();
    void goToStep(int step);
    // The wide layout's scroll position that puts a step's section near the top (5 % of the
    // room it leaves free above it), and whether the page is gliding there.
    int scrollTargetFor(int step) const;
    bool isScrolling() const;
    // The body sent: the eleven keys in order, then "new_password" only when set.
    QByteArray body() const;
    QCoro::Task<> submit();
    QCoro::Task<> pickPhoto();
    QString gender() const { return m_gender; }
    void setGender(const QString &code);

    static QString scheduleTime(const QString &text);

    // At least 900 wide: a side panel and all five sections at once.
    bool isWide() const;

signals:
    void submitted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *sidePanel();
    QWidget *header();
    QWidget *stepCard(int step);
    QWidget *scheduleCard();
    QLineEdit *field(const QString &name, const QString &hint, int maxLength = 0);
    void refresh();
    QString value(const QString &key) const;
    // The fields of the section cards: two a row in the wide layout, one otherwise.
    void layoutFields(bool wide);
    void message(const QString &text, bool err = false);

    QJsonObject m_profile;
    QJsonObject m_pending;
    bool m_resubmit = false;
    QString m_note, m_reviewer, m_reviewedAt;
    int m_step = 0;
    bool m_submitting = false; // while the send guard runs
    send::SendGuard *m_send = nullptr;
    QString m_gender;
    std::optional<platform::PickedFile> m_photo;
    LiveState *m_live = nullptr;

    QLineEdit *m_password = nullptr, *m_confirm = nullptr, *m_dob = nullptr, *m_phone = nullptr,
              *m_contactName = nullptr, *m_contactPhone = nullptr, *m_bank = nullptr,
              *m_account = nullptr, *m_ifsc = nullptr, *m_pan = nullptr, *m_uan = nullptr;
    QPlainTextEdit *m_address = nullptr;
    QLabel *m_passwordError = nullptr, *m_confirmError = nullptr, *m_phoneError = nullptr;
    QLabel *m_stepLine = nullptr, *m_photoText = nullptr;
    QList<QPushButton *> m_segments;
    QList<QPushButton *> m_genderButtons;
    QList<QWidget *> m_cards;
    QList<QPushButton *> m_sideSteps;
    QWidget *m_side = nullptr, *m_header = nullptr, *m_topBar = nullptr;
    QLabel *m_progress = nullptr;
    class ProfileAvatar *m_avatar = nullptr;
    QPushButton *m_wideSignOut = nullptr;
    class QScrollArea *m_scroll = nullptr;
    QVariantAnimation *m_scrollAnim = nullptr;
    QPushButton *m_back = nullptr, *m_continue = nullptr, *m_submit = nullptr, *m_signOut = nullptr,
                *m_photoButton = nullptr;
    QLabel *m_reviewLine = nullptr;
    struct FieldGrid
    {
        QGridLayout *grid = nullptr;
        QList<QPair<QWidget *, bool>> cells; // the cell and whether it takes a whole row
    };
    QList<FieldGrid> m_grids;
    std::optional<bool> m_gridWide;
    QList<QLabel *> m_ticks;
    class OnboardingProgressBar *m_bar = nullptr;
};
