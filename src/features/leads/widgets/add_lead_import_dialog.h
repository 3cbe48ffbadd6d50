#pragma once

// "Import complete": how many leads the Excel import created and skipped, with the skipped
// rows' report on offer; and that report as an .xlsx workbook.

#include <QDialog>
#include <functional>

struct LeadImportResult;

class AddLeadImportDialog : public QDialog
{
    Q_OBJECT
public:
    // onDownload runs for "Download skipped report" (shown only when rows were skipped); the
    // dialog stays open.
    AddLeadImportDialog(const LeadImportResult &result, std::function<void()> onDownload,
                        QWidget *parent = nullptr);

    // One sheet: "Row", "Name", "Phone", "Email", "Reason", then one row per skipped row in the
    // answer's order; every cell a text cell (the row number too). Written straight to the
    // file at path.
    static void writeSkippedReport(const LeadImportResult &result, const QString &path);
};
