/*
 * Lets the user pick or drop one Excel file and sends it to the server. The controller holds the
 * path, the display name and the uploading flag, and emits changed() after altering them; the
 * screen answers with refresh(), which sets the button, busy overlay and status card from that
 * state. A click on the drop zone runs pickFile() and a drop runs selectPath(), then uploadFile()
 * sends through the send guard and reports in a snack bar. Picking and uploading are coroutines
 * that may outlast the controller, so both test a QPointer on resuming before they touch a member.
 */
#include "features/iepf/screens/iepf_upload_screen.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/page_back.h"
#include "features/iepf/services/iepf_service.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>

namespace {

// Plain text is forced because a QLabel otherwise detects rich text by itself: a file name holding
// markup would be rendered instead of shown as typed.
QLabel *plain(const QString &text, const QString &name = {})
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

// The anchor is both the QObject parent, which bounds the controller's lifetime, and the widget
// the snack bars are shown on.
IEPFUploadController::IEPFUploadController(QWidget *anchor) : QObject(anchor), m_anchor(anchor)
{
    m_guard = new send::SendGuard(this, {QStringLiteral("the IEPF file"),
                                         QStringLiteral("received")});
    // uploadFile() turns the outcome into its own message, so the guard is told not to show errors
    // as well.
    m_guard->setShowsErrors(false);
}

// Looks at the text after the last dot, ignoring case: "Report.XLSX" passes, "data.xlsx.zip" does
// not. The file's contents are not read.
bool IEPFUploadController::isExcelName(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls");
}

// Takes a path from outside the file dialog, such as a drop. A folder, a missing file or another
// suffix gives an error and false, and the earlier selection stays as it was.
bool IEPFUploadController::selectPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !isExcelName(info.fileName())) {
        showError(QStringLiteral("File Error"),
                  QStringLiteral("Only Excel files (.xlsx, .xls) can be uploaded."));
        return false;
    }
    m_path = info.absoluteFilePath();
    m_name = info.fileName();
    emit changed();
    return true;
}

// Drops the selection and lets refresh() hide the status card. An upload already running is not
// affected, since uploadFile() works on its own copy of the path.
void IEPFUploadController::clearFile()
{
    m_path.clear();
    m_name.clear();
    emit changed();
}

// Ends in one of three ways: an exception or a file without a path shows an error, no file at all
// returns silently and keeps the earlier selection, and a usable file replaces it.
QCoro::Task<> IEPFUploadController::pickFile()
{
    const QPointer<IEPFUploadController> self(this);
    platform::PickOptions options;
    options.title = QStringLiteral("IEPF records (Excel)");
    options.extensions = {QStringLiteral("xlsx"), QStringLiteral("xls")};
    std::optional<platform::PickedFile> file;
    // Failure is carried in a flag rather than reported in the handler, because showError() reads
    // a member and must wait until the QPointer check has passed.
    bool failed = false;
    try {
        auto picking = platform::fileSelector().pickFile(options);
        file = co_await std::move(picking);
    } catch (...) {
        failed = true;
    }
    // The screen can be closed while the dialog is open; from here on "this" is valid only if self
    // is still set.
    if (!self)
        co_return;
    if (failed || (file && file->path.isEmpty())) {
        showError(QStringLiteral("File Error"), QStringLiteral("Could not pick the file. Try again."));
        co_return;
    }
    if (!file)
        co_return;
    m_path = file->path;
    // The picker may give a name of its own for display; without one, the last part of the path is
    // used.
    m_name = file->name.isEmpty() ? QFileInfo(file->path).fileName() : file->name;
    emit changed();
}

// Sends the selected file once. A call without a selection shows an error, and a call during a
// running upload returns silently. A failed send keeps the selection so the user can try again,
// while success clears it.
QCoro::Task<> IEPFUploadController::uploadFile()
{
    if (m_path.isEmpty()) {
        showError(QStringLiteral("Missing File"),
                  QStringLiteral("Please select an Excel file first."));
        co_return;
    }
    if (m_uploading)
        co_return;
    const QPointer<IEPFUploadController> self(this);
    // Set before the first co_await, so a second call made while this one is suspended sees the
    // flag and returns.
    m_uploading = true;
    emit changed();
    // The send works on these copies, so clearing or changing the selection meanwhile cannot alter
    // it. The name sent comes from the path and may differ from the display name in m_name.
    const QString path = m_path;
    const QString name = QFileInfo(path).fileName();
    // Captures values and not "this", so the step can finish after the controller is gone.
    // Exceptions become an Outcome here, which lets the code below handle failures as plain
    // values.
    send::SendStep step = [path, name](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto sending = IepfService::upload(path, name);
            const IepfUploadAnswer answer = co_await std::move(sending);
            co_return send::Outcome::done({}, answer.status);
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    auto running = m_guard->run(send::fingerprint(path.toUtf8()), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    // Reset for every outcome before branching; if it stayed set, the button would remain disabled
    // and later calls would return early.
    m_uploading = false;
    if (outcome.ok()) {
        m_guard->reset();
        m_path.clear();
        m_name.clear();
        showSuccess();
    } else if (outcome.kind == send::Outcome::Kind::Refused ||
               (outcome.kind == send::Outcome::Kind::Failed && outcome.status >= 500)) {
        // Covers a refusal with any status and a failure with status 500 or above. A failure with
        // 503 and the message "busy" reads "Server returned error: 503 (busy)"; a failure below
        // 500 goes to the connection branch. The message is appended after arg() has run, so a
        // percent sign in it is not taken for a placeholder.
        showError(QStringLiteral("Upload Failed"),
                  QStringLiteral("Server returned error: %1").arg(outcome.status) +
                      (outcome.message.isEmpty() ? QString() : QStringLiteral(" (") + outcome.message + u')'));
    } else if (outcome.kind != send::Outcome::Kind::Ignored) {
        // An Ignored outcome shows nothing. A timeout carries its own wording, and the rest get
        // the general network hint.
        showError(QStringLiteral("Connection Error"),
                  outcome.timedOut ? outcome.message
                                   : QStringLiteral("Check your network and try again."));
    }
    // Emitted last, when both the flag and the selection have their final values, so refresh()
    // sees a consistent state.
    emit changed();
}

// Reports that the file was received and the import has begun, not that its records are already
// stored.
void IEPFUploadController::showSuccess()
{
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Success;
    o.title = QStringLiteral("Upload Received");
    o.durationMs = 4000;
    o.margin = 20;
    SnackBar::show(m_anchor, QStringLiteral("File received, import started."), o);
}

void IEPFUploadController::showError(const QString &title, const QString &message)
{
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Error;
    o.title = title;
    o.durationMs = 4000;
    o.margin = 20;
    SnackBar::show(m_anchor, message, o);
}

// True when the configured base address uses the https scheme in any letter case. The requirements
// card asks once, while it is being built, so a later change of address does not alter its text.
bool IEPFUploadScreen::claimsEncryption()
{
    return QUrl(ApiConfig::baseUrl()).scheme().compare(QLatin1String("https"),
                                                       Qt::CaseInsensitive) == 0;
}

// The order matters: the builders connect to m_controller, so it comes first, and arrange() and
// refresh() use the widgets the builders create, so they come last.
IEPFUploadScreen::IEPFUploadScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("iepfUploadScreen"));
    setStyleSheet(QStringLiteral("#iepfUploadScreen { background: #F7F8FA; }"));
    m_controller = new IEPFUploadController(this);
    connect(m_controller, &IEPFUploadController::changed, this, &IEPFUploadScreen::refresh);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildPremiumHeader());

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(20, 20, 20, 20);
    m_columns = new QWidget;
    // Beyond this width the columns stop growing and the spacers on both sides share the rest,
    // which keeps the content centred.
    m_columns->setMaximumWidth(1200);
    m_columnsLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_columns);
    m_columnsLayout->setContentsMargins(0, 0, 0, 0);
    m_columnsLayout->setSpacing(20);
    m_instructions = buildInstructionCard();
    m_hub = buildUploadHub();
    m_status = buildFileStatusCard();
    pageRow->addStretch(0);
    pageRow->addWidget(m_columns, 1);
    pageRow->addStretch(0);
    scroll->setWidget(page);
    col->addWidget(scroll, 1);

    // Starts in the narrow form, which also sets m_wide; resizeEvent() switches to two columns if
    // the screen turns out wide enough.
    arrange(false);
    refresh();
    // The status card is left out here because refresh() animates it when a file first appears.
    animate(m_instructions, 0);
    animate(m_hub, 1);
}

QWidget *IEPFUploadScreen::buildPremiumHeader()
{
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("iepfUploadHeader"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral(
        "#iepfUploadHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0B1F3A,"
        " stop:1 #1E3A5F); } #iepfUploadHeader QLabel { color: white; }"));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(16, 18, 16, 18);
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("iepfUploadBack"));
    back->setIcon(icons::icon(QStringLiteral("arrow_back"), Qt::white));
    page_back::attach(back);
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        // Asks first while the form holds typed input.
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    row->addWidget(back, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = plain(QStringLiteral("FILE UPLOAD CENTER"), QStringLiteral("iepfUploadTitle"));
    QFont serif(QStringLiteral("serif"));
    serif.setStyleHint(QFont::Serif);
    serif.setBold(true);
    serif.setPointSize(18);
    title->setFont(serif);
    texts->addWidget(title);
    texts->addWidget(plain(QStringLiteral("Import your IEPF records into the enterprise database.")));
    row->addLayout(texts, 1);
    return band;
}

QWidget *IEPFUploadScreen::buildInstructionCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("iepfRequirements"));
    card->setStyleSheet(QStringLiteral(
        "#iepfRequirements { background: white; border: 1px solid #E2E8F0; border-radius: 12px; }"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(12);
    auto *heading = plain(QStringLiteral("System Requirements"));
    QFont f = heading->font();
    f.setBold(true);
    // A font is sized in pixels or in points, and the unused one reads as -1, so the 1.2 scaling
    // must go to the one in use: 15 px becomes 18 px, 10 pt becomes 12 pt.
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 6 / 5);
    else
        f.setPointSizeF(f.pointSizeF() * 1.2);
    heading->setFont(f);
    col->addWidget(heading);
    const auto item = [col](const QString &icon, const QString &text) {
        auto *row = new QHBoxLayout;
        auto *glyph = new QLabel;
        glyph->setPixmap(icons::icon(icon, QColor(0x64, 0x74, 0x8B)).pixmap(18, 18));
        row->addWidget(glyph);
        auto *label = plain(text);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        col->addLayout(row);
    };
    item(QStringLiteral("description"), QStringLiteral("Supported formats: .xlsx, .xls"));
    item(QStringLiteral("table_view"), QStringLiteral("Columns must match the master schema exactly."));
    // The encryption line appears only when the address in use bears it out.
    if (claimsEncryption())
        item(QStringLiteral("shield"), QStringLiteral("Data will be encrypted in transit."));
    return card;
}

QWidget *IEPFUploadScreen::buildUploadHub()
{
    auto *hub = new QWidget;
    auto *col = new QVBoxLayout(hub);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    m_zone = new QFrame;
    m_zone->setObjectName(QStringLiteral("iepfDropZone"));
    m_zone->setAcceptDrops(true);
    m_zone->setCursor(Qt::PointingHandCursor);
    m_zone->setMinimumHeight(240);
    m_zone->setStyleSheet(QStringLiteral(
        "#iepfDropZone { background: white; border: 2px dashed #94A3B8; border-radius: 16px; }"));
    // A QFrame has no clicked signal, so clicks, like drags, are handled in eventFilter().
    m_zone->installEventFilter(this);
    auto *zoneCol = new QVBoxLayout(m_zone);
    zoneCol->setAlignment(Qt::AlignCenter);
    auto *cloud = new QLabel;
    cloud->setPixmap(icons::icon(QStringLiteral("cloud_upload"), QColor(0x1E, 0x3A, 0x5F)).pixmap(56, 56));
    cloud->setAlignment(Qt::AlignCenter);
    zoneCol->addWidget(cloud);
    auto *click = plain(QStringLiteral("Click to Browse Files"));
    QFont f = click->font();
    f.setBold(true);
    click->setFont(f);
    click->setAlignment(Qt::AlignCenter);
    zoneCol->addWidget(click);
    auto *drop = plain(QStringLiteral("or drag and drop your Excel here"));
    drop->setAlignment(Qt::AlignCenter);
    zoneCol->addWidget(drop);
    col->addWidget(m_zone);

    m_uploadButton = new QPushButton(QStringLiteral("Start Secure Upload"));
    m_uploadButton->setObjectName(QStringLiteral("iepfStartUpload"));
    m_uploadButton->setFixedHeight(60);
    // While an upload runs the button holds a small spinner and "Processing File...".
    m_uploadBusy = new QWidget(m_uploadButton);
    m_uploadBusy->setObjectName(QStringLiteral("iepfUploadBusy"));
    m_uploadBusy->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *busyRow = new QHBoxLayout(m_uploadBusy);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(10);
    busyRow->addStretch(1);
    auto *spinner = new Spinner(18, 2.5, QColor(0x47, 0x55, 0x69), m_uploadBusy);
    spinner->setObjectName(QStringLiteral("iepfUploadSpinner"));
    busyRow->addWidget(spinner);
    auto *busyText = new QLabel(QStringLiteral("Processing File..."), m_uploadBusy);
    busyText->setObjectName(QStringLiteral("iepfUploadBusyText"));
    busyText->setStyleSheet(QStringLiteral("color: #475569; background: transparent;"));
    busyRow->addWidget(busyText);
    busyRow->addStretch(1);
    // Putting the overlay in a layout on the button itself makes it follow the button's size.
    auto *buttonRow = new QHBoxLayout(m_uploadButton);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(m_uploadBusy);
    // An explicit hide() keeps the overlay hidden when its parent is shown; refresh() reveals it
    // during an upload.
    m_uploadBusy->hide();
    // A slot cannot await, so the coroutine is detached; uploadFile() reports its own result.
    connect(m_uploadButton, &QPushButton::clicked, this,
            [this] { detach(m_controller->uploadFile()); });
    col->addWidget(m_uploadButton);
    return hub;
}

QWidget *IEPFUploadScreen::buildFileStatusCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("iepfFileStatus"));
    card->setStyleSheet(QStringLiteral(
        "#iepfFileStatus { background: white; border: 1px solid #BBF7D0; border-radius: 12px; }"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    auto *tick = new QLabel;
    tick->setPixmap(icons::icon(QStringLiteral("check_circle"), QColor(0x16, 0xA3, 0x4A)).pixmap(22, 22));
    row->addWidget(tick);
    auto *texts = new QVBoxLayout;
    texts->addWidget(plain(QStringLiteral("Ready to Upload")));
    m_statusName = plain(QString(), QStringLiteral("iepfFileName"));
    texts->addWidget(m_statusName);
    row->addLayout(texts, 1);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("iepfRemoveFile"));
    remove->setToolTip(QStringLiteral("Remove file"));
    remove->setIcon(icons::icon(QStringLiteral("close")));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, m_controller, &IEPFUploadController::clearFile);
    row->addWidget(remove);
    // Hidden explicitly so that showing the screen does not reveal an empty card. refresh() shows
    // it once there is a file name.
    card->hide();
    return card;
}

// Places 0, 1 and 2 give 600, 750 and 900, so the blocks do not all move in alike.
void IEPFUploadScreen::animate(QWidget *block, int place)
{
    effects::enter(block, 0, 600 + 150 * place, QPoint(0, 30));
}

// Moves the same three cards between one and two columns without rebuilding them, so their state
// and connections survive. The status card sits under the instructions when wide and under the
// upload button when narrow.
void IEPFUploadScreen::arrange(bool wide)
{
    m_wide = wide;
    clearLayout(m_columnsLayout, LayoutClear::Keep); // the columns' own layouts go with it
    // The old left column was removed with the layouts above, so the pointer must not be kept.
    m_left = nullptr;
    if (wide) {
        m_columnsLayout->setDirection(QBoxLayout::LeftToRight);
        m_left = new QVBoxLayout;
        m_left->setSpacing(20);
        m_left->addWidget(m_instructions);
        m_left->addWidget(m_status);
        m_left->addStretch(1);
        // The stretches 4 and 7 split the width: 1120 pixels less the 20 pixel gap leaves 1100, so
        // about 400 on the left and 700 on the right.
        m_columnsLayout->addLayout(m_left, 4);
        auto *right = new QVBoxLayout;
        right->addWidget(m_hub);
        right->addStretch(1);
        m_columnsLayout->addLayout(right, 7);
    } else {
        m_columnsLayout->setDirection(QBoxLayout::TopToBottom);
        m_columnsLayout->addWidget(m_instructions);
        m_columnsLayout->addWidget(m_hub);
        m_columnsLayout->addWidget(m_status);
        m_columnsLayout->addStretch(1);
    }
}

// Rearranges only when the width crosses 800: going from 790 to 810 does, from 810 to 900 does
// not.
void IEPFUploadScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= 800;
    if (wide != m_wide)
        arrange(wide);
}

// Turns mouse and drag events on the drop zone into controller calls. Handled events return true,
// which keeps them from the frame's own handlers; the rest go on to the base class.
bool IEPFUploadScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_zone) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_controller->isUploading())
                detach(m_controller->pickFile());
            return true;
        case QEvent::DragEnter: {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            const QList<QUrl> urls = drag->mimeData()->urls();
            // Accepts exactly one local file with an Excel suffix. Qt sends no drop to a widget
            // that has not accepted the drag, so other content is turned away here.
            if (urls.size() == 1 && urls.first().isLocalFile() &&
                IEPFUploadController::isExcelName(urls.first().toLocalFile()))
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (!urls.isEmpty() && urls.first().isLocalFile() && !m_controller->isUploading()) {
                // selectPath() checks again, because the drag test reads just the name: a folder
                // called "a.xlsx" passes that test and is refused here.
                m_controller->selectPath(urls.first().toLocalFile());
                drop->acceptProposedAction();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works purely from the controller's state, so it can be called at any time and as often as
// needed.
void IEPFUploadScreen::refresh()
{
    const bool hasFile = !m_controller->filePath().isEmpty();
    const bool uploading = m_controller->isUploading();
    m_uploadButton->setEnabled(hasFile && !uploading);
    m_uploadButton->setFlat(!hasFile);
    // The label is emptied so it does not show behind the overlay; the accessible name keeps the
    // button announced meanwhile.
    m_uploadButton->setText(uploading ? QString() : QStringLiteral("Start Secure Upload"));
    m_uploadButton->setAccessibleName(uploading ? QStringLiteral("Processing File...")
                                                : QStringLiteral("Start Secure Upload"));
    m_uploadBusy->setVisible(uploading);
    m_statusName->setText(m_controller->fileName());
    const bool show = !m_controller->fileName().isEmpty();
    m_status->setVisible(show);
    // Animates only when the card goes from hidden to shown. Replacing one file with another, or
    // starting an upload, updates the card without replaying the entrance.
    if (show && !m_statusShown)
        animate(m_status, 2);
    m_statusShown = show;
}
