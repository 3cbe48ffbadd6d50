/*
 * Builds the address form over an AssociateAddressBlock, which holds the values, lists, loading
 * flags and failures while the widgets show them. User input goes to the block through its setters
 * and change handlers; the block's changed and textChanged signals then run closures that read its
 * state back into the widgets. addressKind makes one address and is used twice by build, which
 * puts the same-address switch between them and locks the inputs last when the form is read-only.
 */
#include "features/clients/widgets/associate_address_section.h"

#include "features/clients/models/associate_address_block.h"
#include "features/clients/models/onboarding_geo_lists.h"
#include "features/clients/widgets/master_fields.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

namespace {

using AK = AssociateAddressBlock::Kind;
using AP = AssociateAddressBlock::Part;
using AL = AssociateAddressBlock::List;
namespace mf = master_fields;

QWidget *addressColumn(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return w;
}

// "Districts could not be loaded: ..." when the list failed, else empty.
QString failureOf(AssociateAddressBlock *block, AK kind, AL list)
{
    const QString why = block->failure(kind, list);
    if (why.isEmpty())
        return {};
    // Whatever is neither States nor Districts is named Pincodes, so a further list needs its own
    // case here.
    const QString name = list == AL::States      ? QStringLiteral("States")
                         : list == AL::Districts ? QStringLiteral("Districts")
                                                 : QStringLiteral("Pincodes");
    return onboarding_geo::failureText(name, why);
}

// Ties one text field to one part of one address in both directions: edits go to the block, and
// the block's textChanged writes back, so a part changed elsewhere shows up here too.
mf::MasterTextField *addressText(AssociateAddressBlock *block, AK kind, AP part,
                                 const QString &label, QWidget *parent)
{
    auto *w = new mf::MasterTextField({label}, parent);
    w->setObjectName(AssociateAddressBlock::key(kind, part));
    // The first fill comes before the connections, so it cannot return to the block as an edit.
    w->setText(block->text(kind, part));
    QObject::connect(w, &mf::MasterTextField::edited, block,
                     [block, kind, part](const QString &t) { block->setText(kind, part, t); });
    // The signal names an address and a part; testing both keeps this field from reacting to
    // another one's change.
    QObject::connect(block, &AssociateAddressBlock::textChanged, w,
                     [block, w, kind, part](AK k, AP p) {
                         if (k == kind && p == part)
                             w->setText(block->text(kind, part));
                     });
    return w;
}

// Builds one address from top to bottom, then the sync closure that refreshes its three dropdowns
// and two loading rows. The widgets come first because sync captures them by pointer; it runs once
// at the end to show the block's present state.
QWidget *addressKind(AssociateAddressBlock *block, AK kind,
                     const associate_address_section::Options &options, QWidget *parent)
{
    const bool perm = kind == AK::Perm;
    // Holds options by reference, so it may be used only while this function runs and must not be
    // captured by the connected closures.
    const auto row = [&options](const QList<QWidget *> &fields, QWidget *p) {
        return mf::formRow(options.twoColumns, fields, mf::RowStyle::DropPlaceholders, p);
    };
    auto *body = addressColumn(parent);
    body->layout()->addWidget(mf::subSectionHeader(perm ? QStringLiteral("Permanent Address")
                                                        : QStringLiteral("Communication Address"),
                                                   mf::HeaderStyle::Divider, body));
    body->layout()->addWidget(addressText(block, kind, AP::Address, QStringLiteral("Street Address"), body));
    auto *state = new mf::MasterGeoDropdown(QStringLiteral("State"),
                                            mf::MasterGeoDropdown::WhenEmpty::EmptyList, {}, body);
    state->setObjectName(AssociateAddressBlock::key(kind, AP::State));
    QObject::connect(state, &mf::MasterGeoDropdown::chosen, block, [block, kind](const QString &s) {
        // QCoro starts the coroutine at once and it runs on after the handle is dropped, so
        // nothing waits here; the widgets are refreshed by the block's signals.
        QCoro::Task<> t = block->onStateChanged(kind, s);
        Q_UNUSED(t);
    });
    body->layout()->addWidget(
        row({state, addressText(block, kind, AP::StateCode, QStringLiteral("State Code"), body)}, body));

    auto *districtLoading = mf::loadingField(QStringLiteral("Loading districts..."), body);
    auto *district = new mf::MasterGeoDropdown(QStringLiteral("District / City"),
                                               mf::MasterGeoDropdown::WhenEmpty::EmptyList, {}, body);
    district->setObjectName(AssociateAddressBlock::key(kind, AP::District));
    QObject::connect(district, &mf::MasterGeoDropdown::chosen, block,
                     [block, kind](const QString &d) {
                         QCoro::Task<> t = block->onDistrictChanged(kind, d);
                         Q_UNUSED(t);
                     });
    auto *districtRow =
        row({district, addressText(block, kind, AP::City, QStringLiteral("City (auto)"), body)}, body);
    // Both stay in the layout and sync shows one at a time. The row carries the City field too, so
    // that is hidden along with the district while districts load.
    body->layout()->addWidget(districtLoading);
    body->layout()->addWidget(districtRow);

    auto *pinLoading = mf::loadingField(QStringLiteral("Loading pincodes..."), body);
    // Left empty when there is nothing to check. Only the permanent pincode can get a check, and
    // there a text of blanks counts as missing.
    mf::Validator pinCheck;
    if (perm && options.requirePermPincode)
        pinCheck = [](const QString &t) {
            return t.trimmed().isEmpty() ? QStringLiteral("Pincode is required") : QString();
        };
    auto *pincode = new mf::MasterGeoDropdown(QStringLiteral("Pincode"),
                                              mf::MasterGeoDropdown::WhenEmpty::EmptyList, pinCheck,
                                              body);
    pincode->setObjectName(AssociateAddressBlock::key(kind, AP::Pincode));
    QObject::connect(pincode, &mf::MasterGeoDropdown::chosen, block,
                     [block, kind](const QString &p) { block->onPincodeChanged(kind, p); });
    body->layout()->addWidget(pinLoading);
    body->layout()->addWidget(pincode);

    const auto sync = [block, kind, state, district, pincode, districtLoading, districtRow,
                       pinLoading] {
        state->setItems(block->list(kind, AL::States), block->text(kind, AP::State));
        district->setItems(block->list(kind, AL::Districts), block->text(kind, AP::District));
        pincode->setItems(block->list(kind, AL::Pincodes), block->text(kind, AP::Pincode));
        state->setFailure(failureOf(block, kind, AL::States));
        district->setFailure(failureOf(block, kind, AL::Districts));
        pincode->setFailure(failureOf(block, kind, AL::Pincodes));
        const bool loadingDistricts = block->isLoading(kind, AL::Districts);
        districtLoading->setVisible(loadingDistricts);
        districtRow->setVisible(!loadingDistricts);
        const bool loadingPins = block->isLoading(kind, AL::Pincodes);
        pinLoading->setVisible(loadingPins);
        pincode->setVisible(!loadingPins);
    };
    for (const auto &[field, list] :
         {std::pair{state, AL::States}, std::pair{district, AL::Districts},
          std::pair{pincode, AL::Pincodes}}) {
        // The init-capture makes a plain copy, since C++17 does not let a lambda capture a
        // structured binding by name.
        QObject::connect(field, &mf::MasterGeoDropdown::retryRequested, block,
                         [block, kind, list = list] {
                             QCoro::Task<> t = block->retry(kind, list);
                             Q_UNUSED(t);
                         });
    }
    QObject::connect(block, &AssociateAddressBlock::changed, body, sync);
    QObject::connect(block, &AssociateAddressBlock::textChanged, body, sync);
    sync();
    return body;
}

} // namespace

namespace associate_address_section {

QWidget *build(AssociateAddressBlock *block, const Options &options, QWidget *parent)
{
    auto *body = addressColumn(parent);
    body->setObjectName(QStringLiteral("addressSection"));
    body->layout()->addWidget(addressKind(block, AK::Perm, options, body));
    auto *same = new mf::MasterCommSameToggle(body);
    same->setObjectName(QStringLiteral("commSame"));
    QObject::connect(same, &mf::MasterCommSameToggle::toggled, block,
                     &AssociateAddressBlock::toggleCommSame);
    body->layout()->addWidget(same);
    QWidget *comm = addressKind(block, AK::Comm, options, body);
    comm->setObjectName(QStringLiteral("commAddress"));
    body->layout()->addWidget(comm);
    // The communication address is hidden rather than deleted, so switching back shows the same
    // widgets.
    const auto sync = [block, same, comm] {
        same->setChecked(block->commSame());
        comm->setVisible(!block->commSame());
    };
    QObject::connect(block, &AssociateAddressBlock::changed, body, sync);
    sync();
    if (options.readOnly) {
        // Has to follow the building above, as findChildren sees only widgets that exist by now.
        // Line edits become read-only, which still lets their text be selected, while the geo
        // dropdowns and the switch are disabled.
        for (QLineEdit *edit : body->findChildren<QLineEdit *>())
            edit->setReadOnly(true);
        for (QWidget *w : body->findChildren<QWidget *>()) {
            if (qobject_cast<mf::MasterGeoDropdown *>(w) || qobject_cast<mf::MasterCommSameToggle *>(w))
                w->setEnabled(false);
        }
    }
    return body;
}

} // namespace associate_address_section
