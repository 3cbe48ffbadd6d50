#pragma once

// The drawing of the attach-documents page: the sheet with its seven sections, the side
// checklist and the bottom bar, all made from the screen's form. Every control calls back
// into the screen's form and asks the screen to redraw or refresh its marks.

#include "features/recovery_tracking/screens/attach_documents_screen.h"

#include <QList>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;
class RecoveryPanelCheck;
class RecoverySheetBar;
class RecoverySheetLayout;
class RecoverySheetSection;
class RecoverySubmitButton;

struct AttachDocumentsScreen::Ui
{
    QPointer<RecoverySheetLayout> layout;
    QList<QPointer<RecoverySheetSection>> sections;
    QList<QPointer<RecoveryPanelCheck>> checks;
    QPointer<RecoverySheetBar> bar;
    QList<QPointer<RecoverySubmitButton>> submits;
    // The checks of the people table cells, run at submission: true when the cell is fine.
    QList<std::function<bool()>> cellChecks;
    QPointer<QLabel> holdingWarning[2];
    QPointer<QPushButton> removeSelected[2];
};

class AttachDocumentsSections
{
public:
    explicit AttachDocumentsSections(AttachDocumentsScreen *screen) : s(screen), f(screen->m_form)
    {}

    // The whole sheet (header, sections, panel and bar).
    QWidget *sheet();

private:
    QWidget *dealSection();
    QWidget *dealPicker();
    QWidget *approvalCell();
    QWidget *lmsBlock();
    QWidget *lmsRow(const QJsonObject &document);
    QWidget *peopleTable(AttachDocumentsForm::Table table);
    QWidget *personLine(AttachDocumentsForm::Table table, PersonRow &row, bool deathColumn);
    QWidget *fileBox(AttachDocumentsForm::Table table, PersonRow &row, const QString &slot);
    QList<QWidget *> rowActions(AttachDocumentsForm::Table table);
    QWidget *shareBlock();
    QWidget *dematBlock();
    QWidget *caseTypeBlock();
    QWidget *clientBlock();
    QWidget *documentTile(const QString &slotName, const QString &title, bool preparable,
                          bool share);
    QWidget *tileFooter(const QString &slotName, bool preparable, bool share);
    QWidget *clientSwitch(const QString &slotName, bool uploaded);
    QLabel *clientNote(const QJsonValue &mailedAt, bool uploaded);
    QWidget *employeePicker(const QString &slotName);
    QWidget *multiSelect(const QString &objectName, const QString &label,
                         const QList<QJsonObject> &options, const QStringList &chosen,
                         std::function<QString(const QStringList &)> apply,
                         const QString &emptyHint = QStringLiteral("Nothing to select"));
    QWidget *panel();
    QWidget *uploadNote();

    // File choices outlive this builder: they hold the screen only.
    static QCoro::Task<> pickInto(QPointer<AttachDocumentsScreen> screen, QString slotName,
                                  int how);
    static QCoro::Task<> pickPersonFile(QPointer<AttachDocumentsScreen> screen,
                                        AttachDocumentsForm::Table table, int rowKey, QString slot);

    AttachDocumentsScreen *s;
    AttachDocumentsForm &f;
};

namespace attach_documents_files {

// Picks files of the allowed types; a refused file (type or size) is left out and the reason
// shown. Empty when cancelled or nothing is left.
QCoro::Task<QList<RecoveryPickedFile>> pick(QWidget *context, bool multiple);

} // namespace attach_documents_files
