/*
 * Simulates the dialog that saves a patch and writes the patch package to disk. Opening builds a
 * sheet on the main window, or a separate window if the options ask for it; saving checks the
 * name, shows a warning if that patch exists, and otherwise closes the dialog and schedules the
 * write on the simulated clock. The options choose the variants and failures to simulate. Views
 * are kept by id and looked up again on use, since they may be gone by then. The dialog's inner
 * steps don't lock, so they rely on a caller that holds the model's mutex.
 */
#include "PatchSaveSheet.h"

#include "LogicModel.h"

#include "audio/SimulatedInstrument.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Plist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace vl::sim {

namespace {

using namespace vl::ax::attr;

const QString kSheet = QStringLiteral("AXSheet");
const QString kWindowKind = QStringLiteral("dialog:savePatch");
// Where a strip file keeps its icon number (32 bits, little-endian).
constexpr int kIconOffset = 148;

} // namespace

PatchSaveSheet::PatchSaveSheet(LogicModel& model) : m_model(model) {}

void PatchSaveSheet::setOptions(const PatchSaveOptions& options) {
    std::lock_guard guard(m_model.mutex());
    m_options = options;
}

QString PatchSaveSheet::tr(const char* en, const char* fr, const char* es) const {
    return localized(m_model.language(), en, fr, es);
}

QString PatchSaveSheet::userRoot() {
    return Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument"));
}

QByteArray PatchSaveSheet::defaultStrip(const QString& name, quint32 icon) {
    return stripOf(SimulatedInstrument::description, name, icon);
}

QByteArray PatchSaveSheet::stripOf(const ComponentDescription& d, const QString& name, quint32 icon) {
    return strip(d, name, icon, {});
}

// The settings end up in the strip's property list beside the component's identity; the icon
// number is 0.
QByteArray PatchSaveSheet::instrumentStrip(const QString& name, const PlistValue::Dictionary& settings) {
    return strip(SimulatedInstrument::description, name, 0, settings);
}

// The result is a block of 168 bytes with the icon number at offset 148, then the XML property
// list, then a tail of 7 bytes.
QByteArray PatchSaveSheet::strip(const ComponentDescription& d, const QString& name, quint32 icon,
                                 const PlistValue::Dictionary& settings) {
    PlistValue::Dictionary values = settings;
    // Written after the settings are copied, so a setting named "type" or "name" can't replace the
    // identity of the component.
    values.insert_or_assign(QStringLiteral("type"), qint64(d.componentType));
    values.insert_or_assign(QStringLiteral("subtype"), qint64(d.componentSubType));
    values.insert_or_assign(QStringLiteral("manufacturer"), qint64(d.componentManufacturer));
    values.insert_or_assign(QStringLiteral("version"), 65536);
    values.insert_or_assign(QStringLiteral("name"), name);
    const PlistValue state(values);
    // The length is explicit because the data contains zero bytes, at which a plain C string would
    // end. The literal is split because the C of "CST1" is a hexadecimal digit and would be read
    // as part of the escape before it; the same holds for the E of the tail.
    QByteArray bytes("\x00\x00\x00\x01"
                     "CST1",
                     8);
    // 148 + 4 + 16 gives 168 bytes, so the icon number is written inside the buffer.
    bytes.resize(kIconOffset + 4 + 16, '\0');
    qToLittleEndian<quint32>(icon, bytes.data() + kIconOffset);
    bytes += writePlist(state, PlistFormat::Xml);
    bytes += QByteArray("\x00\x00\x00\x00"
                        "END",
                        7);
    return bytes;
}

// An existing package of that name has both its files rewritten in place. An empty strip stands
// for the default instrument's. The path is returned even if the strip file could not be opened.
QString PatchSaveSheet::writePackage(const QString& folder, const QString& name, const QByteArray& strip) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".patch"));
    QDir().mkpath(path);
    const PlistValue data(PlistValue::Dictionary{
        {QStringLiteral("channels"),
         PlistValue::Array{PlistValue::Dictionary{{QStringLiteral("Channel_name"), name}}}}});
    writePlistFile(QDir(path).filePath(QStringLiteral("data.plist")), data, PlistFormat::Binary);
    QFile root(QDir(path).filePath(QStringLiteral("#Root.cst")));
    if (root.open(QIODevice::WriteOnly)) {
        root.write(strip.isEmpty() ? defaultStrip(name) : strip);
        // Buffered data written after the time is set would change the modification time again, so
        // it goes out first.
        root.flush();
        // Written now on the simulated clock.
        root.setFileTime(QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000)),
                         QFileDevice::FileModificationTime);
    }
    return path;
}

// The dialog that is open in the form the options ask for, or null. A sheet id of 0 means no
// sheet.
View* PatchSaveSheet::container() const {
    if (m_options.asWindow) return m_model.window(kWindowKind);
    return m_sheet ? m_model.view(m_sheet) : nullptr;
}

// Looks for both forms whatever the options say, because they may have changed since the dialog
// was opened.
void PatchSaveSheet::close() {
    if (Window* w = m_model.window(kWindowKind)) m_model.closeWindow(w);
    if (View* sheet = m_sheet ? m_model.view(m_sheet) : nullptr) {
        // The focus is released while the sheet is still in the tree, so it isn't left on a
        // removed view.
        m_model.focus().clearWithin(*sheet);
        if (View* parent = sheet->parent()) parent->remove(sheet);
    }
    m_sheet = 0;
    m_model.touch();
}

void PatchSaveSheet::focusStripSetting() {
    std::lock_guard guard(m_model.mutex());
    // Without a preset name, the next dialog proposes the track's name again.
    m_options.aupreset.clear();
    m_model.note(QStringLiteral("library focus on the strip setting"));
}

// Opens nothing if the options refuse the dialog, if one is open already, or if there is no main
// window. A refusal by the options is noted in the model.
void PatchSaveSheet::open() {
    std::lock_guard guard(m_model.mutex());
    if (m_options.noDialog) {
        m_model.note(QStringLiteral("patch save dialog refused"));
        return;
    }
    if (container()) return;
    Window* main = m_model.mainWindow();
    if (!main) return;
    if (m_options.closesPluginWindows)
        for (Window* w : m_model.pluginWindows().windows())
            m_model.closeWindow(w);
    View* box = nullptr;
    if (m_options.asWindow) {
        Window& w = m_model.openWindow(kWindowKind);
        w.ownTitle = tr("Save Patch", "Enregistrer le patch", "Guardar patch");
        box = &w;
    } else {
        View& sheet = main->add(kSheet);
        // Half of the 400 width to the left of the centre centres the sheet: with a main window
        // from 0 to 1400 it covers 500 to 900.
        sheet.frame = QRectF(main->frame.center().x() - 200, main->frame.y() + 22, 400, 150);
        m_sheet = sheet.id();
        box = &sheet;
    }
    const QRectF f = box->frame;

    const auto& tracks = m_model.tracks();
    QString proposed;
    // A preset name takes precedence over the track name. With neither a preset nor an inspected
    // track, the field starts empty.
    if (!m_options.aupreset.isEmpty()) {
        proposed = m_options.aupreset + QStringLiteral(".aupreset");
    } else if (const int n = tracks.inspectedNumber(); n > 0) {
        // The next track, wrapping round at the end: of three tracks, 1 gives 2 and 3 gives 1.
        // With a single track its own name is proposed.
        const int shown = m_options.otherTrack && tracks.count() > 1 ? n % tracks.count() + 1 : n;
        proposed = tracks.track(shown).name;
    }

    View& prompt = box->add(ax::role::kStaticText);
    prompt.value = tr("Save As:", "Enregistrer sous :", "Guardar como:");
    prompt.frame = QRectF(f.x() + 20, f.y() + 30, 112, 22);
    View& field = box->add(ax::role::kTextField);
    field.value = proposed;
    // The whole name is selected, as in a real save dialog, so typing replaces it.
    field.selection = {0, proposed.size()};
    field.frame = QRectF(f.x() + 140, f.y() + 30, 240, 22);
    const ax::NodeId fieldId = field.id();
    // Reads the field when it runs, so it saves the text as edited, not the proposed name. The
    // Save button and confirming in the field share it.
    auto save = [this, fieldId] {
        if (View* v = m_model.view(fieldId)) validate(v->text());
    };
    field.onConfirm = save;
    field.onCancel = [this] { close(); };

    View& cancel = box->add(ax::role::kButton, tr("Cancel", "Annuler", "Cancelar"));
    cancel.frame = QRectF(f.right() - 190, f.bottom() - 40, 80, 24);
    cancel.onPress = [this] { close(); };
    View& ok = box->add(ax::role::kButton, tr("Save", "Enregistrer", "Guardar"));
    ok.identifier = QStringLiteral("defaultButton");
    ok.frame = QRectF(f.right() - 100, f.bottom() - 40, 80, 24);
    ok.onPress = save;
    // Id 0 leaves the focus nowhere, to simulate a dialog that opens without it.
    m_model.focus().setId(m_options.unfocused ? 0 : fieldId);
    m_model.note(QStringLiteral("patch save dialog"));
    m_model.touch();
}

// A blank name is ignored and leaves the dialog open. An existing package leads to the warning,
// which keeps the dialog open until the user decides.
void PatchSaveSheet::validate(const QString& name) {
    if (name.trimmed().isEmpty()) return;
    // The track number is taken now and handed to the delayed write, so selecting another track in
    // the meantime doesn't change whose strip is saved.
    const int track = m_model.tracks().inspectedNumber();
    if (QDir(userRoot()).exists(name + QStringLiteral(".patch"))) {
        warn(name);
        return;
    }
    close();
    write(name, track);
}

// The warning sheet over the dialog: its Replace and Cancel buttons sit three levels below it.
void PatchSaveSheet::warn(const QString& name) {
    View* box = container();
    if (!box) return;
    // A sheet directly inside the dialog is an earlier warning; saving again doesn't stack a
    // second one.
    for (const auto& c : box->children())
        if (c->role == kSheet) return;
    // Inside a dialog of 400 by 150 this leaves 360 by 120.
    const QRectF f = box->frame.adjusted(20, 20, -20, -10);
    View& warning = box->add(kSheet);
    warning.frame = f;
    View& outer = warning.add(ax::role::kGroup);
    outer.frame = f;
    View& inner = outer.add(ax::role::kGroup);
    inner.frame = f;
    View& text = inner.add(ax::role::kStaticText);
    text.value = tr("“%1” already exists. Do you want to replace it?",
                    "« %1 » existe déjà. Voulez-vous le remplacer ?", "“%1” ya existe. ¿Desea reemplazarlo?")
                     .arg(name);
    text.frame = QRectF(f.x() + 10, f.y() + 10, f.width() - 20, 40);
    View& cancel = inner.add(ax::role::kButton, tr("Cancel", "Annuler", "Cancelar"));
    cancel.frame = QRectF(f.right() - 180, f.bottom() - 34, 80, 24);
    const ax::NodeId warningId = warning.id();
    // Removes only the warning, so the dialog stays open and another name can be entered.
    cancel.onPress = [this, warningId] {
        if (View* w = m_model.view(warningId); w && w->parent()) {
            m_model.focus().clearWithin(*w);
            w->parent()->remove(w);
        }
        m_model.touch();
    };
    View& replace = inner.add(ax::role::kButton, tr("Replace", "Remplacer", "Reemplazar"));
    replace.frame = QRectF(f.right() - 90, f.bottom() - 34, 80, 24);
    // Takes the same steps as a save without a conflict, with the name that the warning was shown
    // for.
    replace.onPress = [this, name] {
        const int track = m_model.tracks().inspectedNumber();
        close();
        write(name, track);
    };
    m_model.note(QStringLiteral("replace warning ") + name);
    m_model.touch();
}

void PatchSaveSheet::write(const QString& name, int track) {
    // Noted before the option is tested, so a save that produces no package still shows up as
    // validated.
    m_model.note(QStringLiteral("patch save validated ") + name);
    if (m_options.noPackage) return;
    // Copied here, so options set during the delay don't move the package.
    const int depth = m_options.depth;
    Clock::current().schedule(m_options.writeDelay, [this, name, track, depth] {
        // The clock runs this after write() has returned, so it takes the mutex itself.
        std::lock_guard inner(m_model.mutex());
        QString folder = userRoot();
        // Depth 2 writes under "Level 1/Level 2"; depth 0 writes straight into the user root.
        for (int i = 1; i <= depth; ++i)
            folder = QDir(folder).filePath(QStringLiteral("Level %1").arg(i));
        // The track may be 0 when none was inspected, or past the end if tracks were deleted
        // during the delay. The package then gets the default strip and no track is renamed.
        const bool known = track >= 1 && track <= m_model.tracks().count();
        writePackage(folder, name, known ? m_model.tracks().track(track).strip : QByteArray());
        ++m_written;
        // The track takes the patch's name only once the package has been written, not when Save
        // is pressed.
        if (known) m_model.tracks().rename(track, name);
        m_model.note(QStringLiteral("patch written ") + name);
    });
}

} // namespace vl::sim
