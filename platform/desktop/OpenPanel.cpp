/*
 * Lets the user pick one file or folder and returns its path. A run takes one of three routes: an
 * installed responder, asked again after each refusal; an immediate cancel when nobody would see
 * the panel; or a modal file dialog. The dialog's list passes through a proxy model that disables
 * items and formats and sorts the columns, and its accept step validates the choice before
 * closing. The preview embeds the same dialog in a plain widget. The responder is shared by the
 * whole process.
 */
#include "OpenPanel.h"

#include "Alerts.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace vl::OpenPanel {

namespace {

Q_LOGGING_CATEGORY(lcOpenPanel, "vl.desktop.openpanel", QtInfoMsg)
Responder g_responder;

// Greys out the items the request does not offer, and writes sizes, dates and a folder's kind as
// the program's locale does (Qt's own list writes them as the system's).
class PanelItems final : public QSortFilterProxyModel {
public:
    explicit PanelItems(std::function<bool(const QString&)> shouldEnable)
        : m_shouldEnable(std::move(shouldEnable)) {
        m_names.setNumericMode(true);
        m_names.setCaseSensitivity(Qt::CaseInsensitive);
    }

    // Only the enabled bit is taken away, so a refused item stays visible in the list. The index
    // belongs to the proxy and must be mapped to the source before the file model can give its
    // path.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && m_shouldEnable && !m_shouldEnable(files->filePath(mapToSource(index))))
            flags &= ~Qt::ItemIsEnabled;
        return flags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Names, icons and every role but the display text stay as the file model gives them.
        if (!files || role != Qt::DisplayRole || index.column() == 0)
            return QSortFilterProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        const QLocale locale;
        switch (index.column()) {
        case 1:
            if (!folder) return locale.formattedDataSize(files->size(source));
            break;
        case 2:
            if (folder) return QCoreApplication::translate("QFileDialog", "Folder");
            break;
        case 3:
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        // Reached by a folder's size, a file's kind and any further column, which keep the model's
        // own text.
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    // As Qt's own list sorts: folders before files by name and by size, names in natural order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) return QSortFilterProxyModel::lessThan(left, right);
        // Unlike in flags and data, these indexes already belong to the source model and must not
        // be mapped again.
        const bool leftFolder = files->isDir(left);
        const bool rightFolder = files->isDir(right);
        // Applies to the name and size columns only; sorted by kind or date, a folder gets no
        // precedence.
        if (leftFolder != rightFolder && left.column() <= 1) return leftFolder;
        switch (left.column()) {
        case 1:
            if (files->size(left) != files->size(right)) return files->size(left) < files->size(right);
            break;
        case 2:
            if (const int kind = m_names.compare(files->type(left), files->type(right))) return kind < 0;
            break;
        case 3:
            if (files->lastModified(left) != files->lastModified(right))
                return files->lastModified(left) < files->lastModified(right);
            break;
        default:
            break;
        }
        // Equal sizes, kinds or dates end up here, so ties are ordered by name. With numeric mode
        // "Take 2" comes before "Take 10", which a plain comparison would reverse.
        return m_names.compare(files->fileName(left), files->fileName(right)) < 0;
    }

private:
    std::function<bool(const QString&)> m_shouldEnable;
    QCollator m_names;
};

// Keeps itself open on a refused choice and shows why; a package is accepted as one item.
class Panel final : public QFileDialog {
public:
    explicit Panel(const OpenRequest& request) : m_request(request) {
        setWindowTitle(request.message);
        setLabelText(QFileDialog::LookIn, request.message);
        // A long message wraps within half the row, leaving the location box room to show its path.
        if (auto* lookIn = findChild<QLabel*>(QStringLiteral("lookInLabel"))) {
            lookIn->setWordWrap(true);
            lookIn->setMaximumWidth(320);
        }
        setWindowFlag(Qt::WindowStaysOnTopHint);
        if (!request.startFolder.isEmpty()) setDirectory(request.startFolder);
        // Our own list, so that items can be greyed out and the refusal shown inside the panel.
        setOption(QFileDialog::DontUseNativeDialog);
        // The dialog becomes the proxy's parent and sets its own file system model as the source,
        // which is what the casts in PanelItems rely on.
        setProxyModel(new PanelItems(request.shouldEnable));
        // A package is a folder here: choosing folders picks it as one item.
        if (request.filesAndFolders)
            setFileMode(QFileDialog::ExistingFile);
        else
            setFileMode(request.chooseFolders ? QFileDialog::Directory : QFileDialog::ExistingFile);
        // Joined into one filter, so "*.png" and "*.jpg" give "*.png *.jpg" and show together
        // instead of as separate choices.
        if (!request.nameFilters.isEmpty()) setNameFilter(request.nameFilters.join(u' '));
        if (!request.prompt.isEmpty()) setLabelText(QFileDialog::Accept, request.prompt);
        // The detail view's size, kind and date columns show whole; the name takes the rest.
        if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* header = details->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(QHeaderView::ResizeToContents);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
        }
        m_refusal = new QLabel(this);
        m_refusal->setWordWrap(true);
        m_refusal->setStyleSheet(QStringLiteral("color: #d9822b; font-weight: 600;"));
        // Adds a new row below the dialog's own; the column span of -1 stretches it to the right
        // edge.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(m_refusal, grid->rowCount(), 0, 1, -1);
        showRefusal(request.refusal);
    }

    void showRefusal(const QString& text) {
        m_refusal->setText(text);
        // A hidden label takes no room in the layout, so the panel has no empty row without a
        // refusal.
        m_refusal->setVisible(!text.isEmpty());
    }

    // Validation runs before either base accept, because returning without calling one is what
    // keeps the panel open.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) return;
        const QString item = chosen.front();
        if (m_request.validate) {
            if (const std::optional<QString> refusal = m_request.validate(item)) {
                showRefusal(*refusal);
                return;
            }
        }
        // In ExistingFile mode the base class would enter a folder instead of choosing it. A
        // folder with a suffix counts as a package and closes the dialog directly: "Song.logicx"
        // is chosen, while "Songs" goes to the base class and is opened.
        if (m_request.filesAndFolders && QFileInfo(item).isDir() && !QFileInfo(item).suffix().isEmpty()) {
            m_chosen = item;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

    // A package kept by accept comes first; otherwise the dialog's first selected file is the
    // answer.
    std::optional<QString> chosen() const {
        if (m_chosen) return m_chosen;
        if (selectedFiles().isEmpty()) return std::nullopt;
        return selectedFiles().front();
    }

private:
    // Held by reference, so the request must outlive the panel.
    const OpenRequest& m_request;
    std::optional<QString> m_chosen;
    QLabel* m_refusal = nullptr;
};

} // namespace

std::optional<QString> run(const OpenRequest& request) {
    if (g_responder) {
        OpenRequest shown = request;
        // Each refusal goes into the copy that the responder sees next. One that keeps giving a
        // refused item is asked 20 times, and then the run counts as cancelled instead of looping
        // forever.
        for (int tries = 0; tries < 20; ++tries) {
            const std::optional<QString> item = g_responder(shown);
            if (!item) return std::nullopt;
            const std::optional<QString> refusal = request.validate ? request.validate(*item) : std::nullopt;
            if (!refusal) return item;
            shown.refusal = *refusal;
        }
        return std::nullopt;
    }
    // Tested after the responder, so an installed one can still choose where no panel could be
    // shown.
    if (Alerts::nobodySees()) {
        qCInfo(lcOpenPanel).noquote()
            << QStringLiteral("no screen: the open panel “%1” is cancelled").arg(request.message);
        return std::nullopt;
    }
    Panel dialog(request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

std::unique_ptr<QWidget> preview(const OpenRequest& request) {
    // The panel keeps a reference to the request: the preview holds its own copy.
    struct Preview final : QWidget {
        // Here `request` is the member, not the parameter `r`, so the panel refers to the copy.
        explicit Preview(const OpenRequest& r) : request(r), panel(request) {
            auto* grid = new QGridLayout(this);
            grid->setContentsMargins(0, 0, 0, 0);
            // Drops the window flags, including staying on top, so that the dialog is laid out as
            // an ordinary child.
            panel.setWindowFlags(Qt::Widget);
            grid->addWidget(&panel);
            setWindowTitle(request.message);
        }
        // Must stay declared before `panel`, which is built from it and destroyed first. The
        // panel, though a child widget, is a member: it leaves its parent's child list on
        // destruction, before QWidget would delete its children.
        OpenRequest request;
        Panel panel;
    };
    return std::make_unique<Preview>(request);
}

// An empty responder brings the real panel back.
void setResponder(Responder responder) {
    g_responder = std::move(responder);
}

} // namespace vl::OpenPanel
