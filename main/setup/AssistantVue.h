#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vl {

class Assistant;
struct Verif;

// The window of the set-up assistant: title, header, one row per check and the button bar.
// Follows the assistant's rows; closing only hides it.
class AssistantVue final : public QDialog {
    Q_OBJECT
public:
    explicit AssistantVue(Assistant& assistant, QWidget* parent = nullptr);

    // The last button's label ("Later" or "Start" in the UI language).
    QString finalButtonText() const;
    // The buttons of the rows shown, in order (tests press them).
    QList<QPushButton*> rowButtons() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remplir();
    QWidget* ligne(const Verif& v);
    void fitRows();

    Assistant& m_a;
    QWidget* m_entete = nullptr;
    QVBoxLayout* m_headerLayout = nullptr;
    QScrollArea* m_defilement = nullptr;
    QVBoxLayout* m_lignes = nullptr;
    QPushButton* m_final = nullptr;
};

} // namespace vl
