#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QMimeData;
class QToolButton;

namespace vl {

class PaletteState;

// A palette search field: a text that is not blank opens the field's search drawer level with it
// at once and follows every keystroke; emptying it closes that drawer again (not another one).
// The text lives in the model; the field writes it with `write` and follows it through `textChanged`.
class PaletteSearchField final : public QWidget {
    Q_OBJECT
public:
    PaletteSearchField(const QString& placeholder, QString key, PaletteState& pal,
                       std::function<std::optional<double>()> top, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    QLineEdit* edit() const { return m_edit; }
    QToolButton* clearButton() const { return m_clear; }
    // The model's text after a change.
    void textChanged(const QString& text);
    std::function<void(const QString&)> write;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    PaletteState& m_pal;
    std::function<std::optional<double>()> m_top;
    QLineEdit* m_edit;
    QToolButton* m_clear;
};

// A section's title ("PATCHES", "PLUGINS") with, for a folder store, the new-folder button, on
// which a dragged plug-in card or patch starts a folder holding it.
class SectionTitle final : public QWidget {
    Q_OBJECT
public:
    SectionTitle(const QString& title, const std::optional<QString>& store, PaletteState& pal,
                 QWidget* parent = nullptr);
    QToolButton* newFolderButton() const { return m_button; }
    // A drop on the new-folder button; true when taken.
    bool drop(const QMimeData* data, bool fromThisProgram);
    // The drag type the button takes for its store.
    static QString dropType(const QString& store);

private:
    QToolButton* m_button = nullptr;
    QString m_store;
    PaletteState& m_pal;
};

} // namespace vl
