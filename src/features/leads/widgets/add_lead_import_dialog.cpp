#include "features/leads/widgets/add_lead_import_dialog.h"

#include "core/export/xl_workbook.h"
#include "core/theme/app_theme.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/add_lead_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace add_lead_look;

AddLeadImportDialog::AddLeadImportDialog(const LeadImportResult &result,
                                         std::function<void()> onDownload, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("addLeadImportDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(theme::plainLabel(QStringLiteral("Import complete"), color(ink),
                                        add_lead_look::font(17, theme::weightBold)));
    auto *created = theme::plainLabel(QStringLiteral("%1 lead(s) created.").arg(result.created),
                                      color(ink), add_lead_look::font(14));
    created->setObjectName(QStringLiteral("addLeadImportCreated"));
    layout->addWidget(created);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    if (result.skippedCount > 0) {
        auto *skipped =
            theme::plainLabel(QStringLiteral("%1 row(s) skipped.").arg(result.skippedCount),
                              color(errorText), add_lead_look::font(14));
        skipped->setObjectName(QStringLiteral("addLeadImportSkipped"));
        layout->addWidget(skipped);
        auto *download = new QPushButton(QStringLiteral("Download skipped report"));
        download->setObjectName(QStringLiteral("addLeadImportReport"));
        download->setAutoDefault(false);
        connect(download, &QPushButton::clicked, this, [onDownload] {
            if (onDownload)
                onDownload();
        });
        actions->addWidget(download);
    }
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("addLeadImportDone"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(done);
    layout->addLayout(actions);
}

void AddLeadImportDialog::writeSkippedReport(const LeadImportResult &result, const QString &path)
{
    XlWorkbook book;
    XlWorksheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    const QStringList headers{QStringLiteral("Row"), QStringLiteral("Name"),
                              QStringLiteral("Phone"), QStringLiteral("Email"),
                              QStringLiteral("Reason")};
    for (int c = 0; c < headers.size(); ++c)
        sheet.setText(0, c, headers.at(c));
    int r = 1;
    for (const LeadImportSkippedRow &row : result.skippedRows) {
        const QStringList cells{QString::number(row.row), row.name, row.phone, row.email,
                                row.reason};
        for (int c = 0; c < cells.size(); ++c)
            sheet.setText(r, c, cells.at(c));
        ++r;
    }
    book.writeFile(path);
}
